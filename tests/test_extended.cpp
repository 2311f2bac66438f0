// The integer emulation of the extended format against the x87's own
// arithmetic, operation by operation, and the cases where computing in a wider
// format and rounding afterwards would give other bits.

#include <QtTest>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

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
    void squareRootMatchesTheFpu_data();
    void squareRootMatchesTheFpu();
    void hypotenuse_data();
    void hypotenuse();
    void hypotenuseOfExactSums_data();
    void hypotenuseOfExactSums();
    void sineAndCosineAreExactlyRounded_data();
    void sineAndCosineAreExactlyRounded();
    void sineAndCosineAgreeWithTheFpuWithinAUnit();
    void sineAndCosineKeptAreThoseComputed();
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

void TestExtended::squareRootMatchesTheFpu_data() {
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::newRow("ordinary magnitudes") << -20 << 20;
    QTest::newRow("odd and even exponents near one") << -1 << 1;
    QTest::newRow("subnormal operands") << -16445 << -16383;
    QTest::newRow("the top of the range") << 16300 << 16383;
    QTest::newRow("whole range") << -16445 << 16383;
}

// The x87's square root is exactly rounded: the integer one must give its
// bits on every operand, exact squares and subnormals included.
void TestExtended::squareRootMatchesTheFpu() {
    QFETCH(int, low);
    QFETCH(int, high);
#if !defined(CM_EXTENDED_IS_LONG_DOUBLE)
    QSKIP("long double is not the x87 format here");
#else
    std::mt19937_64 g(20270105);
    for (int i = 0; i < 200000; ++i) {
        long double a = std::fabs(Random(g, low, high));
        if (i % 3 == 0) { // an exact square, where no bit may be left over
            const auto root = static_cast<std::uint32_t>(g()) | 1;
            a = std::ldexp(static_cast<long double>(root) * root, 2 * static_cast<int>(g() % 200) - 200);
        }
        const long double soft = cm::Sqrt(SoftExtended(a)).ToLongDouble();
        QVERIFY2(SameBits(soft, std::sqrt(a)), Show(a) + ": " + Show(soft) + " != " + Show(std::sqrt(a)));
    }
    const long double specials[] = {0.0L, -0.0L, HUGE_VALL, -HUGE_VALL, NAN, -1.0L, -LDBL_TRUE_MIN,
                                    LDBL_TRUE_MIN, LDBL_MAX};
    for (const long double a : specials)
        QVERIFY2(SameBits(cm::Sqrt(SoftExtended(a)).ToLongDouble(), std::sqrt(a)), Show(a));
#endif
}

// Exactly rounded where the C library's long double hypotenuse misses by a
// unit (the first rows, checked in exact rational arithmetic), no overflow
// or underflow of the squares on the way, and the special values as the C
// library has them.
void TestExtended::hypotenuse_data() {
    QTest::addColumn<long double>("a");
    QTest::addColumn<long double>("b");
    QTest::addColumn<long double>("expected");
    QTest::newRow("a unit below the library's")
        << -0xe.faa88d4p-39L << 0xd.4d8f5e10080c83ep-38L << 0xf.4431fe2c275cfb8p-38L;
    QTest::newRow("a unit above the library's")
        << -0xa.a3e81538a3d2a8p+5L << 0xb.a8c78c7708d33ep+6L << 0xc.d0d3b1a900857a7p+6L;
    QTest::newRow("3, 4, 5") << 3.0L << -4.0L << 5.0L;
    QTest::newRow("squares past the top") << 0x3p16380L << 0x4p16380L << 0x5p16380L;
    QTest::newRow("the sum past the top") << LDBL_MAX << LDBL_MAX << static_cast<long double>(HUGE_VALL);
    QTest::newRow("squares below the bottom") << 3 * LDBL_TRUE_MIN << 4 * LDBL_TRUE_MIN << 5 * LDBL_TRUE_MIN;
    QTest::newRow("the smaller far below: only its sticky bit") << 1.0L << 0x1p-33L << 1.0L;
    QTest::newRow("the smaller beyond every bit") << -2.0L << 0x1p-9000L << 2.0L;
    QTest::newRow("one zero") << -0x1.8p-16400L << 0.0L << 0x1.8p-16400L;
    QTest::newRow("both zeros, negative") << -0.0L << -0.0L << 0.0L;
    QTest::newRow("infinity before NaN") << static_cast<long double>(NAN) << -HUGE_VALL
                                         << static_cast<long double>(HUGE_VALL);
    QTest::newRow("NaN") << static_cast<long double>(NAN) << 1.0L << static_cast<long double>(NAN);
}

