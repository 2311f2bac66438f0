/*
 * Runs scripted edits against a bare MaskedCells, with no window and no application object. The
 * rows of cm::rows::kEdits become Qt data columns in edits_data, and edits interprets each script
 * step as a verb and an argument. The display, the text read and the caret are compared only after
 * the last step, while the outcome of each typed key is collected in order along the way.
 */
#include <QtTest>

#include "model/masked_cells.h"
#include "tests/wasm/model_rows.h"

using cm::MaskedCells;
using cm::MaskedFieldText;

namespace {

QString FromU32(const std::u32string& s) {
    return QString::fromUcs4(s.data(), qsizetype(s.size()));
}

// toUcs4 joins surrogate pairs, so a character outside the basic plane reaches the cells as one
// element, not two.
std::u32string ToU32(const QString& s) {
    const QList<uint> ucs4 = s.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

} // namespace

class TestMaskedCells : public QObject {
    Q_OBJECT

  private slots:
    void edits_data();
    void edits();
};

// Each row loads a layout text, runs a script of edits and checks what the
// box shows, what the program reads, the caret, and which typed keys were
// taken ('y') or refused with a beep ('n').
void TestMaskedCells::edits_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("script"); // type:c  paste:text  caret:n  select:s,n  del  bs
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("read");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("taken");

    for (const cm::rows::EditRow& r : cm::rows::kEdits) {
        QStringList script;
        for (const char* step : r.script)
            script << QString::fromUtf8(step);
        QTest::newRow(r.name) << QString::fromUtf8(r.layout) << script << QString::fromUtf8(r.display)
                              << QString::fromUtf8(r.read) << r.caret << QString::fromLatin1(r.taken);
    }
}

void TestMaskedCells::edits() {
    QFETCH(QString, layout);
    QFETCH(QStringList, script);
    QFETCH(QString, display);
    QFETCH(QString, read);
    QFETCH(int, caret);
    QFETCH(QString, taken);

    MaskedCells cells(ToU32(layout));
    QString results;
    for (const QString& step : script) {
        const QString verb = step.section(':', 0, 0);
        // Takes everything after the first colon, so "paste:1:2" pastes "1:2"; a step without a
        // colon, such as "del", gets an empty argument.
        const QString arg = step.section(':', 1);
        if (verb == "type") {
            // A type step needs a character after its colon, because at(0) reads it
            // unconditionally; only that first character is typed.
            results += cells.type(char32_t(arg.toUcs4().at(0))) ? 'y' : 'n';
        } else if (verb == "paste") {
            cells.paste(ToU32(arg));
        } else if (verb == "caret") {
            cells.setCaret(arg.toInt());
        } else if (verb == "select") {
            cells.select(arg.section(',', 0, 0).toInt(), arg.section(',', 1).toInt());
        } else if (verb == "del") {
            cells.del();
        } else if (verb == "bs") {
            cells.backspace();
        } else {
            // QFAIL leaves the test at once, so a misspelt verb cannot be skipped unnoticed.
            QFAIL(qPrintable("unknown step " + step));
        }
    }
    QCOMPARE(FromU32(cells.display()), display);
    QCOMPARE(FromU32(MaskedFieldText(cells)), read);
    QCOMPARE(cells.caret(), caret);
    QCOMPARE(results, taken);
}

QTEST_APPLESS_MAIN(TestMaskedCells)
#include "test_masked_cells.moc"
