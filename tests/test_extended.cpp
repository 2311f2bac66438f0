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

#if defined(CM_EXTENDED_IS_LONG_DOUBLE)
#include <quadmath.h>
#endif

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
    void exponentialAndLogarithmAreWithinAUnit_data();
    void exponentialAndLogarithmAreWithinAUnit();
    void specialPowersAreTheCLibrarys_data();
    void specialPowersAreTheCLibrarys();
    void specialExponentialsAndLogarithms();
    void smallIntegerPowersKeepTheFpuBits();
    void inverseFunctionsRoundTheQuadruplePrecision();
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

#if defined(CM_EXTENDED_IS_LONG_DOUBLE)
namespace {

// |ours - exact| in units of the last place of a 64-bit significand at the
// exact value's magnitude.
double UlpError(long double ours, __float128 exact) {
    int e = 0;
    frexpq(exact, &e);
    return static_cast<double>(fabsq(static_cast<__float128>(ours) - exact) / ldexpq(1, e - 64));
}

bool NormalExtended(__float128 v) {
    const __float128 a = fabsq(v);
    return a >= ldexpq(1, -16382) && a <= static_cast<__float128>(LDBL_MAX);
}

long double Uniform(std::mt19937_64& g, long double low, long double high) {
    return low + (high - low) * std::ldexp(static_cast<long double>(g()), -64);
}

// A positive value 2^e m, e drawn in [low, high], m a random significand.
long double LogUniform(std::mt19937_64& g, int low, int high) {
    return std::fabs(Random(g, low, high));
}

} // namespace
#endif

// Over each range, the largest error against libquadmath (whose results are
// within a unit of the 113th bit) stays under the row's bound, and the
// integer emulation gives the very bits of the x87 build.
void TestExtended::exponentialAndLogarithmAreWithinAUnit_data() {
    QTest::addColumn<QString>("function");
    QTest::addColumn<long double>("low");
    QTest::addColumn<long double>("high");
    QTest::addColumn<long double>("exponentLow");
    QTest::addColumn<long double>("exponentHigh");
    QTest::addColumn<double>("bound");
    // e^x: around zero, over the laws' usual span, over the whole range, and
    // tiny arguments where 1 + x is nearly all of it.
    QTest::newRow("exp near zero") << "exp" << -1.0L << 1.0L << 0.0L << 0.0L << 0.53;
    QTest::newRow("exp of a law") << "exp" << -60.0L << 60.0L << 0.0L << 0.0L << 0.53;
    QTest::newRow("exp over the range") << "exp" << -11355.0L << 11356.0L << 0.0L << 0.0L << 0.53;
    QTest::newRow("exp of tiny arguments") << "exp" << -0x1p-30L << 0x1p-30L << 0.0L << 0.0L << 0.53;
    // ln x: the binary exponent of x drawn in [low, high]; near 1 from both
    // sides, where the result is small and every bit of x - 1 counts.
    QTest::newRow("ln over a few octaves") << "ln" << -8.0L << 8.0L << 0.0L << 0.0L << 0.501;
    QTest::newRow("ln over the range") << "ln" << -16440.0L << 16383.0L << 0.0L << 0.0L << 0.501;
    QTest::newRow("ln just above 1") << "ln1" << 0x1p-60L << 0x1p-3L << 0.0L << 0.0L << 0.501;
    QTest::newRow("ln just below 1") << "ln1" << -0x1p-3L << -0x1p-60L << 0.0L << 0.0L << 0.501;
    // x^y with x's binary exponent in [low, high] and y in [exponentLow,
    // exponentHigh]: non-integer, then integers.
    QTest::newRow("pow, small base and exponent") << "pow" << -4.0L << 4.0L << -6.0L << 6.0L << 0.53;
    QTest::newRow("pow, half-integer growth") << "pow" << -30.0L << 30.0L << 1.5L << 1.5L << 0.53;
    QTest::newRow("pow, large results") << "pow" << 1.0L << 3.0L << 500.0L << 5000.0L << 0.53;
    QTest::newRow("pow, base near 1") << "pow" << -1.0L << 0.0L << -2e4L << 2e4L << 0.53;
    QTest::newRow("pow, integers 4 to 60") << "powint" << -6.0L << 6.0L << 4.0L << 60.0L << 0.501;
    QTest::newRow("pow, integers -2 to -60") << "powint" << -6.0L << 6.0L << -60.0L << -2.0L << 0.501;
    QTest::newRow("pow, integers in the thousands") << "powint" << -1.0L << 1.0L << 1000.0L << 9000.0L << 0.501;
}

