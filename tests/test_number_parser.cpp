#include <QtTest>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/number_parser.h"
#include "tests/wasm/number_parser_rows.h"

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

    for (const QByteArray& sep : kSeparators)
        for (const cm::rows::ReadRow& r : cm::rows::kReads)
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

    for (const QByteArray& sep : kSeparators)
        for (const cm::rows::RejectRow& r : cm::rows::kRejects)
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
    for (const cm::rows::ShownRow& r : cm::rows::kShown)
        QTest::newRow(r.name) << QByteArray(r.text, qsizetype(r.size)) << QByteArray(r.shown);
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
