// The replacements for floating-point to_chars / from_chars against the
// standard library's own, where it has them: the same text, the same values,
// the same errors.

#include <QtTest>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <string>

#include "model/compat.h"

namespace {

// The call depends on T, so this is looked up only when instantiated, and the file still builds
// where the library has no floating-point to_chars. Without a format or precision the text is the
// shortest that reads back to the same value; no terminating zero is written, hence the end at
// r.ptr.
template <class T> std::string StdText(T v) {
    char buf[128];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A failure becomes the word "error", which no number is written as, so it shows up as an ordinary
// mismatch of texts.
template <class T> std::string OurText(T v) {
    char buf[128];
    const auto r = cm::portable::ToChars(buf, buf + sizeof buf, v);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("error");
}

// A long double's padding bytes are no part of its value.
template <class T> bool SameBits(T a, T b) {
    // NaN compares unequal even to itself. Two NaNs count as the same here, whatever their sign or
    // payload.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    // == takes -0 and 0 as equal; the sign bit tells them apart.
    return a == b && std::signbit(a) == std::signbit(b);
}

// Both readings of text: how far each read, its error and its value.
template <class T> QByteArray CompareReading(const std::string& text) {
    // from_chars leaves its target alone on an error, so both start at the same odd value: for
    // "1e400" as a double, ours must still hold -7 afterwards.
    T ours = T(-7), theirs = T(-7);
    const char* first = text.data();
    const char* last = first + text.size();
    const auto a = cm::portable::FromChars(first, last, ours);
    const auto b = std::from_chars(first, last, theirs);
    // Equal offsets in the message mean that the error or the value differed. An empty result
    // means agreement.
    if (a.ptr != b.ptr || a.ec != b.ec || !SameBits(ours, theirs))
        return QByteArray::fromStdString("'" + text + "': read " + std::to_string(a.ptr - first) +
                                         " vs " + std::to_string(b.ptr - first));
    return {};
}

} // namespace

class TestCompat : public QObject {
    Q_OBJECT

  private slots:
    void writesAsTheStandardLibrary_data();
    void writesAsTheStandardLibrary();
    void readsAsTheStandardLibrary_data();
    void readsAsTheStandardLibrary();
    void tooSmallBuffer();
};

void TestCompat::writesAsTheStandardLibrary_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("doubles of any bits") << 0;
    QTest::newRow("whole doubles up to 2^90") << 1;
    QTest::newRow("floats of any bits") << 2;
    QTest::newRow("long doubles over the range") << 3;
    QTest::newRow("powers of two and neighbours") << 4;
}

void TestCompat::writesAsTheStandardLibrary() {
#if !defined(__cpp_lib_to_chars)
    QSKIP("no standard to_chars to hold them against");
#else
    QFETCH(int, kind);
    // A fixed seed for each kind, so a failure comes back on the next run.
    std::mt19937_64 g(7 + kind);
    // Long doubles of large exponents take long exact expansions.
    const int count = kind == 3 ? 3000 : 30000;
    for (int i = 0; i < count; ++i) {
        std::string a, b, back;
        if (kind == 0 || kind == 1 || kind == 4) {
            double v;
            const std::uint64_t bits = g();
            std::memcpy(&v, &bits, sizeof v);
            // The shift leaves 53 bits, which a double holds exactly; the exponent runs from -53
            // to 36, so results lie between 0 and 2^89.
            if (kind == 1) v = std::ldexp(double(g() >> 11), int(g() % 90) - 53);
            // Exponents from -1074 to 1023 span the smallest subnormal to the largest power of
            // two. Doubles are spaced differently on the two sides of a power of two, which is
            // where shortest digits are easily got wrong.
            if (kind == 4) v = std::nextafter(std::ldexp(1.0, int(g() % 2098) - 1074), (g() & 1) ? 0.0 : HUGE_VAL);
            a = StdText(v);
            b = OurText(v);
            back = CompareReading<double>(a).toStdString();
        } else if (kind == 2) {
            float v;
            const auto bits = static_cast<std::uint32_t>(g());
            std::memcpy(&v, &bits, sizeof v);
            a = StdText(v);
            b = OurText(v);
            back = CompareReading<float>(a).toStdString();
        } else {
            // Exponents from -16000 to 15999 on a 64-bit whole number: below 2^16063, inside the
            // range of an x87 long double.
            long double v = std::ldexp(static_cast<long double>(g()), int(g() % 32000) - 16000);
            if (g() & 1) v = -v;
            a = StdText(v);
            b = OurText(v);
            back = CompareReading<long double>(a).toStdString();
        }
        QCOMPARE(QByteArray::fromStdString(b), QByteArray::fromStdString(a));
        QVERIFY2(back.empty(), back.c_str());
    }
#endif
}

