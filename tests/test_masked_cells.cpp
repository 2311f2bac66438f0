/*
 * Exercises the two-cell model on its own, with no window. A data row loads a layout text into a
 * fresh MaskedCells, a small interpreter turns the row's script strings into calls on it, and the
 * end state is compared once, after the last step. The rows and the interpreter agree only through
 * strings, so a new verb or column must be added on both sides. A blank cell has two faces that
 * are checked apart: an underscore in the display and a space in the text that is read.
 */
#include <QtTest>

#include "model/masked_cells.h"

using cm::MaskedCells;
using cm::MaskedFieldText;

namespace {

QString FromU32(const std::u32string& s) {
    return QString::fromUcs4(s.data(), qsizetype(s.size()));
}

// Full code points are used on this side, so a character outside the BMP counts as one cell and
// not as two surrogates.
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

    // `taken` holds one letter for each type step and nothing for other verbs, so a script without
    // typing passes an empty string.
    const auto row = [](const char* name, const char* layout, QStringList script,
                        const char* display, const char* read, int caret, const char* taken) {
        QTest::newRow(name) << QString::fromUtf8(layout) << script << QString::fromUtf8(display)
                            << QString::fromUtf8(read) << caret << QString::fromLatin1(taken);
    };
    // Loading and reading.
    row("blank then digit", " 4", {}, "_4", " 4", 0, "");
    row("digit then blank", "1 ", {}, "1_", "1 ", 0, "");
    row("both blank read as two spaces", "  ", {}, "__", "  ", 0, "");
    row("comma of the layout kept", ",2", {}, ",2", ",2", 0, "");
    row("short layout", "5", {}, "5_", "5 ", 0, "");
    row("long layout cut", "123", {}, "12", "12", 0, "");
    // Typing.
    row("digit into a blank box", "  ", {"type:4"}, "4_", "4 ", 1, "y");
    row("second digit", "  ", {"type:4", "type:2"}, "42", "42", 2, "yy");
    row("typed digit replaces, no insert", "12", {"type:9"}, "92", "92", 1, "y");
    // Caret 2 is a valid position behind the last cell, but there is no cell to type into.
    row("no cell left", "12", {"caret:2", "type:3"}, "12", "12", 2, "n");
    row("letter refused", " 4", {"type:a"}, "_4", " 4", 0, "n");
    row("comma cannot be typed", "  ", {"type:,"}, "__", "  ", 0, "n");
    row("digit types over the comma", ",2", {"type:0"}, "02", "02", 1, "y");
    // Both cells are blanked before the 5 goes into the first, hence "5_" and not "52".
    row("digit over a selection blanks it", "12", {"select:0,2", "type:5"}, "5_", "5 ", 1, "y");
    row("selection of the second cell", "12", {"select:1,1", "type:7"}, "17", "17", 2, "y");
    // The refused x must leave the selection alone: the 3 that follows still blanks both cells,
    // otherwise the 2 would remain.
    row("refused key keeps the selection", "12", {"select:0,2", "type:x", "type:3"}, "3_", "3 ", 1,
        "ny");
    // Pasting and dropping.
    row("pasted non-digit leaves a blank", "12", {"paste:3x"}, "3_", "3 ", 2, "");
    // A character that is not a digit still uses up its cell: x blanks the first, 3 lands in the
    // second, and the caret ends at 2.
    row("pasted leading non-digit", "12", {"paste:x3"}, "_3", " 3", 2, "");
    row("paste past the last cell", "  ", {"paste:987"}, "98", "98", 2, "");
    row("paste from the caret", "12", {"caret:1", "paste:5"}, "15", "15", 2, "");
    row("paste over a selection", "12", {"select:0,2", "paste:7"}, "7_", "7 ", 1, "");
    // Blanking never shifts the other cell.
    row("delete at caret", "12", {"del"}, "_2", " 2", 0, "");
    row("delete the comma", ",2", {"del"}, "_2", " 2", 0, "");
    row("delete past the end", "12", {"caret:2", "del"}, "12", "12", 2, "");
    row("backspace", "12", {"caret:2", "bs"}, "1_", "1 ", 1, "");
    row("backspace the first cell", "12", {"caret:1", "bs"}, "_2", " 2", 0, "");
    row("backspace at the start", "12", {"bs"}, "12", "12", 0, "");
    row("delete a selection", "12", {"select:0,2", "del"}, "__", "  ", 0, "");
    // Only the selected second cell is blanked and the caret goes to the selection's start; the
    // cell before it is not touched.
    row("backspace a selection", "12", {"select:1,1", "bs"}, "1_", "1 ", 1, "");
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
        // Takes everything after the first colon; a verb without one, such as "del", gets an empty
        // argument.
        const QString arg = step.section(':', 1);
        if (verb == "type") {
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
            // A misspelled verb fails the row instead of being skipped unnoticed.
            QFAIL(qPrintable("unknown step " + step));
        }
    }
    QCOMPARE(FromU32(cells.display()), display);
    QCOMPARE(FromU32(MaskedFieldText(cells)), read);
    QCOMPARE(cells.caret(), caret);
    QCOMPARE(results, taken);
}

// The model needs no application object, so none is created.
QTEST_APPLESS_MAIN(TestMaskedCells)
#include "test_masked_cells.moc"
