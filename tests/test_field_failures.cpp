// Typing into the fields of the real window while what they hold does not
// read as a number: every key reaches the field, the field is marked at once,
// and the report (the real modal box) waits until the typing pauses for 1.5 s
// or the keyboard leaves the field; one report for each field that fails.
//
// Keys go to the window, which hands them to the widget that has the
// keyboard, as the user's keys do: while a modal box is up they are refused,
// so a report that opened mid-typing shows as a field missing keys.

#include "render/scene_surface.h"
#include "tests/support/window_fixture.h"
#include "window/error_report.h"
#include "window/field_mark.h"
#include "window/form1.h"
#include "window/masked_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

using namespace cm;

namespace {

constexpr int kKeyGapMs = 150; // a brisk typist; well inside the quiet time
constexpr int kQuietMs = ErrorReport::kTypingQuietMs;
const QColor kMarkRed(208, 0, 0);

QString Message(const QString& text) {
    return QLatin1Char('\'') + text + QStringLiteral("' is not a valid floating point value.");
}

} // namespace

class TestFieldFailures : public cm::test::WindowSuite {
    Q_OBJECT
    QTimer user;
    struct Shown {
        QString text;
        qint64 at; // ms on `clock`
        QWidget* keyboardBefore;
    };
    QList<Shown> shown;
    QElapsedTimer clock;
    qint64 lastKeyAt = 0;
    // The report boxes as they were while up: their label's text, its format,
    // and where the layout puts the opening quote, the words after the quoted
    // text and the last word.
    struct Box {
        QString text;
        Qt::TextFormat format;
        qreal quoteX, wordsX, endX;
    };
    QList<Box> boxes;
    void seeBox(QMessageBox* box) {
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!label || (!boxes.isEmpty() && boxes.last().text == label->text())) return;
        // Laid out with the direction taken from the text itself, as a
        // reader of the text that knows no widget's direction would.
        QTextLayout layout(label->text(), label->font());
        QTextOption option;
        option.setTextDirection(Qt::LayoutDirectionAuto);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(100000);
        layout.endLayout();
        const QString text = label->text();
        const int quote = int(text.indexOf(QLatin1Char('\'')));
        const int words = int(text.lastIndexOf(QStringLiteral("' is not")));
        boxes << Box{text, label->textFormat(), line.cursorToX(quote), line.cursorToX(words + 2),
                     line.cursorToX(int(text.size()) - 2)};
    }

    QLineEdit* field(const QString& name) {
        auto* f = form->client()->findChild<QLineEdit*>(name);
        if (!f) qFatal("no field %s", qPrintable(name));
        return f;
    }
    // Keys as the user types them, one every kKeyGapMs. "^A" is Ctrl+A, "\b"
    // Backspace, "\t" Tab. Like the user's, each goes to the window that has
    // the keyboard (none: it is lost) and comes through the event loop, also
    // the loop of an open box; so a box that took the keyboard takes the key.
    struct Key {
        QString key;
        qint64 due;
    };
    QList<Key> keysToSend;
    void sendKey(const QString& k) {
        lastKeyAt = clock.elapsed();
        QWindow* w = QGuiApplication::focusWindow();
        if (!w) return;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
        if (k.size() == 2 && k.at(0) == QLatin1Char('^')) {
            key = Qt::Key(Qt::Key_A + (k.at(1).toLatin1() - 'A'));
            mods = Qt::ControlModifier;
            text = QChar(k.at(1).unicode() - 'A' + 1);
        } else if (k == QLatin1String("\b")) {
            key = Qt::Key_Backspace;
            text = k;
        } else if (k == QLatin1String("\t")) {
            key = Qt::Key_Tab;
            text = k;
        } else {
            // For printable ASCII the key code is the character's (letters
            // upper case).
            key = Qt::Key(k.at(0).toUpper().unicode());
            text = k;
        }
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, mods, text));
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
    }
    void type(const QString& keys) {
        qint64 due = clock.elapsed();
        for (qsizetype i = 0; i < keys.size(); ++i, due += kKeyGapMs) {
            const qsizetype n = keys.at(i) == QLatin1Char('^') ? 2 : 1;
            keysToSend << Key{keys.mid(i, n), due};
            i += n - 1;
        }
        QVERIFY(QTest::qWaitFor([this] { return keysToSend.isEmpty(); }, 20000));
        QTest::qWait(kKeyGapMs);
    }
    // Under a bare X server no window manager hands the keyboard back to the
    // window once a box has closed; this does what one would.
    void backToTheWindow() {
        QTRY_VERIFY(!form->errorReport().isOpen());
        if (!form->isActiveWindow()) {
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
        }
    }
    void clickInto(QLineEdit* f) {
        backToTheWindow();
        QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(f->width() / 2, f->height() / 2));
        QTRY_VERIFY(f->hasFocus());
    }
    void clickTheScene() {
        SceneSurface* s = form->sceneSurface();
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() / 2, s->height() / 2));
    }
    // The field as it is on the screen.
    QImage onScreen(const QWidget* w) {
        const QPoint g = w->mapToGlobal(QPoint(0, 0));
        return form->screen()->grabWindow(0, g.x(), g.y(), w->width(), w->height()).toImage();
    }
    bool framedInRed(const QWidget* w) {
        const QImage img = onScreen(w);
        const int x = img.width() / 2, y = img.height() / 2;
        return img.pixelColor(x, 0) == kMarkRed &&
               img.pixelColor(x, img.height() - 1) == kMarkRed &&
               img.pixelColor(0, y) == kMarkRed && img.pixelColor(img.width() - 1, y) == kMarkRed;
    }
    bool anyRed(const QWidget* w) {
        const QImage img = onScreen(w);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == kMarkRed) return true;
        return false;
    }
    void verifyMarked(QLineEdit* f, const QString& message) {
        QVERIFY(IsFieldMarked(f));
        QCOMPARE(f->toolTip(), message);
        QCOMPARE(f->accessibleDescription(), message);
        QTRY_VERIFY(framedInRed(f));
    }
    void verifyNotMarked(QLineEdit* f) {
        QVERIFY(!IsFieldMarked(f));
        QCOMPARE(f->toolTip(), QString());
        QCOMPARE(f->accessibleDescription(), QString());
        QTRY_VERIFY(!anyRed(f));
    }
    bool runGoesOn() {
        const float t = form->state().t;
        const long long frames = form->framesPresented();
        return QTest::qWaitFor(
            [&] { return form->state().t > t && form->framesPresented() > frames; }, 5000);
    }

  private slots:
    void init() {
        shown.clear();
        clock.start();
        startWindow();
        // The real box, noted as it opens. The user closes it once it has been
        // up for half a second, and types the keys when they are due.
        connect(&form->errorReport(), &ErrorReport::reportOpened, this,
                [this](const QString& text) {
                    shown << Shown{text, clock.elapsed(), QApplication::focusWidget()};
                });
        keysToSend.clear();
        boxes.clear();
        user.setInterval(10);
        connect(&user, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box) seeBox(box);
            if (box && clock.elapsed() - shown.last().at >= 500)
                box->button(QMessageBox::Ok)->click();
            if (!keysToSend.isEmpty() && clock.elapsed() >= keysToSend.first().due)
                sendKey(keysToSend.takeFirst().key);
        });
        user.start();
        showWindow();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_VERIFY(form->framesPresented() > 0 && form->clockTicks() > 0);
    }
    void cleanup() {
        user.stop();
        disconnect(&user, nullptr, this, nullptr);
        form.reset();
    }

    // Clearing a field or starting with a sign makes it unreadable for a
    // moment; the keys after it must still land in the field.
    void typingKeepsEveryKey_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("unreadableAfter"); // characters of `keys` typed when it fails
        QTest::addColumn<bool>("framesFail");     // else the clock tick fails first
        QTest::newRow("run length cleared and retyped") << "Edit5"
                                                        << "^A\b350"
                                                        << "350" << 3 << false;
        QTest::newRow("time step with a sign first") << "MaskEdit4"
                                                     << "^A+0,05"
                                                     << "+0,05" << 3 << true;
        QTest::newRow("pivot cleared, then a sign") << "Edit6"
                                                    << "^A\b-1,5"
                                                    << "-1,5" << 4 << true;
        QTest::newRow("masked coefficient cleared") << "MaskEdit3"
                                                    << "^A\b3"
                                                    << "3_" << 3 << true;
    }
    void typingKeepsEveryKey() {
        QFETCH(QString, name);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QFETCH(int, unreadableAfter);
        QFETCH(bool, framesFail);
        QLineEdit* f = field(name);
        clickInto(f);
        type(keys.left(unreadableAfter));
        // Unreadable now: the field is marked, the picture or the clock stops.
        QVERIFY(IsFieldMarked(f));
        QTRY_VERIFY(framedInRed(f));
        const float t = form->state().t;
        const long long frames = form->framesPresented();
        const QStringList labels{form->Label15->text(), form->Label16->text(),
                                 form->Label19->text()};
        QTest::qWait(100);
        if (framesFail)
            QCOMPARE(form->framesPresented(), frames);
        else
            QCOMPARE(form->state().t, t);
        QCOMPARE((QStringList{form->Label15->text(), form->Label16->text(), form->Label19->text()}),
                 labels);
        type(keys.mid(unreadableAfter));
        QCOMPARE(f->text(), expected);
        QVERIFY(f->hasFocus());
        QVERIFY(runGoesOn());
        verifyNotMarked(f);
        // The failure read well before the quiet time was up: never reported.
        QTest::qWait(kQuietMs + 300);
        QCOMPARE(shown.size(), 0);
        QCOMPARE(f->text(), expected);
    }

    void reportComesWhenTheTypingPauses() {
        QLineEdit* f = field("Edit6");
        clickInto(f);
        type("^A1x");
        const QString message = Message("1x");
        verifyMarked(f, message);
        const long long frames = form->framesPresented();
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, kQuietMs + 2000);
        QCOMPARE(shown[0].text, message);
        const qint64 after = shown[0].at - lastKeyAt;
        QVERIFY2(after >= kQuietMs - 50 && after < kQuietMs + 600,
                 qPrintable(QString::number(after)));
        QCOMPARE(shown[0].keyboardBefore, f);
        QCOMPARE(form->framesPresented(), frames); // no frame got through meanwhile
        // Closed, the field still fails: it keeps the mark and the keyboard,
        // and is not reported again.
        backToTheWindow();
        QTRY_VERIFY(f->hasFocus());
        verifyMarked(f, message);
        // Typing on changes the message the mark carries, and no report.
        type("y");
        verifyMarked(f, Message("1xy"));
        type("\b\b");
        QCOMPARE(f->text(), QStringLiteral("1"));
        QVERIFY(runGoesOn());
        verifyNotMarked(f);
        QTest::qWait(kQuietMs + 300);
        QCOMPARE(shown.size(), 1);
    }

    void reportComesOnLeavingTheField_data() {
        QTest::addColumn<QString>("leaveBy");
        QTest::newRow("Tab") << "tab";
        QTest::newRow("click on the scene") << "scene";
        QTest::newRow("click into another field") << "field";
    }
    void reportComesOnLeavingTheField() {
        QFETCH(QString, leaveBy);
        QLineEdit* f = field("MaskEdit8"); // b2
        clickInto(f);
        type("^A\b");
        QCOMPARE(f->text(), QStringLiteral("__"));
        verifyMarked(f, Message("  "));
        QCOMPARE(shown.size(), 0);
        const qint64 left = clock.elapsed();
        if (leaveBy == "tab")
            type("\t");
        else if (leaveBy == "scene")
            clickTheScene();
        else
            clickInto(field("Edit1"));
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 1000);
        QVERIFY2(shown[0].at - left < 500, qPrintable(QString::number(shown[0].at - left)));
        QCOMPARE(shown[0].text, Message("  "));
        QVERIFY(!f->hasFocus());
        QTRY_VERIFY(!form->errorReport().isOpen());
        QTest::qWait(500);
        QCOMPARE(shown.size(), 1);
        verifyMarked(f, Message("  "));
    }

    // One report for each step and field that fails, whatever the message: a
    // step of the table types into a field, then clicks the scene so the
    // report need not wait.
    void oneReportPerFailingField_data() {
        QTest::addColumn<QStringList>("steps");  // "field:keys"
        QTest::addColumn<QList<int>>("reports"); // shown after each step
        QTest::addColumn<QString>("last");
        QTest::newRow("b1 blank, b2 blank, b1 fixed: b2 is a new error")
            << QStringList{"MaskEdit3:^A\b", "MaskEdit8:^A\b", "MaskEdit3:^A1"}
            << QList<int>{1, 1, 2} << Message("  ");
        QTest::newRow("b1 blank once more after b2 was reported")
            << QStringList{"MaskEdit3:^A\b", "MaskEdit8:^A\b", "MaskEdit3:^A1", "MaskEdit3:^A\b"}
            << QList<int>{1, 1, 2, 3} << Message("  ");
        QTest::newRow("one field, a new text: the same error")
            << QStringList{"Edit6:^A-", "Edit6:x", "Edit6:\b\b"} << QList<int>{1, 1, 1}
            << Message("-");
        QTest::newRow("same field after it read well")
            << QStringList{"Edit6:^A-", "Edit6:1", "Edit6:x"} << QList<int>{1, 1, 2}
            << Message("-1x");
        QTest::newRow("run length and a coefficient: two steps")
            << QStringList{"Edit5:^A\b", "MaskEdit5:^A\b"} << QList<int>{1, 2} << Message("  ");
    }
    void oneReportPerFailingField() {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, reports);
        QFETCH(QString, last);
        for (int i = 0; i < steps.size(); ++i) {
            const QString name = steps[i].section(QLatin1Char(':'), 0, 0);
            clickInto(field(name));
            type(steps[i].section(QLatin1Char(':'), 1));
            clickTheScene();
            QTest::qWait(400);
            QTRY_VERIFY(!form->errorReport().isOpen());
            QVERIFY2(
                shown.size() == reports[i],
                qPrintable(QStringLiteral("after %1: %2 reports").arg(steps[i]).arg(shown.size())));
        }
        QCOMPARE(shown.last().text, last);
        QTest::qWait(500);
        QCOMPARE(shown.size(), reports.last());
    }

    // A paste can bring control characters in: the field keeps them, and the
    // message names the whole text with each shown as its picture.
    void messageNamesEveryPastedCharacter_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("message");
        QTest::newRow("NUL in the time step") << "MaskEdit4" << QStringLiteral("1") + QChar(0) + "2"
                                              << Message(QStringLiteral("1\u24002"));
        QTest::newRow("escape in the run length") << "Edit5"
                                                  << QStringLiteral("2\x1b"
                                                                    "00")
                                                  << Message(QStringLiteral("2\u241b00"));
        QTest::newRow("line break in the pivot")
            << "Edit6" << QStringLiteral("0\n") << Message(QStringLiteral("0\u240a"));
    }
    void messageNamesEveryPastedCharacter() {
        QFETCH(QString, name);
        QFETCH(QString, pasted);
        QFETCH(QString, message);
        QApplication::clipboard()->setText(pasted);
        QLineEdit* f = field(name);
        clickInto(f);
        type("^A^V");
        QCOMPARE(f->text(), pasted);
        verifyMarked(f, message);
        type("\t");
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 1000);
        QCOMPARE(shown[0].text, message);
    }

    // A paste from a web page or a document can bring marks that show
    // nothing, or that turn the text around: the field keeps them, the
    // message names each as an escape, and the report box reads left to right.
    void reportShowsInvisibleMarks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("message");
        QTest::newRow("right-to-left override in the run length")
            << "Edit5" << QStringLiteral("2\u202E00") << Message(QStringLiteral("2<U+202E>00"));
        QTest::newRow("right-to-left mark before the pivot")
            << "Edit6" << QStringLiteral("\u200F1") << Message(QStringLiteral("<U+200F>1"));
        QTest::newRow("zero width space in the pivot")
            << "Edit6" << QStringLiteral("0,\u200B5") << Message(QStringLiteral("0,<U+200B>5"));
        QTest::newRow("word joiner after the run length")
            << "Edit5" << QStringLiteral("200\u2060") << Message(QStringLiteral("200<U+2060>"));
        QTest::newRow("byte order mark first")
            << "Edit5" << QStringLiteral("\uFEFF200") << Message(QStringLiteral("<U+FEFF>200"));
        // Hebrew first would make the whole box read right to left.
        QTest::newRow("right-to-left letters and an isolate")
            << "Edit6" << QStringLiteral("\u05D0\u20671")
            << Message(QStringLiteral("\u05D0<U+2067>1"));
        QTest::newRow("markup-like text stays text")
            << "Edit6" << QStringLiteral("<b>1</b>") << Message(QStringLiteral("<b>1</b>"));
    }
    void reportShowsInvisibleMarks() {
        QFETCH(QString, name);
        QFETCH(QString, pasted);
        QFETCH(QString, message);
        QApplication::clipboard()->setText(pasted);
        QLineEdit* f = field(name);
        clickInto(f);
        type("^A^V");
        QCOMPARE(f->text(), pasted);
        verifyMarked(f, message);
        type("\t");
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 1000);
        QCOMPARE(shown[0].text, message);
        // The real box as it was up: its label held the message isolated left
        // to right, as plain text, and laid it out with the opening quote at
        // the left and the words after the quoted text to its right.
        QCOMPARE(boxes.size(), 1);
        const Box& b = boxes[0];
        QCOMPARE(b.format, Qt::PlainText);
        QVERIFY2(b.quoteX < b.wordsX && b.wordsX < b.endX,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(b.quoteX).arg(b.wordsX).arg(b.endX)));
        QCOMPARE(b.text, QChar(0x2066) + message + QChar(0x2069));
        for (const char16_t mark : {u'\u200B', u'\u200F', u'\u202E', u'\u2060', u'\u2067', u'\uFEFF'})
            QVERIFY(!message.contains(QChar(mark)));
    }
};

QTEST_MAIN(TestFieldFailures)
#include "test_field_failures.moc"
