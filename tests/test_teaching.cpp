// The teacher's tools through the real window: the check of a solution with
// keys typed into its dialog, a variant that asks for a check, and a class
// set written, read back through the window's own opening and held against
// the answer key's PDF text.

#include "model/label_format.h"
#include "model/number_parser.h"
#include "model/solution_check.h"
#include "study/analysis_window.h"
#include "study/class_set_dialog.h"
#include "study/instant_tools.h"
#include "study/solution_check_dialog.h"
#include "study/study_tools.h"
#include "study/variant_actions.h"
#include "tests/support/window_fixture.h"
#include "window/form1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>

using namespace cm;

namespace {

// The analysis window's rows and columns as its source names them.
const char* const kRows[] = {"Положение точки",
                             "Относительная скорость",
                             "Переносная скорость",
                             "Абсолютная скорость",
                             "Относительное касательное ускорение",
                             "Относительное нормальное ускорение",
                             "Переносное ускорение",
                             "Кориолисово ускорение",
                             "Абсолютное ускорение"};
// The order matters as much as the words. Tests index these two tables with the enumerators of a
// checkable value's vector and component, and join the pair with a slash into a readout's key: row
// 3 and column 3 give "Абсолютная скорость/модуль".
const char* const kColumns[] = {"x", "y", "z", "модуль"};

// Looks one level deep, at the entries of the bar's own menus, and compares the whole text, so the
// ellipsis character has to match too. The callers turn a null result into a null dialog, which
// the test then reports.
QAction* MenuAction(QMenuBar* bar, const QString& text) {
    for (QAction* menu : bar->actions())
        if (menu->menu())
            for (QAction* a : menu->menu()->actions())
                if (a->text() == text) return a;
    return nullptr;
}

// Hidden entries are listed so that a leftover whose name starts with a dot still shows up. A
// folder that does not exist gives an empty list, the same as an empty one.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden,
                                  QDir::Name);
}

// Has pdftotext write one page, counted from 1, to standard output. The -layout option keeps a
// table row on one line, which the row search in classSetOfThirty depends on.
QString PdfPageText(const QString& pdf, int page) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"),
                                          QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), pdf, QStringLiteral("-")});
    // waitForFinished is also false when the tool could not be started, so a missing pdftotext
    // ends here as well. The empty text then fails the caller's search for its words.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Each test gets a window of its own from init and drives it through the menus, the keyboard and
// the tools object. The inherited reports list collects what the window reports, and tests that
// expect no complaint check that it is still empty. Helpers that return a dialog answer null on
// failure, because QVERIFY returns without a value and cannot be used in them.
class TestTeaching : public cm::test::WindowSuite {
    Q_OBJECT

    QString sep() const { return QString::fromStdString(form->separator()); }
    // Gives six decimals with the window's separator, so 1.5 becomes "1,500000" under a comma. The
    // rounding error is at most 0.0000005, far below the 0.0003 by which the closest offsets miss
    // the edge of the smallest tolerance, 0.01.
    QString number(double v) const {
        return QString::number(v, 'f', 6).replace(QLatin1Char('.'), sep());
    }

    // Shown, paused at 1,5 s, where every vector of the default variant is
    // non-zero but the Coriolis acceleration.
    void pausedAtMoment(const QString& moment) {
        // The steps depend on their order: the window has to be on screen before it can be
        // clicked, and the clock has to run before it can be stopped.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Two ticks prove that the clock is going, so the click that follows stops it instead of
        // meeting a window still starting up.
        QTRY_VERIFY(form->clockTicks() >= 2);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(!form->isRunning());
        // The moment is text in the window's own notation, such as "1,5". The empty reports list
        // afterwards shows that it was accepted.
        tools->instant().goToMoment(moment);
        QVERIFY(reports.isEmpty());
    }

    // Opens the dialog by its menu entry, as a user would, and hands it over only once it is the
    // active window. Without that, focus and the typed keys might not land in its entries.
    SolutionCheckDialog* openCheck() {
        QAction* item = MenuAction(form->menuBar(), QStringLiteral("Проверить решение…"));
        if (!item) return nullptr;
        item->trigger();
        SolutionCheckDialog* d = tools->solutionCheck();
        if (!d || !QTest::qWaitForWindowExposed(d)) return nullptr;
        d->activateWindow();
        return QTest::qWaitForWindowActive(d) ? d : nullptr;
    }

    // Works the value out from the form's state and point parameters without asking the dialog, so
    // the dialog's verdict is held against a separate evaluation. The key must be one that
    // CheckableValueOf finds, since the result is dereferenced directly.
    double programValue(const QString& key) const {
        const KinematicsSample k =
            EvaluateKinematics(form->state().t, form->state().coefficients, form->pointParameters());
        return ValueOf(k, *CheckableValueOf(key.toStdString()));
    }

