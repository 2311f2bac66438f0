/*
 * Checks FormatLabelNumber against a shared table of rows, running each row with three decimal
 * separators and one expected text written with ','.
 */
#include <QtTest>

#include <cfloat>
#include <limits>

#include "model/label_format.h"
#include "tests/wasm/label_format_rows.h"

using cm::FormatLabelNumber;

class TestLabelFormat : public QObject {
    Q_OBJECT

  private slots:
    void formats_data();
    void formats();
};

void TestLabelFormat::formats_data() {
    QTest::addColumn<long double>("value");
    QTest::addColumn<QByteArray>("expected"); // ',' stands for the separator

    for (const cm::rows::LabelRow& r : cm::rows::kLabels)
        QTest::newRow(r.name) << r.value << QByteArray(r.expected);
}

void TestLabelFormat::formats() {
    QFETCH(long double, value);
    QFETCH(QByteArray, expected);

    // The width counts characters, so a two-byte separator pads the same.
    for (const QByteArray& sep : {QByteArray(","), QByteArray("."), QByteArray("\xD9\xAB")}) {
        const std::string text = FormatLabelNumber(value, sep.toStdString());
        // replace() edits in place, so each pass works on a copy: once the second pass had turned
        // ',' into '.' in expected itself, the third would find no ',' to replace.
        QCOMPARE(QByteArray::fromStdString(text), QByteArray(expected).replace(',', sep));
    }
}

QTEST_APPLESS_MAIN(TestLabelFormat)
#include "test_label_format.moc"