void TestExtended::hypotenuse() {
    QFETCH(long double, a);
    QFETCH(long double, b);
    QFETCH(long double, expected);
    for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        const long double soft = cm::Hypot(SoftExtended(x), SoftExtended(y)).ToLongDouble();
        QVERIFY2(SameBits(soft, expected), Show(x) + ", " + Show(y) + ": " + Show(soft));
        const long double native = cm::Hypot(cm::Extended(x), cm::Extended(y)).ToLongDouble();
        QVERIFY2(SameBits(native, expected), Show(x) + ", " + Show(y) + ": " + Show(native));
    }
}

void TestExtended::hypotenuseOfExactSums_data() {
    QTest::addColumn<int>("spread");
    QTest::newRow("equal exponents") << 0;
    QTest::newRow("a few bits apart") << 4;
    QTest::newRow("ten bits apart") << 10;
}

// With short significands a*a + b*b is exact in the format, so its square
// root, rounded once, is the exactly rounded hypotenuse.
void TestExtended::hypotenuseOfExactSums() {
    QFETCH(int, spread);
    std::mt19937_64 g(20270106);
    for (int i = 0; i < 100000; ++i) {
        const int e = static_cast<int>(g() % 400) - 200;
        const long double a =
            std::ldexp(static_cast<long double>((g() & 0xfffff) | 0x80000), e) * ((g() & 1) != 0 ? -1 : 1);
        const long double b = std::ldexp(static_cast<long double>((g() & 0xfffff) | 0x80000),
                                         e - static_cast<int>(g() % static_cast<unsigned>(spread + 1)));
        const SoftExtended sa(a), sb(b);
        const long double viaSum = cm::Sqrt(sa * sa + sb * sb).ToLongDouble();
        const long double soft = cm::Hypot(sa, sb).ToLongDouble();
        QVERIFY2(SameBits(soft, viaSum), Show(a) + ", " + Show(b) + ": " + Show(soft) + " != " + Show(viaSum));
    }
}

// Arguments where the x87's long double sine or cosine misses by a unit;
// the expected bits are the exact values rounded once (worked out at 300 bits).
void TestExtended::sineAndCosineAreExactlyRounded_data() {
    QTest::addColumn<long double>("x");
    QTest::addColumn<long double>("sine");
    QTest::addColumn<long double>("cosine");
    QTest::newRow("the sine near a half turn")
        << -0xc635c68e8981bda0p-62L << -0xb6758ebaf118fcebp-68L << -0xffbef20d7e41292ep-64L;
    QTest::newRow("the cosine near a quarter turn")
        << -0xc814156af28f1faep-63L << -0xfffe10c7fb623dd8p-64L << 0xfbc494d64ae76addp-71L;
    QTest::newRow("the cosine past a turn")
        << -0xf84d9f3ba137e650p-61L << -0xfedb8d67ab800649p-64L << 0xc142ca80568154e3p-67L;
    QTest::newRow("zero keeps its sign") << -0.0L << -0.0L << 1.0L;
}

