#include <QtTest>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/number_parser.h"

using cm::ConversionError;
using cm::ParseNumber;

namespace {

const QByteArray kSeparators[] = {",", "."};

// Rows are written with ',' standing for the separator under test.
QByteArray WithSeparator(QByteArray text, const QByteArray& separator) {
    return text.replace(',', separator);
}

QByteArray Show(long double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.21Lg (%La)", v, v);
    return buf;
}

std::string Std(const QByteArray& b) {
    return std::string(b.constData(), size_t(b.size()));
}

} // namespace

class TestNumberParser : public QObject {
    Q_OBJECT

  private slots:
    void reads_data();
    void reads();
    void rejects_data();
    void rejects();
    void messageShowsControlCharacters_data();
    void messageShowsControlCharacters();
    void nearTheLimitsOfExtendedPrecision();
};

void TestNumberParser::reads_data() {
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<long double>("expected");

    // Each value is exactly what one correctly rounded operation gives, so a
    // long double literal states it; a parse done in double misses most of them.
    struct Row {
        const char* name;
        const char* text;
        long double value;
    };
    const Row rows[] = {
        {"time step", "0,025", 0.025L},
        {"one tenth, not the double", "0,1", 0.1L},
        {"masked digit then blank", "4 ", 4},
        {"masked blank then digit", " 4", 4},
        {"lone separator is zero", ",", 0},
        {"signed lone separator", "-,", 0},
        {"separator then digits", ",2", 0.2L},
        {"digits then separator", "1,", 1},
        {"spaces, sign and exponent", "  -1,5E1  ", -15},
        {"plus sign", "+7", 7},
        {"leading zeros", "00012", 12},
        {"E without digits", "5E", 5},
        {"e and sign without digits", "5e+", 5},
        {"negative exponent", "2,5e-3", 0.0025L},
        {"nineteen digits exact", "9223372036854775807", 9223372036854775807.0L},
        {"power of ten beyond 64 bits", "1E-27", 1e-27L},
        {"exponent reaching 500 with zeros", "1E0500", 1e500L},
        {"exponent reaching 500", "1E500", 1e500L},
        {"beyond double", "1E400", 1e400L},
        {"large power rounded once", "1E4000", 1e4000L},
        {"largest power of ten", "-1E4932", -1e4932L},
        {"zero with the largest exponent", "0E4999", 0},
        {"underflows to zero", "1E-4999", 0},
    };
    for (const QByteArray& sep : kSeparators)
        for (const Row& r : rows)
            QTest::addRow("%s [%s]", r.name, sep.constData())
                << sep << WithSeparator(r.text, sep) << r.value;

    // A separator of several bytes, as some locales have (U+066B).
    const QByteArray arabic = "\xD9\xAB";
    QTest::newRow("two-byte separator") << arabic
                                        << QByteArray("-1\xD9\xAB"
                                                      "5")
                                        << -1.5L;
    QTest::newRow("two-byte lone separator") << arabic << arabic << 0.0L;
}

void TestNumberParser::reads() {
    QFETCH(QByteArray, separator);
    QFETCH(QByteArray, text);
    QFETCH(long double, expected);

    long double v = 0;
    try {
        v = ParseNumber(Std(text), Std(separator));
    } catch (const ConversionError& e) {
        QFAIL(e.what());
    }
    QVERIFY2(v == expected, Show(v) + " != " + Show(expected));
}

void TestNumberParser::rejects_data() {
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QByteArray>("text");

    struct Row {
        const char* name;
        const char* text;
    };
    const Row rows[] = {
        {"empty", ""},
        {"two spaces (blank masked box)", "  "},
        {"minus alone", "-"},
        {"sign then space", "- 1"},
        {"two signs", "+-1"},
        {"tab before", "\t1"},
        {"tab after", "1\t"},
        {"space inside", "1 000"},
        {"space before separator", "1 ,5"},
        {"second separator", "1,000,5"},
        {"exponent without mantissa", "E5"},
        {"signed exponent without mantissa", "-e5"},
        {"exponent space digit", "1E 5"},
        {"exponent two signs", "1E+-5"},
        {"digit after the 500 cut", "1E5000"},
        {"negative digit after the cut", "1E-5000"},
        {"zero with a digit after the cut", "0E5000"},
        {"overflow of extended", "1E4999"},
        {"just beyond the largest", "2E4932"},
        {"trailing letter", "12a"},
        {"hexadecimal", "0x10"},
        {"infinity word", "inf"},
        {"nan word", "NAN"},
        {"no-break space", "1\xC2\xA0"},
        {"full-width digit", "\xEF\xBC\x91"},
    };
    for (const QByteArray& sep : kSeparators)
        for (const Row& r : rows)
            QTest::addRow("%s [%s]", r.name, sep.constData()) << sep << WithSeparator(r.text, sep);

    // Only the locale's separator counts.
    QTest::newRow("comma under point") << QByteArray(".") << QByteArray("0,025");
    QTest::newRow("point under comma") << QByteArray(",") << QByteArray("0.025");
    QTest::newRow("half a two-byte separator") << QByteArray("\xD9\xAB")
                                               << QByteArray("1\xD9"
                                                             "5");
    QTest::newRow("comma under two-byte") << QByteArray("\xD9\xAB") << QByteArray("1,5");
    // Mantissa digits beyond the range of extended precision.
    QTest::newRow("5000 nines") << QByteArray(",") << QByteArray(5000, '9');
}