    // Follows the same path as openCheck: the menu entry, then exposed, then active, with null for
    // a step that fails.
    ClassSetDialog* openClassSet() {
        QAction* item = MenuAction(form->menuBar(), QStringLiteral("Набор вариантов…"));
        if (!item) return nullptr;
        item->trigger();
        ClassSetDialog* d = tools->classSet();
        if (!d || !QTest::qWaitForWindowExposed(d)) return nullptr;
        d->activateWindow();
        return QTest::qWaitForWindowActive(d) ? d : nullptr;
    }

    // Types into a line edit as a user does: select all, then the keys.
    static void typeInto(QLineEdit* edit, const QString& text) {
        // Sending real keys puts the text through whatever the entry does with input, which
        // setText would partly bypass. The old text is deleted first, so an empty new text leaves
        // the entry empty.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        // QTest spells out only ASCII keys; a letter beyond comes as its text.
        for (const QChar c : text) {
            // In the folder name "группа 7" the letters lie above 0x80 and are sent as text, while
            // the space and the digit go as plain key clicks.
            if (c.unicode() < 0x80)
                QTest::keyClick(edit, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
        // Catches an entry that dropped or changed a character, before a later check fails for a
        // less obvious reason.
        QCOMPARE(edit->text(), text);
    }

    // Types four of the ranges, the seed, the count and the folder; the other ranges stay as the
    // dialog has them. classSetOfThirty looks for this seed and for the a1 and t1 texts on the
    // key's title page, so a change here has to be made there too.
    void fillClassSet(ClassSetDialog* d, int count, const QString& folder) {
        typeInto(d->rangeEntry(QStringLiteral("a1")), QStringLiteral("1..9"));
        typeInto(d->rangeEntry(QStringLiteral("k1")), QStringLiteral("2; 3; 5"));
        typeInto(d->rangeEntry(QStringLiteral("a2")), QStringLiteral("3..12"));
        typeInto(d->rangeEntry(QStringLiteral("t1")), QStringLiteral("0,5..2,5"));
        typeInto(d->seedEntry(), QStringLiteral("20270104"));
        // The spin box is not a line edit, so typeInto does not fit it. Selecting everything first
        // makes the digits replace the old count instead of joining it.
        d->countBox()->setFocus();
        QTest::keyClick(d->countBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d->countBox(), QString::number(count));
        QCOMPARE(d->countBox()->value(), count);
        typeInto(d->folderEntry(), folder);
    }

  private slots:
    // Qt Test calls this before each test function and again for each data row, so a row starts
    // with a new window and with no reports left from the row before.
    void init() {
        reports.clear();
        startWindow({.tools = true, .keepReports = true});
    }
    void cleanup() {
        // Qt Test runs cleanup after a failed test too, so the window is destroyed before the next
        // init starts another.
        form.reset();
    }

    // Each typed value is marked at once against the program's value at the
    // moment shown: right within 1 % or 0,01, whichever is larger, from both
    // sides; a text that does not read says so beside it, in the fields' words.
    void checkDialogMarksTypedValues_data() {
        // A row either leaves the text empty and gives an offset, from which the test works out
        // what to type, or gives the text itself, and then the offset is not used.
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("offset"); // in tolerances from the program's value
        QTest::addColumn<QString>("text");  // typed as it stands, when not empty
        QTest::addColumn<QString>("mark");
        // The offsets sit just inside and just outside the limit. For an exact value of 5 the
        // tolerance is 0.05: 0.97 of it gives 5.0485, which is right, and 1.03 gives 5.0515, which
        // is wrong. Below a size of 1 the fixed 0.01 takes over from the percentage, and for an
        // exact 0 it is the whole tolerance.
        for (const char* key : {"a.mod", "v.y", "ve.x", "ac.x"}) {
            const QString k = QString::fromLatin1(key);
            QTest::addRow("%s as shown", key) << k << 0.0 << "" << "верно";
            QTest::addRow("%s inside above", key) << k << 0.97 << "" << "верно";
            QTest::addRow("%s outside above", key) << k << 1.03 << "" << "неверно";
            QTest::addRow("%s inside below", key) << k << -0.97 << "" << "верно";
            QTest::addRow("%s outside below", key) << k << -1.03 << "" << "неверно";
        }
        // These rows type their text as it stands. The expected mark quotes that text, so the two
        // have to be changed together.
        QTest::newRow("point under a comma locale")
            << "a.mod" << 0.0 << "1.5" << "'1.5' is not a valid floating point value";
        QTest::newRow("letters") << "v.x" << 0.0 << "abc" << "'abc' is not a valid floating point value";
        QTest::newRow("sign only") << "v.x" << 0.0 << "-" << "'-' is not a valid floating point value";
        // Three spaces are not an empty string, so they are typed as given. The expected mark is
        // blank: neither wrong nor unreadable.
        QTest::newRow("spaces only are no answer") << "v.x" << 0.0 << "   " << "";
    }
    // Runs once for each row. It pauses the window, works out the exact value itself, types a text
    // at a chosen distance from it and reads the mark beside the entry.
    void checkDialogMarksTypedValues() {
        QFETCH(QString, key);
        QFETCH(double, offset);
        QFETCH(QString, text);
        QFETCH(QString, mark);
        pausedAtMoment(QStringLiteral("1,5"));
        SolutionCheckDialog* d = openCheck();
        QVERIFY(d);
        const double exact = programValue(key);
        // An infinite or undefined value would make the tolerance and the typed text meaningless,
        // so the row stops here.
        QVERIFY(std::isfinite(exact));
        // The dialog's rule, computed again: 1 % of 250 is 2.5 and is used, while 1 % of 0.4 is
        // 0.004 and gives way to 0.01.
        const double tolerance = std::max(std::fabs(exact) / 100, 0.01);
        // With offset 0 the typed text is the value as the labels format it. Its rounding has to
        // stay within the tolerance, so a figure copied from the screen counts as right.
        if (text.isEmpty())
            text = offset == 0 ? QString::fromStdString(FormatLabelNumber(exact, form->separator()))
                                     .trimmed()
                               : number(exact + offset * tolerance);
        QLineEdit* entry = d->entry(key);
        QVERIFY(entry && entry->isVisible());
        entry->setFocus();
        QTest::keyClicks(entry, text);
        // Makes sure that the whole text arrived, since the mark is judged on what the entry
        // holds.
        QCOMPARE(entry->text(), text);
        QCOMPARE(d->mark(key), mark);
        // Nothing else is told, and no box stops the typing.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(reports.isEmpty());
        // Marking an entry must not give the solution away: the answer stays blank until it is
        // asked for.
        QCOMPARE(d->answer(key), QString());
        // Fixing the text takes the mark with it.
        QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
        // The backspace removes the whole selection, and with the entry empty the mark has to go
        // back to blank.
        QTest::keyClick(entry, Qt::Key_Backspace);
        QCOMPARE(d->mark(key), QString());
    }

    // The program's values show only on "Показать ответ", as the analysis
    // readouts show them, with their units; the dialog states its tolerance.
    void answersShowOnlyWhenAsked() {
        pausedAtMoment(QStringLiteral("1,5"));
        tools->showAnalysis();
        AnalysisWindow* analysis = tools->analysisWindow();
        QVERIFY(QTest::qWaitForWindowExposed(analysis));
        // The readouts are the expected values further down, so they are brought to the paused
        // moment before anything is read from them.
        analysis->refreshNow();
        SolutionCheckDialog* d = openCheck();
        QVERIFY(d);
        QVERIFY(!form->isRunning());
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("CheckMoment"))->text(),
                 QStringLiteral("Момент t = 1,50 с"));
        const QString rule = d->findChild<QLabel*>(QStringLiteral("CheckRule"))->text();
        // Both halves of the rule must be stated, the percentage and the fixed floor, because
        // either one can decide a mark.
        QVERIFY2(rule.contains(QStringLiteral("1 %")) && rule.contains(QStringLiteral("0,01")),
                 qPrintable(rule));
        // Before the button is pressed no answer may show, for any value the program can check.
        for (const CheckableValue& v : CheckableValues())
            QCOMPARE(d->answer(QString::fromStdString(v.key)), QString());
        auto* reveal = d->findChild<QPushButton*>(QStringLiteral("ShowAnswers"));
        QTest::mouseClick(reveal, Qt::LeftButton);
        // Indexed by the unit's enumerator, so the order has to follow that enumeration: length,
        // speed, acceleration.
        const char* const units[] = {"м", "м/с", "м/с²"};
        for (const CheckableValue& v : CheckableValues()) {
            const QString shown =
                analysis->readout(QString::fromUtf8(kRows[int(v.vector)]) + QLatin1Char('/') +
                                  QString::fromUtf8(kColumns[int(v.component)]));
            // An empty readout would leave only a space and the unit to compare with, so it is
            // ruled out first.
            QVERIFY(!shown.isEmpty());
            QCOMPARE(d->answer(QString::fromStdString(v.key)),
                     shown.trimmed() + QLatin1Char(' ') + QString::fromUtf8(units[int(v.unit)]));
        }
        // A step of the clock brings the answers to the new moment.
        const QString before = d->answer(QStringLiteral("r.y"));
        // The moment is changed from the main window with the dialog closed. Showing and
        // refreshing it again must then give the answer for 2,25 s, not the one kept from 1,5 s.
        d->close();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        tools->instant().goToMoment(QStringLiteral("2,25"));
        d->show();
        d->refresh();
        QVERIFY(d->answer(QStringLiteral("r.y")) != before);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("CheckMoment"))->text(),
                 QStringLiteral("Момент t = 2,25 с"));
    }

    // What the check asks for is what the analysis window lists, row for row
    // and column for column, in the same words and units: a row added to one
    // and not to the other fails here.
    void checkedValuesAreTheReadouts() {
        pausedAtMoment(QStringLiteral("1,5"));
        tools->showAnalysis();
        AnalysisWindow* analysis = tools->analysisWindow();
        QVERIFY(QTest::qWaitForWindowExposed(analysis));
        analysis->refreshNow();
        SolutionCheckDialog* d = openCheck();
        QVERIFY(d);
        // The text has one line per row with tabs between the cells. The first line is the moment
        // and the second holds the headings, so more than two lines are needed before both are
        // taken off.
        QStringList lines = analysis->readoutsText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 2);
        lines.removeFirst(); // the moment
        const QStringList head = lines.takeFirst().split(QLatin1Char('\t'));
        // An empty cell over the names, the columns, the units' head.
        QCOMPARE(head.size(), 1 + kCheckedComponentCount + 1);
        QCOMPARE(lines.size(), kCheckedVectorCount);
        const auto values = CheckableValues();
        // The sizes must agree before the loops, because they reach into the list of values by a
        // computed index.
        QCOMPARE(int(values.size()), lines.size() * kCheckedComponentCount);
        for (int r = 0; r < lines.size(); ++r) {
            const QStringList cells = lines[r].split(QLatin1Char('\t'));
            QCOMPARE(cells.size(), head.size());
            for (int c = 0; c < kCheckedComponentCount; ++c) {
                // The values lie row after row. With four components, row 2 and column 1 is the
                // value at index 9, so a change in the order of the list fails here as well.
                const CheckableValue& v = values[std::size_t(r * kCheckedComponentCount + c)];
                QLineEdit* entry = d->entry(QString::fromStdString(v.key));
                QVERIFY2(entry, v.key.c_str());
                // The expected name is put together from the table: the row's name, the column's
                // heading and the unit in the last cell. The heading index is one higher than the
                // column's, to step over the empty cell above the names.
                QCOMPARE(entry->accessibleName(), QStringLiteral("%1, %2 (%3)")
                                                      .arg(cells.first(), head[c + 1], cells.last()));
            }
        }
    }

    // The check dialog and its entries are reached with the keyboard and
    // named for screen readers.
    void checkDialogIsReachedByKeys() {
        pausedAtMoment(QStringLiteral("1"));
        SolutionCheckDialog* d = openCheck();
        QVERIFY(d);
        // One step of the Tab order, from r.x to r.y, is walked with a real key. For the other
        // entries it is enough that their focus policy accepts Tab.
        QLineEdit* first = d->entry(QStringLiteral("r.x"));
        first->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d->entry(QStringLiteral("r.y")));
        for (const CheckableValue& v : CheckableValues()) {
            QLineEdit* e = d->entry(QString::fromStdString(v.key));
            QVERIFY(!e->accessibleName().isEmpty());
            QVERIFY(e->focusPolicy() & Qt::TabFocus);
        }
    }

    // A variant that asks for a check opens paused at its moment, with only
    // the values asked (a key this program does not know is passed over).
    void variantAsksForCheck() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The clock must be seen running first; otherwise finding it stopped after the file is
        // opened would prove nothing.
        QVERIFY(form->isRunning());
        Variant v = tools->variants().current();
        // The variant keeps the field's text, not a number, so the leading space is part of it.
        // The coefficient read from it is checked as 7.0 below.
        v.text(VariantField::A1) = QStringLiteral(" 7");
        v.check = VariantCheckTexts{QStringLiteral("1,3"),
                                    {QStringLiteral("v.mod"), QStringLiteral("a.x"),
                                     QStringLiteral("w.later")}};
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("v.cmvariant"));
        QString fault;
        // Goes through a real file, so that the check is proved to survive both the writing and
        // the reading.
        QVERIFY(SaveVariantFile(path, v, fault));
        QVERIFY(tools->variants().open(path));
        QVERIFY(reports.isEmpty());
        QVERIFY(!form->isRunning());
        QCOMPARE(form->state().t, 1.3f);
        QCOMPARE(form->state().coefficients.a1, 7.0);
        SolutionCheckDialog* d = tools->solutionCheck();
        QVERIFY(d && d->isVisible());
        // The keys are gathered in the order of CheckableValues, not of the variant's own list,
        // and the expected list follows that order.
        QStringList asked;
        for (const CheckableValue& c : CheckableValues())
            if (d->asked(QString::fromStdString(c.key))) asked << QString::fromStdString(c.key);
        QCOMPARE(asked, (QStringList{QStringLiteral("v.mod"), QStringLiteral("a.x")}));
        // The check is the variant's: saved again, it is still there.
        QCOMPARE(tools->variants().current().check, v.check);
        // The values checked are those of the new coefficients at t1.
        QLineEdit* e = d->entry(QStringLiteral("a.x"));
        e->setFocus();
        QTest::keyClicks(e, QString::fromStdString(FormatLabelNumber(
                                                       programValue(QStringLiteral("a.x")), ","))
                                .trimmed());
        QCOMPARE(d->mark(QStringLiteral("a.x")), QStringLiteral("верно"));
        // Typing an answer must leave the motion itself alone.
        QCOMPARE(form->state().coefficients.a1, 7.0);
        // Opened again from the menu, the check still asks what the variant asks.
        d->close();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QVERIFY(openCheck());
        // The pointer from before the closing is used again, so the test relies on the tools
        // keeping one dialog and showing it anew.
        QVERIFY(d->asked(QStringLiteral("v.mod")) && !d->asked(QStringLiteral("v.x")));
        // Back at the program's start there is no check to keep.
        tools->variants().reset();
        // Closed and opened once more so that the dialog takes up the reset state. The value v.x
        // was not asked by the variant, so finding it asked shows that the restriction is gone.
        d->close();
        QVERIFY(openCheck());
        QVERIFY(d->asked(QStringLiteral("v.x")));
    }

    // Thirty variants and their key: each file opens through the window's own
    // opening, and the key's PDF page and CSV row list what the readouts show
    // for it at its t1.
    void classSetOfThirty() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTemporaryDir dir;
        // The name has letters beyond ASCII and a space, so the writing, the opening and the PDF
        // tool all have to cope with such a path.
        const QString target = dir.filePath(QStringLiteral("группа 7"));
        ClassSetDialog* d = openClassSet();
        QVERIFY(d);
        fillClassSet(d, 30, target);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("SetMake")), Qt::LeftButton);
        QVERIFY2(d->message().startsWith(QStringLiteral("Записано")), qPrintable(d->message()));
        // The set's folder is the only thing left in its parent, so no temporary folder stayed
        // behind.
        QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("группа 7")});
        QStringList want;
        for (int i = 1; i <= 30; ++i)
            want << QStringLiteral("вариант-%1.cmvariant").arg(i, 2, 10, QLatin1Char('0'));
        want << QStringLiteral("ответы.csv") << QStringLiteral("ответы.pdf");
        // Sorted like the listing it is compared with. The variants' names come before the answer
        // files and their numbers are padded to two digits, so variant i stays at index i - 1,
        // which the loop below uses.
        want.sort();
        QCOMPARE(Entries(target), want);

        QFile csvFile(QDir(target).filePath(QStringLiteral("ответы.csv")));
        QVERIFY(csvFile.open(QIODevice::ReadOnly));
        const QStringList csv = QString::fromUtf8(csvFile.readAll()).split(QLatin1Char('\n'),
                                                                           Qt::SkipEmptyParts);
        // One heading line and thirty variants, so csv[i] is the row of variant i without any
        // shift.
        QCOMPARE(csv.size(), 31);
        const QString pdf = QDir(target).filePath(QStringLiteral("ответы.pdf"));
        // Page 1 is the title page and variant i is on page i + 1. The title has to name the seed
        // and the ranges as they were typed.
        const QString title = PdfPageText(pdf, 1);
        QVERIFY2(title.contains(QStringLiteral("20270104")) &&
                     title.contains(QStringLiteral("a1: 1..9")) &&
                     title.contains(QStringLiteral("t1: 0,5..2,5")),
                 qPrintable(title));

        tools->showAnalysis();
        AnalysisWindow* analysis = tools->analysisWindow();
        QVERIFY(QTest::qWaitForWindowExposed(analysis));
        // Collects the different a1 texts met. The range 1..9 allows nine, and at least five must
        // turn up; as the seed is fixed, the outcome does not vary between runs.
        QSet<QString> a1s;
        for (int i = 1; i <= 30; ++i) {
            const QString file = QDir(target).filePath(want[i - 1]);
            QVERIFY(tools->variants().open(file));
            QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
            QVERIFY(!form->isRunning());
            a1s << form->fieldText(FieldId::A1);
            // Has to come after the variant is opened, so that the readouts belong to this variant
            // at its own t1.
            analysis->refreshNow();
            const QString page = PdfPageText(pdf, i + 1);
            QVERIFY2(page.contains(QStringLiteral("Вариант %1").arg(i)), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("a1 = %1").arg(form->fieldText(FieldId::A1).trimmed())));
            QVERIFY(page.contains(QStringLiteral("a2 = %1").arg(form->fieldText(FieldId::A2).trimmed())));
            const QStringList csvRow = csv[i].split(QLatin1Char(';'));
            // 46 cells in all. The moment t1 is at index 9, and the 36 values, nine rows of four,
            // fill indices 10 to 45.
            QCOMPARE(csvRow.size(), 2 + 7 + 1 + 36);
            // The state keeps the moment as a float, so the parsed number is narrowed in the same
            // way before the two are compared.
            QCOMPARE(form->state().t, float(ParseNumber(csvRow[9].toStdString(), ",")));
            const QStringList lines = page.split(QLatin1Char('\n'));
            for (int r = 0; r < 9; ++r) {
                const QString name = QString::fromUtf8(kRows[r]);
                QString line;
                // A value row is known by its name with a comma straight after it, which keeps
                // other lines that merely mention the name from matching.
                for (const QString& l : lines)
                    if (l.trimmed().startsWith(name + QLatin1Char(','))) line = l;
                QVERIFY2(!line.isEmpty(), qPrintable(name + "\n" + page));
                // Names and units take up differing numbers of words, so the values are counted
                // from the end of the line: with nine parts, the four columns are parts 5 to 8.
                const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                for (int c = 0; c < 4; ++c) {
                    const QString shown =
                        analysis->readout(name + QLatin1Char('/') + QString::fromUtf8(kColumns[c]))
                            .trimmed();
                    QCOMPARE(parts[parts.size() - 4 + c], shown);
                    // The CSV has no names to search for, so the place is computed: row 3 and
                    // column 3 is cell 10 + 12 + 3 = 25.
                    QCOMPARE(csvRow[10 + r * 4 + c], shown);
                }
            }
        }
        // The draws reach across the range.
        QVERIFY(a1s.size() >= 5);
    }

    // The same seed makes the same set again.
    void sameSeedSameFiles() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTemporaryDir dir;
        ClassSetDialog* d = openClassSet();
        QVERIFY(d);
        // Still empty means that no set has been made yet, so the first pass stores its bytes and
        // the second is compared with them.
        QByteArray first;
        for (const QString& name : {QStringLiteral("one"), QStringLiteral("two")}) {
            // All the entries are typed again in the same dialog, with only the folder changed, so
            // what the first run left in the dialog must not affect the second. The CSV is the
            // file compared.
            fillClassSet(d, 12, dir.filePath(name));
            QVERIFY2(d->make(), qPrintable(d->message()));
            QFile f(QDir(dir.filePath(name)).filePath(QStringLiteral("ответы.csv")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            if (first.isEmpty())
                first = bytes;
            else
                QCOMPARE(bytes, first);
        }
    }

    // A cancelled set leaves nothing, not even its temporary folder.
    void cancelLeavesNothing() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTemporaryDir dir;
        ClassSetDialog* d = openClassSet();
        QVERIFY(d);
        // A thousand variants keep the work going long enough for the timer to see it in progress
        // and cancel part way.
        fillClassSet(d, 1000, dir.filePath(QStringLiteral("set")));
        // Holds the progress at the moment of cancelling. While it is -1 the button has not been
        // clicked, and afterwards it keeps the timer from clicking again.
        int seenAt = -1;
        QTimer poll;
        // make() does not return until the set is written or given up, so the click has to come
        // from a timer that fires while make() is still running.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* progress = d->findChild<QProgressDialog*>(QStringLiteral("SetProgress"));
            // Waits for five finished steps, so that there is something on disk to clear away when
            // the cancel comes.
            if (!progress || progress->value() < 5 || seenAt >= 0) return;
            seenAt = progress->value();
            QVERIFY(!Entries(dir.path()).isEmpty()); // the work is under way beside the target
            auto* cancel = progress->findChild<QPushButton*>();
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        poll.start(1);
        QVERIFY(!d->make());
        poll.stop();
        // Proves that the cancel fell in the middle of the work: the timer did act, and the set
        // was not yet complete.
        QVERIFY(seenAt >= 5 && seenAt < 1000);
        QCOMPARE(d->message(), QStringLiteral("Набор не записан: отменено."));
        QCOMPARE(Entries(dir.path()), QStringList());
    }

    // A set that cannot be written says why and leaves nothing behind.
    void failingFolderLeavesNothing_data() {
        // The first column chooses what the test sets up to go wrong; the second is the part of
        // the dialog's message that must name that cause.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only folder") << "read-only" << "нет прав на запись";
        QTest::newRow("disk full half way") << "size limit" << "файл превысил допустимый размер";
        QTest::newRow("no such folder") << "missing" << "нет папки";
        QTest::newRow("target taken") << "taken" << "уже есть файл или папка";
    }
    // Prepares one obstacle for each row, calls make() and then compares the parent folder with
    // its state before the attempt.
    void failingFolderLeavesNothing() {
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        if (failure == "read-only" && geteuid() == 0) QSKIP("permission bits do not stop root");
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTemporaryDir dir;
        QString target = dir.filePath(QStringLiteral("set"));
        // Here the parent folder "no" does not exist, while in the "taken" row the target itself
        // is already there, as an empty folder.
        if (failure == "missing") target = dir.filePath(QStringLiteral("no/set"));
        if (failure == "taken") QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("set")));
        // Taken after the "taken" row has made its folder, so that folder counts as part of the
        // state to be kept.
        const QStringList before = Entries(dir.path());
        ClassSetDialog* d = openClassSet();
        QVERIFY(d);
        fillClassSet(d, 30, target);
        // Read in all the rows, so that the limit can be put back below without asking which
        // failure was chosen.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        if (failure == "size limit") {
            // Exceeding the size limit raises this signal, and by default it ends the process.
            // Ignored, it lets the write fail with an error that the program can report.
            std::signal(SIGXFSZ, SIG_IGN);
            // Only the soft limit is lowered. The hard one stays as it was, so the process may
            // raise its own limit again afterwards.
            rlimit small = saved;
            small.rlim_cur = 4096; // the variants fit, the PDF does not
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        // Reading and searching stay allowed, so the folder can be listed, but nothing can be
        // created in it. This is done last, just before make().
        if (failure == "read-only")
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        const bool made = d->make();
        // The limit and the permissions are put back before the first check. A failed check
        // returns at once, and would otherwise leave the limit on the tests that follow and a
        // folder that cannot be emptied.
        setrlimit(RLIMIT_FSIZE, &saved);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!made);
        QVERIFY2(d->message().startsWith(QStringLiteral("Набор не записан")) &&
                     d->message().contains(reason),
                 qPrintable(d->message()));
        QCOMPARE(Entries(dir.path()), before);
        // Comparing the parent shows only that the folder is still there; this shows that nothing
        // was put into it either.
        if (failure == "taken") QCOMPARE(Entries(target), QStringList());
    }

    // A range the fields could not hold is refused at the form, before
    // anything is written, and the entry at fault takes the keyboard.
    void badRangesAreRefusedAtTheForm_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("three characters") << "k2" << "1; 2,5" << "k2: «2,5» не помещается в две клетки поля";
        QTest::newRow("past two cells") << "a1" << "5..120" << "a1: конец диапазона «120» — не целое число от 0 до 99";
        QTest::newRow("b1 of zero") << "b1" << "0..4" << "b1: «0» — ноль, а закон движения делит на этот коэффициент";
        QTest::newRow("negative moment") << "t1" << "-1..1" << "t1: момент «-1» меньше нуля";
    }
    // Starts from a form that is right in the ranges it fills and spoils one entry, so that the
    // message can be matched word for word against that one fault.
    void badRangesAreRefusedAtTheForm() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, message);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTemporaryDir dir;
        ClassSetDialog* d = openClassSet();
        QVERIFY(d);
        fillClassSet(d, 3, dir.filePath(QStringLiteral("set")));
        typeInto(d->rangeEntry(key), text);
        // Return in the entry stands for pressing the button, so the refusal is tested along the
        // keyboard's path.
        QTest::keyClick(d->rangeEntry(key), Qt::Key_Return);
        QCOMPARE(d->message(), message);
        // Tried repeatedly, since the focus may arrive only after some events have been handled.
        QTRY_COMPARE(QApplication::focusWidget(), d->rangeEntry(key));
        QCOMPARE(Entries(dir.path()), QStringList());
    }

    // The teacher stores the check with the variant from its save dialog: a
    // moment that would not read is refused there, and the saved file opens
    // at its moment with the values ticked.
    void saveDialogStoresTheCheck() {
        // With native dialogs the file chooser would belong to the platform; Qt's own is made of
        // widgets, so its name field can be found and typed into.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("task.cmvariant"));
        // Records the steps taken and also serves as the state: empty means the details dialog is
        // new, one entry means that the bad moment has been tried.
        QStringList seen;
        QString refusal;
        int waited = 0;
        QTimer answer;
        // The dialogs are modal and hold up the key click that opens them, so a timer does the
        // user's part from within their event loops.
        connect(&answer, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Acts only on every fifth tick with a modal dialog up, about 100 ms at the 20 ms
            // interval, which gives the dialog time to settle between steps.
            if (!modal || ++waited < 5) return;
            waited = 0;
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                seen << QStringLiteral("file");
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name) return;
                name->setText(out);
                QTest::keyClick(name, Qt::Key_Return);
                return;
            }
            if (modal->objectName() != QLatin1String("VariantDetails")) return;
            auto* moment = modal->findChild<QLineEdit*>(QStringLiteral("VariantCheckMoment"));
            auto* fault = modal->findChild<QLabel*>(QStringLiteral("VariantCheckFault"));
            QPushButton* choose = nullptr;
            for (QPushButton* b : modal->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Выбрать файл…")) choose = b;
            // First visit: a moment that does not read under a comma locale is typed, and the
            // button is pressed to provoke the refusal.
            if (seen.isEmpty()) {
                seen << QStringLiteral("details");
                moment->setFocus();
                QTest::keyClicks(moment, QStringLiteral("2.5")); // a point under a comma locale
                QTest::mouseClick(choose, Qt::LeftButton);
                return;
            }
            // Second visit: the same dialog must still be open with its fault showing. The text is
            // kept before the correction, since a later step may clear it.
            if (seen.size() == 1) {
                seen << QStringLiteral("refused");
                refusal = fault->isVisible() ? fault->text() : QString();
                QTest::keyClick(moment, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(moment, QStringLiteral("2,5"));
                // Tick the first value, the point's x, with the keyboard.
                auto* asked = modal->findChild<QListWidget*>(QStringLiteral("VariantCheckValues"));
                asked->setFocus();
                asked->setCurrentRow(0);
                QTest::keyClick(asked, Qt::Key_Space);
                QTest::mouseClick(choose, Qt::LeftButton);
            }
        });
        answer.start(20);
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(QFile::exists(out));
        answer.stop();
        // The exact sequence proves that the file dialog came only after the moment had been
        // corrected, and that each step happened once.
        QCOMPARE(seen, (QStringList{"details", "refused", "file"}));
        QCOMPARE(refusal, QStringLiteral("Момент проверки должен быть конечным неотрицательным "
                                         "числом секунд: «2.5»"));
        Variant saved;
        QString fault;
        QVERIFY(LoadVariantFile(out, saved, fault));
        QVERIFY(saved.check);
        QCOMPARE(saved.check->moment, QStringLiteral("2,5"));
        // Only r.x was ticked by the test. The eight magnitudes beside it were ticked already when
        // the dialog opened, and r.mod is not among them.
        QCOMPARE(saved.check->values,
                 (QStringList{"r.x", "vr.mod", "ve.mod", "v.mod", "ar_t.mod", "ar_n.mod", "ae.mod",
                              "ac.mod", "a.mod"}));
        // The check is cleared first, so that what is seen afterwards can only have come from the
        // file.
        tools->variants().reset();
        QVERIFY(!tools->variants().current().check);
        QVERIFY(tools->variants().open(out));
        QCOMPARE(form->state().t, 2.5f);
        QVERIFY(tools->solutionCheck()->asked(QStringLiteral("r.x")));
        QVERIFY(!tools->solutionCheck()->asked(QStringLiteral("r.y")));
        QVERIFY(reports.isEmpty());
    }

    // Every control of the class set is reached with Tab and named.
    void classSetIsReachedByKeys() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ClassSetDialog* d = openClassSet();
        QVERIFY(d);
        // The controls that Tab has to reach, 14 with the ranges added below. Their order in the
        // list does not matter, since they are looked up in a set.
        QList<QWidget*> want{d->countBox(), d->seedEntry(), d->askedList(), d->folderEntry(),
                             d->findChild<QPushButton*>(QStringLiteral("SetMake")),
                             d->findChild<QPushButton*>(QStringLiteral("SetBrowse"))};
        for (const char* key : {"a1", "k1", "b1", "fi0", "a2", "k2", "b2", "t1"})
            want << d->rangeEntry(QString::fromLatin1(key));
        d->countBox()->setFocus();
        QSet<QWidget*> reached;
        // Forty steps for 14 controls leave room for others on the way and for going round past
        // the end, so the starting point makes no difference.
        for (int i = 0; i < 40; ++i) {
            QWidget* w = QApplication::focusWidget();
            // A control may pass the keyboard on to a widget inside it, and focus on such a child
            // counts as reaching the control.
            for (QWidget* c : want)
                if (w == c || c->isAncestorOf(w)) reached << c;
            QTest::keyClick(w, Qt::Key_Tab);
        }
        for (QWidget* c : want) {
            QVERIFY2(reached.contains(c), qPrintable(c->objectName()));
            // Push buttons are excused, because their caption already serves as their name for a
            // screen reader.
            if (!qobject_cast<QPushButton*>(c))
                QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
        }
    }
};

// Creates the application and runs the private slots as tests. The include below it brings in the
// meta-object code that Q_OBJECT needs when the class is defined in a source file.
QTEST_MAIN(TestTeaching)
#include "test_teaching.moc"