void TestExtended::sineAndCosineAreExactlyRounded() {
    QFETCH(long double, x);
    QFETCH(long double, sine);
    QFETCH(long double, cosine);
    const cm::Extended e(x);
    QVERIFY2(SameBits(cm::Sin(e).ToLongDouble(), sine), Show(cm::Sin(e).ToLongDouble()));
    QVERIFY2(SameBits(cm::Cos(e).ToLongDouble(), cosine), Show(cm::Cos(e).ToLongDouble()));
    QVERIFY2(SameBits(cm::Sin(-e).ToLongDouble(), -sine), Show(cm::Sin(-e).ToLongDouble()));
    QVERIFY2(SameBits(cm::Cos(-e).ToLongDouble(), cosine), Show(cm::Cos(-e).ToLongDouble()));
}

// Whatever the quadruple precision adds, the result stays within a unit of
// the x87's over angles of a few turns and phases of many.
void TestExtended::sineAndCosineAgreeWithTheFpuWithinAUnit() {
#if !defined(CM_EXTENDED_IS_LONG_DOUBLE)
    QSKIP("long double is not the x87 format here");
#else
    std::mt19937_64 g(20270107);
    int differing = 0;
    for (int i = 0; i < 100000; ++i) {
        const long double x = Random(g, -30, i % 4 == 0 ? 20 : 3);
        const long double ours[] = {cm::Sin(cm::Extended(x)).ToLongDouble(), cm::Cos(cm::Extended(x)).ToLongDouble()};
        const long double fpu[] = {std::sin(x), std::cos(x)};
        for (int k = 0; k < 2; ++k) {
            if (SameBits(ours[k], fpu[k])) continue;
            ++differing;
            QVERIFY2(std::nextafter(fpu[k], ours[k]) == ours[k],
                     Show(x) + ": " + Show(ours[k]) + " against " + Show(fpu[k]));
        }
    }
    QVERIFY2(differing < 5000, QByteArray::number(differing)); // about one in a hundred, not a drift
    QVERIFY(SameBits(cm::Sin(cm::Extended::NaN()).ToLongDouble(), NAN));
    QVERIFY(SameBits(cm::Cos(cm::Extended::Infinity()).ToLongDouble(), NAN));
#endif
}

QTEST_APPLESS_MAIN(TestExtended)
#include "test_extended.moc"

// The last few arguments keep their sine and cosine: in any order of calls,
// over more arguments than are kept, each result is the one a thread that
// never computed anything before gets for that argument and that function.
void TestExtended::sineAndCosineKeptAreThoseComputed() {
    const long double pool[] = {0.0L, -0.0L, 1.0L, -1.0L, 0x1.921fb54442d18469p+0L, 3.0L, -3.0L,
                                1e-300L, 12345.678L, 0.1L, -0.1L, std::nextafter(1.0L, 2.0L)};
    constexpr std::size_t n = sizeof pool / sizeof pool[0];
    long double sine[n], cosine[n];
    for (std::size_t i = 0; i < n; ++i) {
        // Sine first, so that the cosine is asked where only the sine is kept.
        std::thread fresh([&, i] {
            sine[i] = cm::Sin(cm::Extended(pool[i])).ToLongDouble();
            cosine[i] = cm::Cos(cm::Extended(pool[i])).ToLongDouble();
        });
        fresh.join();
    }
    std::mt19937_64 g(11);
    for (int call = 0; call < 20000; ++call) {
        // Mostly among the first few arguments, so that kept ones are asked again.
        const std::size_t i = (g() % 4 != 0) ? g() % 5 : g() % n;
        const bool askSine = (g() & 1) != 0;
        const long double got = askSine ? cm::Sin(cm::Extended(pool[i])).ToLongDouble()
                                        : cm::Cos(cm::Extended(pool[i])).ToLongDouble();
        const long double want = askSine ? sine[i] : cosine[i];
        QVERIFY2(SameBits(got, want),
                 QByteArray(askSine ? "sin " : "cos ") + Show(pool[i]) + ": " + Show(got) + " != " + Show(want));
    }
    QVERIFY(SameBits(cm::Sin(cm::Extended::NaN()).ToLongDouble(), NAN));
}
