// The integer emulation of the extended format against the x87's own
// arithmetic, operation by operation, and the cases where computing in a wider
// format and rounding afterwards would give other bits.

#include <QtTest>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "model/extended.h"

using cm::SoftExtended;

namespace {

bool SameBits(long double a, long double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

QByteArray Show(long double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%La", v);
    return buf;
}

// A random extended value whose binary exponent lies in [low, high].
long double Random(std::mt19937_64& g, int low, int high) {
    std::uint64_t m = g() | (std::uint64_t{1} << 63);
    // Short significands make ties and exact results likely.
    if (g() % 4 == 0) m &= ~((std::uint64_t{1} << (g() % 64)) - 1);
    const int e = low + static_cast<int>(g() % static_cast<std::uint64_t>(high - low + 1));
    const long double v = std::ldexp(static_cast<long double>(m), e - 63);
    return (g() & 1) != 0 ? -v : v;
}

} // namespace

class TestExtended : public QObject {
    Q_OBJECT

  private slots:
    void matchesTheFpu_data();
    void matchesTheFpu();
    void specialValues();
    void tiesAndStickyBits_data();
    void tiesAndStickyBits();
    void singleRoundingWhereWiderArithmeticRoundsTwice_data();
    void singleRoundingWhereWiderArithmeticRoundsTwice();
};

void TestExtended::matchesTheFpu_data() {
    QTest::addColumn<int>("lowA");
    QTest::addColumn<int>("highA");
    QTest::addColumn<int>("lowB");
    QTest::addColumn<int>("highB");
    QTest::newRow("ordinary magnitudes") << -20 << 20 << -20 << 20;
    QTest::newRow("close exponents, cancellation") << 0 << 1 << 0 << 1;
    QTest::newRow("far apart, sticky bits") << 0 << 0 << -130 << -60;
    QTest::newRow("results below the normal range") << -16400 << -16300 << -200 << 10;
    QTest::newRow("subnormal operands") << -16445 << -16383 << -16445 << -16383;
    QTest::newRow("results past the top") << 16300 << 16383 << 0 << 100;
    QTest::newRow("whole range") << -16445 << 16383 << -16445 << 16383;
}

void TestExtended::matchesTheFpu() {
    QFETCH(int, lowA);
    QFETCH(int, highA);
    QFETCH(int, lowB);
    QFETCH(int, highB);
#if !defined(CM_EXTENDED_IS_LONG_DOUBLE)
    QSKIP("long double is not the x87 format here");
#else
    std::mt19937_64 g(20270104);
    for (int i = 0; i < 200000; ++i) {
        const long double a = Random(g, lowA, highA);
        long double b = Random(g, lowB, highB);
        if (i % 50 == 0) b = 0;
        const SoftExtended sa(a), sb(b);
        QVERIFY2(SameBits(sa.ToLongDouble(), a), Show(a));
        const long double native[] = {a + b, a - b, a * b, a / b, b / a};
        const SoftExtended soft[] = {sa + sb, sa - sb, sa * sb, sa / sb, sb / sa};
        for (int k = 0; k < 5; ++k)
            QVERIFY2(SameBits(native[k], soft[k].ToLongDouble()),
                     "op " + QByteArray::number(k) + " of " + Show(a) + ", " + Show(b) + ": " +
                         Show(native[k]) + " != " + Show(soft[k].ToLongDouble()));
        QVERIFY2((a < b) == (sa < sb) && (a == b) == (sa == sb) && (a >= b) == (sa >= sb),
                 Show(a) + ", " + Show(b));
        const double d = static_cast<double>(a), sd = sa.ToDouble();
        const float f = static_cast<float>(a), sf = sa.ToFloat();
        QVERIFY2(std::memcmp(&d, &sd, sizeof d) == 0 && std::memcmp(&f, &sf, sizeof f) == 0, Show(a));
        const std::uint64_t m = g();
        const int e = static_cast<int>(g() % 33000) - 16500;
        QVERIFY2(SameBits(std::ldexp(static_cast<long double>(m), e),
                          SoftExtended::FromParts(m, e).ToLongDouble()),
                 QByteArray::number(qulonglong(m)) + " * 2^" + QByteArray::number(e));
    }
#endif
}

void TestExtended::specialValues() {
#if !defined(CM_EXTENDED_IS_LONG_DOUBLE)
    QSKIP("long double is not the x87 format here");
#else
    const long double values[] = {0.0L, -0.0L, HUGE_VALL, -HUGE_VALL, NAN, 1.0L, -2.5L,
                                  LDBL_MIN, LDBL_TRUE_MIN, -LDBL_MAX, 0x1p-16382L};
    for (const long double a : values)
        for (const long double b : values) {
            const SoftExtended sa(a), sb(b);
            const long double native[] = {a + b, a - b, a * b, a / b};
            const SoftExtended soft[] = {sa + sb, sa - sb, sa * sb, sa / sb};
            for (int k = 0; k < 4; ++k)
                QVERIFY2(SameBits(native[k], soft[k].ToLongDouble()),
                         "op " + QByteArray::number(k) + " of " + Show(a) + ", " + Show(b));
            QVERIFY2((a < b) == (sa < sb) && (a == b) == (sa == sb) && (a > b) == (sa > sb) &&
                         (a <= b) == (sa <= sb),
                     Show(a) + ", " + Show(b));
        }
#endif
}

// Sums whose exact value sits on, or a far smaller part off, the midpoint of
// two extended values.
void TestExtended::tiesAndStickyBits_data() {
    QTest::addColumn<long double>("a");
    QTest::addColumn<long double>("b");
    QTest::newRow("tie to even, down") << 1.0L << 0x1p-64L;
    QTest::newRow("tie to even, up") << 1.0L + 0x1p-63L << 0x1p-64L;
    QTest::newRow("a far bit past the tie") << 1.0L << 0x1p-64L + 0x1p-127L;
    QTest::newRow("a bit far below, subtracted") << 1.0L << -(0x1p-65L + 0x1p-128L);
    QTest::newRow("tie below a power of two") << 1.0L << -0x1p-65L;
    QTest::newRow("beyond every guard bit") << 1.0L << 0x1p-200L;
    QTest::newRow("subnormal and the smallest normal") << 0x3p-16445L << 0x1p-16382L;
}

void TestExtended::tiesAndStickyBits() {
    QFETCH(long double, a);
    QFETCH(long double, b);
#if !defined(CM_EXTENDED_IS_LONG_DOUBLE)
    QSKIP("long double is not the x87 format here");
#else
    const SoftExtended sa(a), sb(b);
    QVERIFY2(SameBits((sa + sb).ToLongDouble(), a + b), Show((sa + sb).ToLongDouble()));
    QVERIFY2(SameBits((sa - sb).ToLongDouble(), a - b), Show((sa - sb).ToLongDouble()));
    QVERIFY2(SameBits((sb - sa).ToLongDouble(), b - a), Show((sb - sa).ToLongDouble()));
#endif
}

// Each exact result lies just below the midpoint of two extended values:
// rounded once it goes down, but at 113 bits it lands on the midpoint and the
// second rounding goes to even, up. The exact product's upper half is the
// correct result, since its lower half is below one half.
void TestExtended::singleRoundingWhereWiderArithmeticRoundsTwice_data() {
    QTest::addColumn<qulonglong>("a");
    QTest::addColumn<qulonglong>("b");
    QTest::newRow("product") << qulonglong(0x97b750923ceb3ffdULL) << qulonglong(0xfd6b5bb3288beaabULL);
}

void TestExtended::singleRoundingWhereWiderArithmeticRoundsTwice() {
    QFETCH(qulonglong, a);
    QFETCH(qulonglong, b);
    __extension__ typedef unsigned __int128 U128;
    const U128 exact = U128(a) * U128(b);
    const auto upper = static_cast<std::uint64_t>(exact >> 64);
    QVERIFY(static_cast<std::uint64_t>(exact) < (std::uint64_t{1} << 63));
    const SoftExtended product = SoftExtended::FromParts(a, -63) * SoftExtended::FromParts(b, -63);
    QCOMPARE(qulonglong(product.parts().significand), qulonglong(upper));
    QCOMPARE(product.parts().exponent, 64 - 63 - 63);
#if defined(__SIZEOF_FLOAT128__)
    // The wider format rounds twice and misses by one unit.
    const __float128 wide = static_cast<__float128>(a) * static_cast<__float128>(b);
    const SoftExtended twice(static_cast<long double>(wide));
    QCOMPARE(qulonglong(upper + 1),
             qulonglong(twice.parts().significand));
#endif
#if defined(CM_EXTENDED_IS_LONG_DOUBLE)
    QVERIFY(SameBits(static_cast<long double>(a) * static_cast<long double>(b),
                     std::ldexp(static_cast<long double>(upper), 64)));
#endif
}

QTEST_APPLESS_MAIN(TestExtended)
#include "test_extended.moc"
