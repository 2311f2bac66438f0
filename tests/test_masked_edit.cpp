// The two-cell fields in the real window, driven the ways a user, a screen
// reader or an input method reaches them. After every step the box shows its
// cells and the frame computes with exactly what the box shows: no key
// binding, accessibility call, input method, middle-click, drag or menu entry
// of the line edit underneath can make them differ.

#include "model/number_parser.h"
#include "tests/support/window_fixture.h"
#include "window/error_report.h"
#include "window/form1.h"
#include "window/masked_edit.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

using namespace cm;

namespace {

QString FromU32(const std::u32string& s) {
    return QString::fromUcs4(s.data(), qsizetype(s.size()));
}

} // namespace

// Keeps one window for the whole run: initTestCase prepares it, init resets two fields and the
// clipboard, and cleanupTestCase destroys it. The tests change a field in their own way and hand
// it to checkField, which compares the box, its cells and a freshly run frame.
class TestMaskedEdit : public cm::test::WindowSuite {
    Q_OBJECT

    MaskedEdit* field(const QString& name) const {
        return form->client()->findChild<MaskedEdit*>(name);
    }

    // What the frame takes from the field: the stored a1 or the beta it hands
    // on, or, quoted, the text its conversion error names.
    QString frameReads(MaskedEdit* f) {
        // Running the frame by a direct call lets its ConversionError reach this catch. Two blank
        // cells show as "__" but come back here as two quoted spaces.
        try {
            form->Timer2Timer();
        } catch (const ConversionError& e) {
            return "'" + QString::fromStdString(e.text()) + "'";
        }
        // A field other than MaskEdit1 is answered with beta, which the rows use for Edit3; a
        // third field would be compared with the wrong number.
        if (f == form->MaskEdit1) return QString::number(form->state().coefficients.a1);
        // QString::number prints six significant digits by default, so a beta typed as ",2" comes
        // out as 0.2 despite its binary rounding.
        return QString::number(double(form->pointParameters().beta));
    }

    // The box shows `shown`, which is what its cells hold, and the frame reads
    // `value` from it.
    void checkField(MaskedEdit* f, const QString& shown, const QString& value,
                    const QString& where) {
        const QByteArray at = where.toUtf8();
        // A failed check returns from this helper only, not from the test that called it, so a
        // caller that goes on to further steps has to ask currentTestFailed itself.
        QVERIFY2(f->text() == shown, at + ": shows '" + f->text().toUtf8() + "'");
        QVERIFY2(FromU32(f->cells().display()) == shown,
                 at + ": cells hold '" + FromU32(f->cells().display()).toUtf8() + "'");
        const QString read = frameReads(f);
        QVERIFY2(read == value, at + ": the frame reads " + read.toUtf8());
    }