void TestNumberParser::rejects() {
    QFETCH(QByteArray, separator);
    QFETCH(QByteArray, text);

    try {
        const long double v = ParseNumber(Std(text), Std(separator));
        QFAIL("parsed as " + Show(v));
    } catch (const ConversionError& e) {
        // The tab rows are the only ones with a control character; the
        // message shows it as its picture, U+2409.
        const QByteArray shown = QByteArray(text).replace('\t', "\xE2\x90\x89");
        QCOMPARE(QByteArray(e.what()), "'" + shown + "' is not a valid floating point value");
        QCOMPARE(QByteArray::fromStdString(e.text()), text);
    }
}

// The message is a C string: a NUL kept in it ends it, and a tab or a line
// break would not show why the text fails. Each control character appears as
// its picture; the error's text keeps every byte.
void TestNumberParser::messageShowsControlCharacters_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("NUL inside") << QByteArray("1\0"
                                              "2",
                                              3)
                                << QByteArray("1\xE2\x90\x80"
                                              "2");
    QTest::newRow("NUL first and last") << QByteArray("\0"
                                                      "1\0",
                                                      3)
                                        << QByteArray("\xE2\x90\x80"
                                                      "1\xE2\x90\x80");
    QTest::newRow("line feed and carriage return")
        << QByteArray("1\r\n") << QByteArray("1\xE2\x90\x8D\xE2\x90\x8A");
    QTest::newRow("escape") << QByteArray("\x1B[2J") << QByteArray("\xE2\x90\x9B[2J");
    QTest::newRow("unit separator") << QByteArray("1\x1F") << QByteArray("1\xE2\x90\x9F");
    QTest::newRow("delete") << QByteArray("1\x7F") << QByteArray("1\xE2\x90\xA1");
    // Only C0 and DEL: a space, a no-break space and letters stay as they are.
    QTest::newRow("others untouched")
        << QByteArray("- \xC2\xA0\xD1\x8F~") << QByteArray("- \xC2\xA0\xD1\x8F~");
}

void TestNumberParser::messageShowsControlCharacters() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, shown);
    try {
        const long double v = ParseNumber(Std(text), ",");
        QFAIL("parsed as " + Show(v));
    } catch (const ConversionError& e) {
        QCOMPARE(QByteArray(e.what()), "'" + shown + "' is not a valid floating point value");
        QCOMPARE(QByteArray::fromStdString(e.text()), text);
    }
}

// Values whose exact result is not one rounding away, checked against bounds.
void TestNumberParser::nearTheLimitsOfExtendedPrecision() {
    // Survives as long double, becomes an infinity only where stored as double.
    const long double big = ParseNumber("1,7E400", ",");
    QVERIFY(std::isfinite(big));
    QVERIFY(std::isinf(static_cast<double>(big)));
    QVERIFY(std::fabs(big / 1.7e400L - 1) < 4 * LDBL_EPSILON);

    // The overflow sits at the top of extended precision (about 1.18973e4932),
    // not at the double range nor at the largest power of ten.
    QVERIFY(std::isfinite(ParseNumber("1,1897314953572317E4932", ",")));
    QVERIFY_THROWS_EXCEPTION(ConversionError, ParseNumber("1,1897314953572318E4932", ","));

    // More digits after the separator than a power of ten can hold: the
    // divisor is split so the quotient keeps its value.
    const std::string tiny = "0," + std::string(4940, '0') + "1234";
    const long double v = ParseNumber(tiny, ",");
    QVERIFY2(std::fabs(v / 1.234e-4941L - 1) < 1e-8L, Show(v));
}

QTEST_APPLESS_MAIN(TestNumberParser)
#include "test_number_parser.moc"