void TestExtended::exponentialAndLogarithmAreWithinAUnit() {
#if !defined(CM_EXTENDED_IS_LONG_DOUBLE)
    QSKIP("libquadmath is the reference where long double is the x87 format");
#else
    QFETCH(QString, function);
    QFETCH(long double, low);
    QFETCH(long double, high);
    QFETCH(long double, exponentLow);
    QFETCH(long double, exponentHigh);
    QFETCH(double, bound);
    std::mt19937_64 g(20270104);
    double worst = 0;
    int samples = 0;
    for (int i = 0; i < 40000; ++i) {
        long double x = 0, y = 0, ours = 0, soft = 0;
        __float128 exact = 0;
        if (function == "exp") {
            x = Uniform(g, low, high);
            ours = cm::Exp(cm::Extended(x)).ToLongDouble();
            soft = cm::Exp(SoftExtended(x)).ToLongDouble();
            exact = expq(x);
        } else if (function == "ln" || function == "ln1") {
            x = function == "ln" ? LogUniform(g, static_cast<int>(low), static_cast<int>(high))
                                 : 1 + Uniform(g, low, high);
            ours = cm::Ln(cm::Extended(x)).ToLongDouble();
            soft = cm::Ln(SoftExtended(x)).ToLongDouble();
            exact = logq(x);
        } else {
            x = LogUniform(g, static_cast<int>(low), static_cast<int>(high));
            y = Uniform(g, exponentLow, exponentHigh);
            if (function == "powint") y = std::nearbyint(y);
            if (i % 2 == 0 && function == "powint") x = -x; // odd powers keep the sign
            ours = cm::Pow(cm::Extended(x), cm::Extended(y)).ToLongDouble();
            soft = cm::Pow(SoftExtended(x), SoftExtended(y)).ToLongDouble();
            exact = powq(x, y);
        }
        QVERIFY2(SameBits(ours, soft), Show(x) + " " + Show(y) + ": " + Show(ours) + " against " + Show(soft));
        if (!NormalExtended(exact)) continue;
        ++samples;
        const double error = UlpError(ours, exact);
        if (error > worst) worst = error;
        QVERIFY2(error <= bound, Show(x) + " " + Show(y) + ": " + Show(ours) + ", " +
                                     QByteArray::number(error) + " units off");
    }
    QVERIFY2(samples > 30000, QByteArray::number(samples));
    qInfo("%s: largest error %.3f units of the last place over %d arguments", QTest::currentDataTag(), worst,
          samples);
#endif
}

// Where the result is not a plain number the C library's rules hold.
void TestExtended::specialPowersAreTheCLibrarys_data() {
    QTest::addColumn<long double>("x");
    QTest::addColumn<long double>("y");
    const long double inf = INFINITY, nan = NAN;
    const struct {
        const char* name;
        long double x, y;
    } rows[] = {
        {"NaN to the zeroth", nan, 0},         {"one to NaN", 1, nan},
        {"negative to a half", -2, 0.5L},      {"negative zero to -3", -0.0L, -3},
        {"zero to -2", 0, -2},                 {"negative zero to 3", -0.0L, 3},
        {"negative zero to 2", -0.0L, 2},      {"zero to a half", 0, 0.5L},
        {"-1 to infinity", -1, inf},           {"half to -infinity", 0.5L, -inf},
        {"2 to -infinity", 2, -inf},           {"half to infinity", 0.5L, inf},
        {"-infinity to -3", -inf, -3},         {"-infinity to 3", -inf, 3},
        {"-infinity to 2", -inf, 2},           {"infinity to -1", inf, -1},
        {"-2 cubed", -2, 3},                   {"-2 to the fifth", -2, 5},
        {"2 to 16384", 2, 16384},
        {"2 to -16445", 2, -16445},            {"2 to -16446", 2, -16446},
        {"-2 to 2^70", -2, 0x1p70L},           {"-0.5 to 2^70", -0.5L, 0x1p70L},
        {"NaN to 1", nan, 1},                  {"2 to NaN", 2, nan},
        {"1 + 2^-63 to 2^80", 1 + 0x1p-63L, 0x1p80L},
    };
    for (const auto& r : rows)
        QTest::newRow(r.name) << r.x << r.y;
}

