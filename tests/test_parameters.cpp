#include <QtTest>

#include <array>
#include <cmath>
#include <vector>

#include "model/number_parser.h"
#include "model/parameters.h"
#include "tests/wasm/model_rows.h"

using namespace cm;

namespace {

// The thirteen fields as the layout fills them, masked boxes already through
// MaskedFieldText, and a log of what the frame read.
struct Fields {
    std::array<std::string, kFieldCount> text{" 4", " 2", "1 ", "0,025", "0 ", " 5", "3 ",
                                              "2 ", " 0", ",2", "0",     " 1", " 1"};
    std::vector<Field> reads;

    // The returned function keeps a pointer to this object, so the Fields must outlive it. Logging
    // comes before the text is handed over, so a field that fails to convert is still in the log.
    FieldReader reader() {
        return [this](Field f) {
            reads.push_back(f);
            return text[static_cast<size_t>(f)];
        };
    }
};

// What the default coefficient texts read as, in read order a1 .. b2.
constexpr double kDefaultCoefficient[] = {4, 2, 1, 0.025, 0, 5, 3, 2};
// The fields from index 8 on are point parameters, which are returned and not stored.
constexpr int kCoefficients = 8;

// The list follows the reading order, with dt between b1 and fi0, because `i` is compared with a
// Field index. It must stay within 0 to 7.
double Stored(const Coefficients& c, int i) {
    const double values[] = {c.a1, c.k1, c.b1, c.dt, c.fi0, c.a2, c.k2, c.b2};
    return values[i];
}

// Values a previous frame left; none equals a default.
Coefficients PreviousFrame() {
    Coefficients c;
    c.a1 = c.k1 = c.b1 = c.fi0 = c.a2 = c.k2 = c.b2 = -7;
    c.dt = 0.5;
    return c;
}

} // namespace

class TestParameters : public QObject {
    Q_OBJECT

  private slots:
    void readsDefaultsInOrder();
    void stopsAtFirstFailure_data();
    void stopsAtFirstFailure();
    void storesRoundedToDouble();
};

void TestParameters::readsDefaultsInOrder() {
    Fields fields;
    Coefficients stored = PreviousFrame();
    const PointParameters p = ReadParameterSet(fields.reader(), ",", stored);

    // Checked first, since a failed QCOMPARE leaves the test and so keeps the loop below from
    // indexing past a short log.
    QCOMPARE(int(fields.reads.size()), kFieldCount);
    for (int i = 0; i < kFieldCount; ++i)
        QCOMPARE(int(fields.reads[size_t(i)]), i);
    for (int i = 0; i < kCoefficients; ++i)
        QCOMPARE(Stored(stored, i), kDefaultCoefficient[i]);

    // Handed on at extended precision: 0.2L, not the double 0.2 widened.
    QVERIFY(p.beta == 0.2L);
    QVERIFY(p.alpha == 0 && p.betaP == 0 && p.gamma == 1 && p.gammaP == 1);
}

void TestParameters::stopsAtFirstFailure_data() {
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QByteArrayList>("edits"); // "<field index>=<text>" over the layout's
    QTest::addColumn<int>("failing");
    QTest::addColumn<QByteArray>("failingText");

    for (const cm::rows::FailureRow& r : cm::rows::kFailures) {
        QByteArrayList edits;
        for (const char* edit : r.edits)
            edits << QByteArray(edit);
        QTest::newRow(r.name) << QByteArray(r.separator) << edits << int(r.failing)
                              << QByteArray(r.text);
    }
}

void TestParameters::stopsAtFirstFailure() {
    QFETCH(QByteArray, separator);
    QFETCH(QByteArrayList, edits);
    QFETCH(int, failing);
    QFETCH(QByteArray, failingText);

    Fields fields;
    for (const QByteArray& edit : edits) {
        const qsizetype eq = edit.indexOf('=');
        // Only the first '=' splits an edit, so the new text may itself contain one.
        fields.text[size_t(edit.left(eq).toInt())] = edit.mid(eq + 1).toStdString();
    }
    Coefficients stored = PreviousFrame();
    const Coefficients before = stored;

    try {
        ReadParameterSet(fields.reader(), separator.toStdString(), stored);
        QFAIL("no failure");
    } catch (const ConversionError& e) {
        // The error carries the field's text untrimmed: two blanks come back as two blanks.
        QCOMPARE(QByteArray::fromStdString(e.text()), failingText);
    }
    // Nothing after the failing field is even read.
    QCOMPARE(int(fields.reads.size()), failing + 1);
    for (int i = 0; i < kCoefficients; ++i) {
        // With k1 failing at index 1, only a1 is new and the other seven keep their previous
        // values.
        const double expected = i < failing ? kDefaultCoefficient[i] : Stored(before, i);
        const double actual = Stored(stored, i);
        QVERIFY2(actual == expected, QByteArray::number(i) + ": " + QByteArray::number(actual));
    }
}

void TestParameters::storesRoundedToDouble() {
    Fields fields;
    // Too large for a double but not for an extended long double: storing it gives infinity and
    // raises no error.
    fields.text[size_t(Field::b2)] = "1E400";
    fields.text[size_t(Field::betaP)] = "1E400";
    fields.text[size_t(Field::k1)] = "0,1";
    Coefficients stored;
    const PointParameters p = ReadParameterSet(fields.reader(), ",", stored);

    QVERIFY(std::isinf(stored.b2));
    QVERIFY(stored.k1 == 0.1);
    // A point parameter is not stored, so it keeps the extended range.
    QVERIFY(std::isfinite(p.betaP) && p.betaP > 1e399L);
}

QTEST_APPLESS_MAIN(TestParameters)
#include "test_parameters.moc"
