// One instant of the motion through the real window: steps of the clock while
// paused, a jump to a typed moment, and the analysis window at that moment.

#include "model/kinematics.h"
#include "model/kinematics_recorder.h"
#include "model/label_format.h"
#include "model/simulation.h"
#include "study/analysis_window.h"
#include "study/instant_tools.h"
#include "study/study_tools.h"
#include "tests/support/window_fixture.h"
#include "window/form1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

using namespace cm;

class TestInstant : public cm::test::WindowSuite {
    Q_OBJECT

    QString timeLabel(float t) const { return QString::fromStdString(FormatLabelNumber(t, ",")); }

    // Shown, paused by a click on the pause button (which takes the keyboard
    // from the fields), with a few ticks behind it.
    void pausedWindow() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_VERIFY(form->clockTicks() >= 4);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(!form->isRunning());
        QTRY_VERIFY(form->Button1->hasFocus());
    }

    // What the screen shows agrees with the clock: the time label, the
    // coordinate labels, the frame's marker and the recorder's latest sample.
    void checkShownAt(float t) {
        QCOMPARE(form->state().t, t);
        QCOMPARE(form->Label8->text(), timeLabel(t));
        const KinematicsSample k =
            EvaluateKinematics(t, form->state().coefficients, form->pointParameters());
        QCOMPARE(form->Label15->text(),
                 QString::fromStdString("x=" + FormatLabelNumber(k.position.x, ",")));
        QCOMPARE(form->currentFrameInputs().point.x, k.position.x);
        QVERIFY(tools->recorder().hasLatest());
        QCOMPARE(tools->recorder().latest().t, double(t));
    }

  private slots:
    void init() {
        reports.clear();
        startWindow({.tools = true, .keepReports = true});
    }
    void cleanup() { form.reset(); }

    void stepsWithTheArrowKeys() {
        pausedWindow();
        const float t0 = form->state().t;
        const double dt = form->state().coefficients.dt;
        const long long frames = form->framesPresented();
        QTest::keyClick(form->Button1, Qt::Key_Right);
        const float t1 = AdvanceClock(t0, 200, dt);
        checkShownAt(t1);
        QVERIFY(form->framesPresented() > frames);
        QTest::keyClick(form->Button1, Qt::Key_Right);
        const float t2 = AdvanceClock(t1, 200, dt);
        checkShownAt(t2);
        QTest::keyClick(form->Button1, Qt::Key_Left);
        checkShownAt(RetreatClock(t2, dt));
        // The history ends at the new time: the step back took its tick away.
        const KinematicsRecorder& r = tools->recorder();
        QCOMPARE(r.historyAt(r.historySize() - 1).t, double(RetreatClock(t2, dt)));
        QVERIFY(reports.isEmpty());
        // Still paused: the timer's frames do not move the clock.
        QTest::qWait(100);
        QCOMPARE(form->state().t, RetreatClock(t2, dt));
    }

    void stepBackStopsAtZero() {
        pausedWindow();
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(form->Button1, Qt::Key_Left);
        checkShownAt(0);
        QCOMPARE(tools->recorder().historySize(), std::size_t(1));
    }

    void arrowsInAFieldMoveTheCursor() {
        pausedWindow();
        const float t0 = form->state().t;
        form->Edit5->setFocus();
        QTRY_VERIFY(form->Edit5->hasFocus());
        form->Edit5->setCursorPosition(0);
        QTest::keyClick(form->Edit5, Qt::Key_Right);
        QCOMPARE(form->Edit5->cursorPosition(), 1);
        QCOMPARE(form->state().t, t0);
        QCOMPARE(form->Edit5->text(), QStringLiteral("200"));
    }

    void noStepsWhileRunning() {
        pausedWindow();
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(form->isRunning());
        QVERIFY(!tools->instant().stepForwardAction()->isEnabled());
        QVERIFY(!tools->instant().goToAction()->isEnabled());
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(tools->instant().stepForwardAction()->isEnabled());
        // A restart runs the clock again.
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QVERIFY(!tools->instant().stepBackAction()->isEnabled());
    }

    // The run's end holds a step forward as it holds the clock.
    void stepForwardStopsAtTheRunsEnd() {
        pausedWindow();
        form->Edit5->setText(QStringLiteral("0,1"));
        form->setClock(0.1f);
        QTest::keyClick(form->Button1, Qt::Key_Right);
        checkShownAt(0.1f);
        // A run length that does not read is reported as the tick reports it.
        form->Edit5->setText(QStringLiteral("x"));
        QTest::keyClick(form->Button1, Qt::Key_Right);
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0], QStringLiteral("'x' is not a valid floating point value."));
        QCOMPARE(form->state().t, 0.1f);
    }

    void goToMoment_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("t"); // negative: refused
        QTest::addColumn<QString>("report");
        QTest::newRow("1,5 s") << "1,5" << 1.5f << QString();
        QTest::newRow("the start") << "0" << 0.0f << QString();
        QTest::newRow("past the run") << "250" << 250.0f << QString();
        QTest::newRow("with an exponent") << "1,25E1" << 12.5f << QString();
        // The clock's sum takes more ticks to it than the replay's budget.
        QTest::newRow("2500 s") << "2500" << 2500.0f << QString();
        QTest::newRow("not a number")
            << "abc" << -1.0f << "'abc' is not a valid floating point value.";
        QTest::newRow("a point, not the comma")
            << "1.5" << -1.0f << "'1.5' is not a valid floating point value.";
        QTest::newRow("negative") << "-1" << -1.0f << "неотрицательным";
        QTest::newRow("beyond a float") << "1E40" << -1.0f << "неотрицательным";
    }
    void goToMoment() {
        QFETCH(QString, text);
        QFETCH(float, t);
        QFETCH(QString, report);
        pausedWindow();
        const float before = form->state().t;
        tools->showAnalysis();
        AnalysisWindow* w = tools->analysisWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        tools->instant().goToMoment(text);
        if (t < 0) {
            QCOMPARE(reports.size(), 1);
            QVERIFY2(reports[0].contains(report), qPrintable(reports[0]));
            QCOMPARE(form->state().t, before);
            return;
        }
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        checkShownAt(t);
        // The run up to the moment, as the clock would have taken it.
        const KinematicsRecorder& r = tools->recorder();
        const double dt = form->state().coefficients.dt;
        float tick = 0;
        for (std::size_t i = 0; i + 1 < r.historySize(); ++i) {
            QCOMPARE(r.historyAt(i).t, double(tick));
            tick = AdvanceClock(tick, t, dt);
        }
        // No hole before the moment: the replay, when there is one, reaches it.
        if (r.historySize() > 1) QVERIFY2(tick >= t, qPrintable(QString::number(tick)));
        QCOMPARE(r.historyAt(r.historySize() - 1).t, double(t));
        // The analysis window shows that moment at once, plots included.
        const KinematicsSample& k = r.latest();
        QVERIFY2(w->readoutsText().startsWith(
                     QStringLiteral("Значения в момент t = %1 с").arg(timeLabel(t))),
                 qPrintable(w->readoutsText()));
        QCOMPARE(w->readout(QStringLiteral("Абсолютная скорость/y")),
                 QString::fromStdString(FormatLabelNumber(k.absoluteVelocity.y, ",")));
        QVERIFY(w->plottedPoints() >= int(std::min<std::size_t>(r.historySize(), 200)));
    }

    // Ctrl+G asks for the moment in a dialog typed into with real keys.
    void goToThroughTheDialog() {
        pausedWindow();
        QString typedInto;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            auto* edit = dialog->findChild<QLineEdit*>();
            typedInto = edit->text();
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("2,5"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QTest::keyClick(form->Button1, Qt::Key_G, Qt::ControlModifier);
        // The dialog offered the time on the label.
        QVERIFY(!typedInto.isEmpty());
        checkShownAt(2.5f);
    }

    void readoutsCopyAsText() {
        pausedWindow();
        tools->instant().goToMoment(QStringLiteral("1"));
        tools->showAnalysis();
        AnalysisWindow* w = tools->analysisWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w));
        QApplication::clipboard()->clear();
        QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
        const QString text = QApplication::clipboard()->text();
        const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 11); // the moment, the heads, nine vectors
        QCOMPARE(lines[0], QStringLiteral("Значения в момент t = %1 с").arg(timeLabel(1.0f)));
        // The units stand in a column of their own, so the values stay numbers.
        QCOMPARE(lines[1], QStringLiteral("\tx\ty\tz\tмодуль\tед. изм."));
        const QStringList position = lines[2].split('\t');
        QCOMPARE(position.size(), 6);
        QCOMPARE(position[5], QStringLiteral("м"));
        QCOMPARE(lines[5].split('\t').value(5), QStringLiteral("м/с"));
        QCOMPARE(lines[10].split('\t').value(5), QStringLiteral("м/с²"));
        QCOMPARE(position[0], QStringLiteral("Положение точки"));
        QCOMPARE(position[1], w->readout(QStringLiteral("Положение точки/x")));
        QCOMPARE(position[1], QString::fromStdString(
                                  FormatLabelNumber(tools->recorder().latest().position.x, ",")));
        QVERIFY(lines[9].startsWith(QStringLiteral("Кориолисово ускорение\t")));
    }
};

QTEST_MAIN(TestInstant)
#include "test_instant.moc"