void TestExtended::specialPowersAreTheCLibrarys() {
    QFETCH(long double, x);
    QFETCH(long double, y);
    const long double want = std::pow(x, y);
    const long double soft = cm::Pow(SoftExtended(x), SoftExtended(y)).ToLongDouble();
    QVERIFY2(SameBits(soft, want), Show(soft) + " against " + Show(want));
#if defined(CM_EXTENDED_IS_LONG_DOUBLE)
    const long double ours = cm::Pow(cm::Extended(x), cm::Extended(y)).ToLongDouble();
    QVERIFY2(SameBits(ours, want), Show(ours) + " against " + Show(want));
#endif
}

// e^x and ln x at their own edges, as the C library gives them.
void TestExtended::specialExponentialsAndLogarithms() {
    for (const long double x : {0.0L, -0.0L, (long double)INFINITY, -(long double)INFINITY, (long double)NAN, 11357.0L,
                                -11400.0L}) {
        QVERIFY2(SameBits(cm::Exp(SoftExtended(x)).ToLongDouble(), std::exp(x)), Show(x));
        QVERIFY2(SameBits(cm::Exp(cm::Extended(x)).ToLongDouble(), std::exp(x)), Show(x));
    }
    for (const long double x : {0.0L, -0.0L, (long double)INFINITY, -(long double)INFINITY, (long double)NAN, 1.0L,
                                -1.0L, 4.0L, 0x1p-16445L}) {
        QVERIFY2(SameBits(cm::Ln(SoftExtended(x)).ToLongDouble(), std::log(x)), Show(x));
        QVERIFY2(SameBits(cm::Ln(cm::Extended(x)).ToLongDouble(), std::log(x)), Show(x));
    }
}

// x^2, x^3 and 1/x as the x87's C library gives them, for every x.
void TestExtended::smallIntegerPowersKeepTheFpuBits() {
#if !defined(CM_EXTENDED_IS_LONG_DOUBLE)
    QSKIP("the bits kept are the x87 build's");
#else
    std::mt19937_64 g(20270105);
    for (int i = 0; i < 50000; ++i) {
        const long double x = Random(g, i % 10 == 0 ? -5000 : -40, i % 10 == 0 ? 5000 : 40);
        for (const int n : {-1, 0, 1, 2, 3}) {
            const long double ours = cm::Pow(cm::Extended(x), cm::Extended(n)).ToLongDouble();
            QVERIFY2(SameBits(ours, std::pow(x, static_cast<long double>(n))),
                     Show(x) + "^" + QByteArray::number(n) + ": " + Show(ours));
        }
    }
#endif
}

// The tangent and the inverse functions: the quadruple precision's value
// rounded once, zero's sign kept, NaN outside the domain.
void TestExtended::inverseFunctionsRoundTheQuadruplePrecision() {
#if !defined(CM_EXTENDED_IS_LONG_DOUBLE)
    QSKIP("libquadmath is the reference where long double is the x87 format");
#else
    std::mt19937_64 g(20270106);
    for (int i = 0; i < 20000; ++i) {
        const long double x = Random(g, -40, 6);
        const long double u = Random(g, -40, -1); // |u| < 1
        const cm::Extended ex(x), eu(u);
        QVERIFY(SameBits(cm::Tan(ex).ToLongDouble(), static_cast<long double>(tanq(x))));
        QVERIFY(SameBits(cm::Atan(ex).ToLongDouble(), static_cast<long double>(atanq(x))));
        QVERIFY(SameBits(cm::Asin(eu).ToLongDouble(), static_cast<long double>(asinq(u))));
        QVERIFY(SameBits(cm::Acos(eu).ToLongDouble(), static_cast<long double>(acosq(u))));
        // Within a unit of the x87's C library.
        QVERIFY2(std::fabs(cm::Atan(ex).ToLongDouble() - std::atan(x)) <= std::fabs(std::atan(x)) * 0x1p-63L,
                 Show(x));
    }
    QVERIFY(SameBits(cm::Tan(-cm::Extended(0)).ToLongDouble(), -0.0L));
    QVERIFY(SameBits(cm::Asin(-cm::Extended(0)).ToLongDouble(), -0.0L));
    QVERIFY(std::isnan(cm::Asin(cm::Extended(1.5)).ToLongDouble()));
    QVERIFY(std::isnan(cm::Acos(cm::Extended(-1.5)).ToLongDouble()));
    QVERIFY(SameBits(cm::Acos(cm::Extended(1)).ToLongDouble(), 0.0L));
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