void TestCompat::readsAsTheStandardLibrary_data() {
    QTest::addColumn<QByteArray>("text");
    for (const char* t :
         {"0", "-0", "00012", "1.e5", ".5", "5.", "-.5e-3", "1e", "1e+", "1e-", "1E+7x", "e5", ".", "-", "",
          "+1", " 1", "0x1p3", "inf", "-INFINITY", "infinit", "nan", "-nan", "nan(abc_9)", "nan(", "nan()",
          "1e-400", "4e-320", "1e400", "1.5e-46", "1e-45", "3.4028236e38", "3.4028235e38",
          "2.4703282292062327e-324", "2.4703282292062328e-324", "1.7976931348623158e308",
          "1.7976931348623159e308", "000000000000000000000000000000000001e-20",
          "123456789012345678901234567890e-10", "1e99999999999999999999", "0e99999999999",
          // Long doubles at the bottom and the top of their range.
          "6.580736093195e-4939", "3.3621031431120935063e-4932", "3.3621031431120935062e-4932",
          "3.3621031431120935e-4932", "1e-4951", "1.18973149535723176502e+4932",
          "1.18973149535723176508e+4932"})
        QTest::newRow(t) << QByteArray(t);
    // Exactly half way between two doubles, then a hair above.
    QTest::newRow("tie") << QByteArray("9007199254740993");
    // 9007199254740993 is 2^53 + 1. The tie goes to the even neighbour, ...992, but the far 1
    // lifts this one to ...994, so the reader may not drop digits after the first few.
    QTest::newRow("above the tie") << QByteArray("9007199254740993." + QByteArray(300, '0') + "1");
}

void TestCompat::readsAsTheStandardLibrary() {
#if !defined(__cpp_lib_to_chars)
    QSKIP("no standard from_chars to hold them against");
#else
    QFETCH(QByteArray, text);
    const std::string s = text.toStdString();
    // The same text is read as three types because their limits differ: "1e400" overflows a double
    // but fits an x87 long double.
    QVERIFY2(CompareReading<double>(s).isEmpty(), CompareReading<double>(s).constData());
    QVERIFY2(CompareReading<float>(s).isEmpty(), CompareReading<float>(s).constData());
    QVERIFY2(CompareReading<long double>(s).isEmpty(), CompareReading<long double>(s).constData());
#endif
}

void TestCompat::tooSmallBuffer() {
    char buf[4];
    // "0.125" needs five characters and there are four. The end pointer must then be the buffer's
    // end, as with the standard to_chars.
    const auto r = cm::portable::ToChars(buf, buf + sizeof buf, 0.125);
    QCOMPARE(r.ec, std::errc::value_too_large);
    // As offsets: QCOMPARE reads two char pointers as C strings.
    QCOMPARE(r.ptr - buf, std::ptrdiff_t(sizeof buf));
    // "0.25" fills the four bytes exactly, so no room may be asked for a terminating zero.
    const auto fits = cm::portable::ToChars(buf, buf + sizeof buf, 0.25);
    QCOMPARE(fits.ec, std::errc());
    QCOMPARE(std::string(buf, fits.ptr), std::string("0.25"));
}

QTEST_APPLESS_MAIN(TestCompat)
#include "test_compat.moc"
