// The run controls, the clock tick, typing into the fields and dragging the
// camera, driven through the real window (drawing into a recorder).

#include "model/number_parser.h"
#include "render/recording_gl.h"
#include "render/scene_surface.h"
#include "window/form1.h"
#include "window/masked_edit.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace cm;

// Drives the main window by clicking its buttons, editing its fields and calling its timer
// handlers by hand, then checks the clock, labels, camera, signals and recorded drawing calls.
// Before each test a fresh window is built around a drawing recorder, and it is destroyed
// afterwards, so tests share no state. Time advances only when a test calls the clock handler; a
// frame is asked for through the second timer's handler or a direct paint. Because the handlers
// are called directly, a field that cannot be read shows up as an exception in the test itself.
class TestRunControls : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    // Borrowed pointer: the recorder itself is handed to the form through its options, so this is
    // valid only while that form lives. Each init() sets it again.
    RecordingGl* gl = nullptr;

    // With recorder false the form gets no recorder and gl is left as it was, still pointing at
    // the one that belongs to the form from init().
    std::unique_ptr<TForm1> makeForm(bool recorder) {
        TForm1::Options o;
        // Fixed here because the tests type and expect decimal commas, such as "0,1" and " 0,25".
        o.separator = ",";
        if (recorder) {
            auto rec = std::make_unique<RecordingGl>();
            gl = rec.get();
            o.gl = std::move(rec);
        }
        return std::make_unique<TForm1>(std::move(o));
    }
    // Runs the clock handler n times and then drops what it drew, so a count taken afterwards
    // starts from zero.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            form->Timer1Timer();
        gl->clearCalls();
    }

  private slots:
    void init() {
        form = makeForm(true);
        // Stopped before the window is shown, because waiting for exposure runs the event loop and
        // a tick there would move t away from its start.
        form->Timer1->stop(); // the test is the clock
        form->Timer2->stop();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // On, as at start; the tests never spin the event loop, so it never ticks.
        form->Timer1->start();
        // Drops the drawing done while the window was first shown.
        gl->clearCalls();
    }
    void cleanup() { form.reset(); }

    void pauseAndResume() {
        QVERIFY(form->Timer1->isActive());
        // The caption names what the next click will do, so a running clock shows the word for
        // stopping.
        QCOMPARE(form->Button1->text(), QStringLiteral("Остановить"));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(!form->Timer1->isActive());
        QCOMPARE(form->Button1->text(), QStringLiteral("Запустить"));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(form->Timer1->isActive());
        QCOMPARE(form->Button1->text(), QStringLiteral("Остановить"));
    }

    void restart_data() {
        QTest::addColumn<bool>("paused");
        QTest::newRow("while running") << false;
        QTest::newRow("while paused") << true;
    }
    void restart() {
        QFETCH(bool, paused);
        // Ten steps of 0.025 bring t to 0.25.
        tick(10);
        QCOMPARE(form->Label8->text(), QStringLiteral(" 0,25"));
        if (paused) QTest::mouseClick(form->Button1, Qt::LeftButton);
        // Cleared again after the optional pause click, so the zero count below covers the restart
        // click alone.
        gl->clearCalls();
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QCOMPARE(form->state().t, 0.0f);
        QVERIFY(form->Timer1->isActive());
        QCOMPARE(form->Button1->text(), QStringLiteral("Остановить"));
        // The restart neither draws nor rewrites the time label.
        QCOMPARE(gl->calls().size(), size_t(0));
        QCOMPARE(form->Label8->text(), QStringLiteral(" 0,25"));
        form->Timer1Timer();
        // Counting began again from zero: one step gives 0.025, shown with two decimals as 0,03.
        QCOMPARE(form->Label8->text(), QStringLiteral(" 0,03"));
    }

    void unreadableRunLengthEndsTheTickFirst() {
        tick(4);
        const float t = form->state().t;
        const QString label = form->Label8->text();
        form->Edit5->setText(QString());
        // The run length is read before anything else in the tick changes, so the failure leaves
        // t, the time label and the picture as they were.
        QVERIFY_THROWS_EXCEPTION(ConversionError, form->Timer1Timer());
        QCOMPARE(form->state().t, t);
        QCOMPARE(form->Label8->text(), label);
        QCOMPARE(gl->calls().size(), size_t(0));
        form->Edit5->setText(QStringLiteral("200"));
        form->Timer1Timer();
        QVERIFY(form->state().t > t);
    }

    void runLengthMovesTheRunBetweenStates() {
        form->Edit5->setText(QStringLiteral("0,1"));
        // Without a limit ten ticks would reach 0.25. The clock stops at the first t that is not
        // below 0.1, so it may overshoot by less than one step, and the remaining ticks leave it
        // there.
        tick(10);
        const float over = form->state().t;
        QVERIFY(over >= 0.1f && over < 0.1f + 0.025f);
        QCOMPARE(form->Label8->text(), QStringLiteral(" 0,10"));
        // Raised above t: the next tick runs again, without any button.
        form->Edit5->setText(QStringLiteral("1"));
        form->Timer1Timer();
        QVERIFY(form->state().t > over);
    }

    void stepEditTakesEffectAfterAFrameReadIt() {
        // This tick's frame reads the step of 0.025 that the next tick will add.
        tick(1);
        form->MaskEdit4->setText(QStringLiteral("1"));
        // The tick right after the edit adds the step the last frame read.
        const float t0 = form->state().t;
        form->Timer1Timer();
        // The sum is made in long double and narrowed to float once. The tick adds its step before
        // its frame reads the fields, so the typed 1 counts only from the following tick.
        QCOMPARE(form->state().t, float((long double)t0 + (long double)0.025));
        const float t1 = form->state().t;
        form->Timer1Timer();
        QCOMPARE(form->state().t, float((long double)t1 + 1.0L));
    }

    void pausedPictureFollowsEditsAndDrags() {
        tick(3);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        const QString label = form->Label8->text();
        const float t = form->state().t;
        form->MaskEdit3->setLayoutText(QStringLiteral("3 ")); // b1: moves the cart
        // Sleeping lets real time pass without running the event loop, so no timer or paint event
        // slips in before the explicit call.
        QTest::qSleep(30);                                    // the next 25 ms slot
        form->Timer2Timer();
        QCOMPARE(gl->count("present"), size_t(1));
        QCOMPARE(form->state().coefficients.b1, 3.0);
        gl->clearCalls();
        form->FormMouseDown(300, 300);
        form->FormMouseMove(300 + 512, 300 + 192);
        form->FormMouseUp(812, 492);
        QCOMPARE(gl->calls().size(), size_t(0)); // drags draw nothing themselves
        QTest::qSleep(30);
        form->Timer2Timer();
        QCOMPARE(gl->count("present"), size_t(1));
        QCOMPARE(form->state().camera.azimuth, 0.6);
        QCOMPARE(form->state().camera.elevation, 0.25);
        // Frames drawn while paused follow the fields and the camera but leave the clock and its
        // label alone.
        QCOMPARE(form->state().t, t);
        QCOMPARE(form->Label8->text(), label);
    }

    void typingIntoAMaskedField() {
        MaskedEdit* e = form->MaskEdit1; // a1, shows "_4"
        QCOMPARE(e->text(), QStringLiteral("_4"));
        e->setFocus();
        e->setCursorPosition(0);
        // The 7 fills the blank position and moves the cursor on; the x is refused and the 4
        // stays, giving "74".
        QTest::keyClicks(e, QStringLiteral("7x"));
        QCOMPARE(e->text(), QStringLiteral("74"));
        QTest::keyClick(e, Qt::Key_End);
        QTest::keyClick(e, Qt::Key_Backspace);
        // Erasing blanks a position instead of shortening the text. The blank is displayed as an
        // underscore but reaches the program as a space, and "7 " still reads as 7.
        QCOMPARE(e->text(), QStringLiteral("7_"));
        QCOMPARE(e->programText(), QStringLiteral("7 "));
        form->FormPaint();
        QCOMPARE(form->state().coefficients.a1, 7.0);
        e->setCursorPosition(0);
        QTest::keyClick(e, Qt::Key_Delete);
        QCOMPARE(e->text(), QStringLiteral("__"));
        // With both positions blank there is no number left to read, so the paint throws.
        QVERIFY_THROWS_EXCEPTION(ConversionError, form->FormPaint());
    }

    // What the teaching tools listen to instead of the buttons: whether the
    // clock runs, a restart, and a move of the clock the user asked for.
    void signalsTellWhatTheControlsDid_data() {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("action");
        // An empty list means the running state did not change: a restart reports true only when
        // the clock had been paused.
        QTest::addColumn<QList<bool>>("running"); // runningChanged, in order
        QTest::addColumn<int>("restarts");
        QTest::addColumn<int>("moves");
        QTest::newRow("pause") << false << "Button1" << QList<bool>{false} << 0 << 0;
        QTest::newRow("resume") << true << "Button1" << QList<bool>{true} << 0 << 0;
        QTest::newRow("restart while running") << false << "Button2" << QList<bool>{} << 1 << 0;
        QTest::newRow("restart while paused") << true << "Button2" << QList<bool>{true} << 1 << 0;
        QTest::newRow("a tick is no move") << false << "tick" << QList<bool>{} << 0 << 0;
        QTest::newRow("step forward") << true << "forward" << QList<bool>{} << 0 << 1;
        QTest::newRow("step back") << true << "back" << QList<bool>{} << 0 << 1;
        QTest::newRow("a moment") << true << "moment" << QList<bool>{} << 0 << 1;
        // Here the action is also the text passed to goToMoment(), which refuses it and moves
        // nothing.
        QTest::newRow("a moment out of range") << true << "-1" << QList<bool>{} << 0 << 0;
    }
    void signalsTellWhatTheControlsDid() {
        QFETCH(bool, paused);
        QFETCH(QString, action);
        QFETCH(QList<bool>, running);
        QFETCH(int, restarts);
        QFETCH(int, moves);
        // Puts t near 0.05, so that the step back does not start from zero.
        tick(2);
        if (paused) QTest::mouseClick(form->Button1, Qt::LeftButton);
        QList<bool> runningSeen;
        // Connected after the optional pause click, so that click is not counted among the signals
        // of the action under test.
        connect(form.get(), &TForm1::runningChanged, this, [&](bool on) { runningSeen << on; });
        int restartsSeen = 0, movesSeen = 0;
        connect(form.get(), &TForm1::restarted, this, [&] { ++restartsSeen; });
        connect(form.get(), &TForm1::clockMoved, this, [&] { ++movesSeen; });
        const float t = form->state().t;
        if (action == "Button1") QTest::mouseClick(form->Button1, Qt::LeftButton);
        if (action == "Button2") QTest::mouseClick(form->Button2, Qt::LeftButton);
        if (action == "tick") form->Timer1Timer();
        if (action == "forward") form->stepClock(true);
        if (action == "back") form->stepClock(false);
        if (action == "moment") form->goToMoment(QStringLiteral("0,5"));
        if (action == "-1")
            QCOMPARE(form->goToMoment(action), ProgramCore::MomentOutcome::OutOfRange);
        QCOMPARE(runningSeen, running);
        QCOMPARE(restartsSeen, restarts);
        QCOMPARE(movesSeen, moves);
        // Button1 flips the state, so the clock runs afterwards exactly if it was paused; Button2
        // leaves it running in either case; every other action keeps the state it found.
        const bool runsAfter = action == "Button1" ? paused : action == "Button2" || !paused;
        QCOMPARE(form->isRunning(), runsAfter);
        QCOMPARE(form->Timer1->isActive(), runsAfter);
        if (action == "moment") QCOMPARE(form->state().t, 0.5f);
        if (action == "forward") QCOMPARE(form->state().t, float((long double)t + 0.025L));
        if (action == "-1") QCOMPARE(form->state().t, t);
    }

    void angleFieldIsNeverRead() {
        form->Edit1->setText(QStringLiteral("not a number"));
        form->Timer1Timer();
        form->Timer2Timer();
        // Both handlers also have to return normally, since a conversion error would leave these
        // direct calls as an exception.
        QCOMPARE(form->errorReport().reportsShown(), 0);
    }

    void dragsStartOnlyOverTheScene() {
        auto real = makeForm(false);
        real->show();
        QVERIFY(QTest::qWaitForWindowExposed(real.get()));
        QTest::mousePress(real->Panel1, Qt::LeftButton, {}, QPoint(50, 600));
        QVERIFY(!real->orbit().dragging());
        QTest::mousePress(real->Panel2, Qt::RightButton, {}, QPoint(50, 600));
        QVERIFY(!real->orbit().dragging());
        QTest::mouseRelease(real->Panel2, Qt::RightButton, {}, QPoint(50, 600));
        // A right-button drag on the scene, released outside it, is over.
        SceneSurface* s = real->sceneSurface();
        QTest::mousePress(s, Qt::RightButton, {}, QPoint(100, 100));
        QVERIFY(real->orbit().dragging());
        // The drag is tracked in form coordinates: x = 100 on the scene becomes 100 plus the width
        // of the panel to its left.
        QCOMPARE(real->orbit().lastX(), 100.0 + real->Panel1->width());
        QTest::mouseRelease(s, Qt::RightButton, {}, QPoint(-60, 100));
        QVERIFY(!real->orbit().dragging());
        const double az = real->state().camera.azimuth;
        // With the drag over, a plain move across the scene must not turn the camera.
        QTest::mouseMove(s, QPoint(200, 120));
        QCOMPARE(real->state().camera.azimuth, az);
    }
};

QTEST_MAIN(TestRunControls)
#include "test_run_controls.moc"