    // Opens the field's context menu and clicks the entry named `entry`.
    void chooseFromMenu(MaskedEdit* f, const QString& entry) {
        // The click is queued before the menu opens and its result is checked as soon as sendEvent
        // returns. This relies on the menu running its own event loop while it is open, which also
        // keeps the locals captured by reference alive.
        bool clicked = false;
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* a : menu->actions()) {
                // A disabled entry counts as missing, so a choice also proves that the entry was
                // available at that moment.
                if (a->text() == entry && a->isEnabled()) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                    clicked = true;
                }
            }
            // With nothing clicked the menu would stay open and sendEvent would not return, so it
            // is closed here and the failure is reported below.
            if (!clicked) menu->close();
        });
        const QPoint at(2, f->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, f->mapToGlobal(at));
        QApplication::sendEvent(f, &event);
        QVERIFY2(clicked, qPrintable("no enabled menu entry " + entry));
    }

    void sendInputMethod(MaskedEdit* f, const QString& preedit, const QString& commit, int from = 0,
                         int length = 0) {
        // The replacement start is counted from the cursor, not from the start of the text: from =
        // -1 with length 1 covers the cell just left of the caret.
        QList<QInputMethodEvent::Attribute> attributes;
        if (!preedit.isEmpty())
            attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0,
                                                       int(preedit.size()), QTextCharFormat());
        QInputMethodEvent event(preedit, attributes);
        event.setCommitString(commit, from, length);
        QApplication::sendEvent(f, &event);
    }

  private slots:
    void initTestCase() {
        // A steady caret, so two pictures of a box differ only where it does.
        QApplication::setCursorFlashTime(0);
        startWindow();
        QCOMPARE(form->separator(), std::string(",")); // the layout's ",2" reads as 0.2
        // The tests run the frame themselves, right after each step.
        form->Timer1->stop();
        // With both timers stopped, a frame runs only when frameReads calls it, so no tick can
        // slip in between a step and its check.
        form->Timer2->stop();
        form->errorReport().setPresenter([](const QString&, const QString&) {});
        showWindow();
        form->activateWindow();
        // A widget has keyboard focus only in the active window, so the hasFocus waits in the
        // tests depend on this.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    // Runs before each test function and each data row, so every one starts from "_4", ",2" and a
    // clipboard holding 9. The undo rows also need setLayoutText to leave nothing from an earlier
    // row to undo. MaskEdit2 is not reset; the drag test relies on it still holding its layout
    // text.
    void init() {
        form->MaskEdit1->setLayoutText(QStringLiteral(" 4"));
        form->Edit3->setLayoutText(QStringLiteral(",2"));
        QApplication::clipboard()->setText(QStringLiteral("9"));
    }
    void cleanupTestCase() { form.reset(); }

    // Each step is "keys|shown|value": the keys as QKeySequence writes them
    // (several separated by commas), then what the box shows and what the
    // frame reads; a quoted value is the text its error names.
    void keys_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("steps");
        const auto row = [](const char* title, const char* name, QStringList steps) {
            QTest::newRow(title) << QString::fromLatin1(name) << steps;
        };
        // The 7 lands in the first cell, so Ctrl+U must also bring the caret back from the end.
        row("Ctrl+U blanks both cells", "MaskEdit1", {"End|_4|4", "Ctrl+U|__|'  '", "7|7_|7"});
        row("Ctrl+K blanks to the end", "MaskEdit1",
            {"1|14|14", "Ctrl+K|1_|1", "Home, Ctrl+K|__|'  '"});
        // The 2 goes into the second cell: Ctrl+D blanks in place and does not move the caret.
        row("Ctrl+D blanks the cell at the caret", "MaskEdit1",
            {"Ctrl+D|_4|4", "Right, Ctrl+D|__|'  '", "2|_2|2"});
        row("word deletes blank to either end", "MaskEdit1",
            {"1|14|14", "Ctrl+Backspace|_4|4", "Ctrl+Del|__|'  '"});
        // After 12 the caret is at the end and Shift+Left selects the 2. Only that selection is
        // blanked; a word delete that ignored it would take the 1 as well.
        row("word delete over a selection", "MaskEdit1",
            {"1, 2|12|12", "Shift+Left, Ctrl+Backspace|1_|1"});
        // The third Ctrl+Z and the second Ctrl+Y find nothing left to undo or redo and must leave
        // the box as it is.
        row("undo and redo", "MaskEdit1",
            {"1|14|14", "2|12|12", "Ctrl+Z|14|14", "Ctrl+Z|_4|4", "Ctrl+Z|_4|4",
             "Ctrl+Shift+Z|14|14", "Ctrl+Y|12|12", "Ctrl+Y|12|12"});
        // Undo restores the caret along with the cells: the 5 replaces the blank first cell and
        // gives 54.
        row("undo brings back what Ctrl+U blanked", "MaskEdit1",
            {"Ctrl+U|__|'  '", "Ctrl+Z|_4|4", "5|54|54"});
        row("a new edit drops what could be redone", "MaskEdit1",
            {"1|14|14", "Ctrl+Z|_4|4", "End, Backspace|__|'  '", "Ctrl+Shift+Z|__|'  '"});
        row("select all, then type", "MaskEdit1",
            {"Ctrl+A, 7|7_|7", "8|78|78", "Ctrl+A, Backspace|__|'  '"});
        row("Insert changes nothing, typing replaces", "MaskEdit1",
            {"Ins|_4|4", "7|74|74", "Ins, 9|79|79"});
        // Space is refused as a typed key although a blank cell is read as a space.
        row("refused keys", "MaskEdit1",
            {"A|_4|4", "-|_4|4", "Space|_4|4", "Ctrl+H, Ctrl+W, Ctrl+B, Ctrl+F|_4|4"});
        row("Backspace and Delete keep the other cell", "MaskEdit1",
            {"1|14|14", "Del|1_|1", "Backspace|__|'  '"});
        // The cut replaces the clipboard's 9 with 94, so Ctrl+V then fills both cells. The second
        // Ctrl+V starts with the caret past the last cell and changes nothing.
        row("paste and cut", "MaskEdit1",
            {"Shift+Ins|94|94", "Home, Shift+End, Shift+Del|__|'  '", "Ctrl+V|94|94",
             "Ctrl+V|94|94"});
        // A comma beside a blank cell reads as 0, whereas two blank cells are a conversion error.
        row("the comma of the layout", "Edit3",
            {"Ctrl+U|__|'  '", "Ctrl+Z|,2|0.2", "Ctrl+D|_2|2", "Ctrl+Z|,2|0.2",
             "End, Backspace|,_|0", "5|,5|0.5"});
    }
    void keys() {
        QFETCH(QString, name);
        QFETCH(QStringList, steps);
        MaskedEdit* f = field(name);
        QVERIFY(f);
        f->setFocus();
        QTRY_VERIFY(f->hasFocus());
        for (const QString& step : steps) {
            const QStringList parts = step.split(QLatin1Char('|'));
            QCOMPARE(parts.size(), 3);
            // A QKeySequence holds at most four key combinations, so a longer run of keys has to
            // be split over several steps.
            const QKeySequence keys = QKeySequence::fromString(parts[0]);
            // An empty sequence would press nothing and merely check the previous state again.
            QVERIFY2(!keys.isEmpty(), qPrintable(parts[0]));
            for (int i = 0; i < keys.count(); ++i)
                QTest::keyClick(f, keys[i].key(), keys[i].keyboardModifiers());
            checkField(f, parts[1], parts[2], "after " + parts[0]);
            // Each step builds on the one before, so going on after a failure would only report
            // its consequences.
            if (QTest::currentTestFailed()) return;
        }
    }

    // A screen reader or an automation tool sets the text through the
    // accessibility interface; code may call the line edit's own setters.
    void outsideSetters_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("value");
        const auto row = [](const char* call, int from, int to, const char* text, const char* shown,
                            const char* value) {
            QTest::addRow("%s(%d,%d,'%s')", call, from, to, text)
                << QString::fromLatin1(call) << from << to << QString::fromLatin1(text)
                << QString::fromLatin1(shown) << QString::fromLatin1(value);
        };
        // Characters map to cells by position. In "x5" the x uses up the first cell and leaves it
        // blank, giving "_5"; in "123" the 3 has no cell and is dropped.
        row("setText", 0, 0, "7", "7_", "7");
        row("setText", 0, 0, "35", "35", "35");
        row("setText", 0, 0, "x5", "_5", "5");
        row("setText", 0, 0, "123", "12", "12");
        row("setText", 0, 0, "", "__", "'  '");
        // Inserting overwrites instead of shifting: 7 at position 1 replaces the 4, and at
        // position 2, past the last cell, it is lost.
        row("insertText", 0, 0, "7", "74", "74");
        row("insertText", 1, 0, "7", "_7", "7");
        row("insertText", 2, 0, "7", "_4", "4");
        row("deleteText", 1, 2, "", "__", "'  '");
        row("deleteText", 0, 1, "", "_4", "4");
        row("replaceText", 0, 2, "58", "58", "58");
        // The range is blanked even though its replacement is refused, so the 4 does not survive.
        row("replaceText", 1, 2, "x", "__", "'  '");
        row("QLineEdit::insert", 0, 0, "7", "74", "74");
        row("QLineEdit::clear", 0, 0, "", "__", "'  '");
    }
    void outsideSetters() {
        QFETCH(QString, call);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, value);
        MaskedEdit* f = form->MaskEdit1;
        // Calling through the base pointer picks QLineEdit's own insert and clear, which are not
        // virtual, even if MaskedEdit declares functions of the same name.
        QLineEdit* line = f;
        // QLineEdit::insert takes no position and works at the caret, so the caret has to be
        // placed beforehand.
        line->setCursorPosition(from);
        // Qt's accessibility cache owns the interface; it must not be deleted here.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(f);
        QVERIFY(iface && iface->editableTextInterface() && iface->textInterface());
        // There is no value interface to set a number through; text is all.
        QVERIFY(!iface->valueInterface());
        QAccessibleEditableTextInterface* edit = iface->editableTextInterface();
        if (call == "setText") {
            iface->setText(QAccessible::Value, text);
        } else if (call == "insertText") {
            edit->insertText(from, text);
        } else if (call == "deleteText") {
            edit->deleteText(from, to);
        } else if (call == "replaceText") {
            edit->replaceText(from, to, text);
        } else if (call == "QLineEdit::insert") {
            line->insert(text);
        } else {
            line->clear();
        }
        checkField(f, shown, value, call);
        // What the screen reader reads back is what is shown.
        QCOMPARE(iface->text(QAccessible::Value), shown);
        QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()), shown);
    }

    void inputMethod() {
        MaskedEdit* f = form->MaskEdit1;
        f->setFocus();
        QTRY_VERIFY(f->hasFocus());
        QCOMPARE(f->inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhDigitsOnly,
                 int(Qt::ImhDigitsOnly));
        // Composing text is not shown, not even for a moment.
        const QImage before = f->grab().toImage();
        sendInputMethod(f, QStringLiteral("5"), QString());
        // A line edit draws composing text without making it part of text(), so checkField alone
        // would not notice it; hence the comparison of pictures.
        QCOMPARE(f->grab().toImage(), before);
        checkField(f, "_4", "4", "preedit");
        sendInputMethod(f, QString(), QStringLiteral("7"));
        checkField(f, "74", "74", "commit 7");
        sendInputMethod(f, QString(), QStringLiteral("x"));
        // The refused x must also leave the caret after the first cell, because the next
        // replacement counts back from there to reach the 7.
        checkField(f, "74", "74", "commit x");
        // The input method replaces the digit before the caret.
        sendInputMethod(f, QString(), QStringLiteral("3"), -1, 1);
        checkField(f, "34", "34", "commit 3 over the 7");
        // Removes it without a commit.
        sendInputMethod(f, QString(), QString(), -1, 1);
        checkField(f, "_4", "4", "removal");
    }

    void middleClickPastesTheSelection() {
        QClipboard* clip = QApplication::clipboard();
        // Fails on platforms without a separate mouse selection, so this test needs one that has
        // it, such as X11.
        QVERIFY(clip->supportsSelection());
        clip->setText(QStringLiteral("56"), QClipboard::Selection);
        QTRY_COMPARE(clip->text(QClipboard::Selection), QStringLiteral("56"));
        MaskedEdit* f = form->MaskEdit1;
        // At the far end no cell is left.
        QTest::mouseClick(f, Qt::MiddleButton, {}, QPoint(f->width() - 2, f->height() / 2));
        checkField(f, "_4", "4", "middle-click at the end");
        // The click places the caret before pasting: near the left edge both cells lie ahead of
        // it, and 56 replaces the blank and the 4.
        QTest::mouseClick(f, Qt::MiddleButton, {}, QPoint(2, f->height() / 2));
        checkField(f, "56", "56", "middle-click at the start");
    }

    void draggingTheSelectionMovesNothing() {
        MaskedEdit* f = form->MaskEdit1;
        MaskedEdit* other = form->MaskEdit2;
        // With everything selected, the press in the middle can land on selected text, which is
        // where a line edit would start a drag.
        f->selectAll();
        QTest::mousePress(f, Qt::LeftButton, {}, f->rect().center());
        // All the mouse events are sent to f, so the other field's centre is expressed in f's
        // coordinates, outside its rectangle.
        const QPoint target = f->mapFromGlobal(other->mapToGlobal(other->rect().center()));
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(f, f->rect().center() + (target - f->rect().center()) * step / 10);
        QTest::mouseRelease(f, Qt::LeftButton, {}, target);
        checkField(f, "_4", "4", "after the drag");
        QCOMPARE(other->text(), QStringLiteral("_2"));
        // A blank cell is an underscore in the box but a space in the text the program gets.
        QCOMPARE(other->programText(), QStringLiteral(" 2"));
    }

    void droppedTextFillsCells() {
        MaskedEdit* f = form->MaskEdit1;
        // The drag and drop events keep only a pointer to this object, so it has to outlive both
        // of them.
        QMimeData mime;
        mime.setText(QStringLiteral("3x"));
        const QPoint at(2, f->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(f, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(f, &drop);
        // The dropped x blanks the cell it falls on, so the 4 is gone; the same x committed by an
        // input method leaves its cell alone.
        checkField(f, "3_", "3", "after the drop");
    }

    void contextMenu() {
        MaskedEdit* f = form->MaskEdit1;
        f->selectAll();
        // Entries are found by their exact label, so these strings must match the menu's Russian
        // texts. Each choice starts from the state the previous one left.
        chooseFromMenu(f, QStringLiteral("Удалить"));
        checkField(f, "__", "'  '", "Удалить");
        chooseFromMenu(f, QStringLiteral("Отменить"));
        checkField(f, "_4", "4", "Отменить");
        chooseFromMenu(f, QStringLiteral("Повторить"));
        checkField(f, "__", "'  '", "Повторить");
        chooseFromMenu(f, QStringLiteral("Вставить"));
        checkField(f, "9_", "9", "Вставить");
        f->selectAll();
        chooseFromMenu(f, QStringLiteral("Вырезать"));
        checkField(f, "__", "'  '", "Вырезать");
        // Cutting copies what the box shows, so the blank cell reaches the clipboard as an
        // underscore, not as a space.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("9_"));
    }
};

QTEST_MAIN(TestMaskedEdit)
#include "test_masked_edit.moc"
