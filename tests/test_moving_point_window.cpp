// The point that moves along the disk, through the real window: the option
// turned on in its panel with mouse clicks, the law typed with keys; the
// marker, its labels and the analysis readouts follow the moving point, a law
// that does not read is reported once and marked, and off again the fixed
// point comes back exactly.

#include "model/formula.h"
#include "model/kinematics.h"
#include "model/kinematics_recorder.h"
#include "model/label_format.h"
#include "model/moving_point.h"
#include "render/overlay.h"
#include "study/analysis_window.h"
#include "study/instant_tools.h"
#include "study/moving_point_panel.h"
#include "study/solution_check_dialog.h"
#include "study/study_tools.h"
#include "tests/support/csv_reader.h"
#include "tests/support/scene_projection.h"
#include "tests/support/window_fixture.h"
#include "window/field_mark.h"
#include "window/form1.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace cm;

// Drives the real window and compares what it shows with values computed directly from the model.
// init starts a window before a test row runs and cleanup destroys it afterwards, so rows share no
// state. A test first calls pausedWindow, so that time stands still, then openPanel, click and
// typeLaw to set a law. The expected numbers come from EvaluateMovingPoint with the same law,
// coefficients and point, and are compared with labels, recorder samples, screen pixels or CSV
// rows. Window messages collect in reports, which the tests count or require to be empty.
class TestMovingPointWindow : public cm::test::WindowSuite {
    Q_OBJECT

    static QString Label(double v) { return QString::fromStdString(FormatLabelNumber(v, ",")); }
    static double Number(const QString& shown) {
        return QString(shown).replace(',', '.').toDouble();
    }

    // The checks in here return from this helper only: after a failure the test is marked as
    // failed, but its body still runs on.
    void pausedWindow() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The clock has to run a little before the pause: pointFollowsTheLaw requires a time above
        // zero.
        QTRY_VERIFY(form->clockTicks() >= 6);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(!form->isRunning());
    }

    // "Анализ → Движущаяся точка…" with the mouse, as the user opens it.
    MovingPointPanel* openPanel() {
        // A function that returns a value cannot use QVERIFY, so a step that fails returns null
        // and the caller checks the pointer.
        QMenuBar* bar = form->menuBar();
        QAction* analysis = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == QStringLiteral("&Анализ")) analysis = a;
        if (!analysis) return nullptr;
        // actionGeometry is in the bar's own coordinates, which is what mouseClick expects for its
        // position.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(analysis).center());
        QMenu* menu = analysis->menu();
        // The menu must be on screen before its item can be clicked; the wait keeps events running
        // meanwhile.
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) return nullptr;
        QAction* item = tools->movingPointAction();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        auto* panel = form->findChild<MovingPointPanel*>(QStringLiteral("MovingPointPanel"));
        if (!panel || !QTest::qWaitForWindowExposed(panel)) return nullptr;
        // An edit gets keyboard focus only in an active window, and typeLaw waits for that focus.
        panel->activateWindow();
        if (!QTest::qWaitForWindowActive(panel)) return nullptr;
        return panel;
    }

    // Clicks 8 pixels from the left edge, on the indicator. Check boxes and radio buttons react
    // only over their indicator and text, so the centre of a wide one could miss.
    static void click(QAbstractButton* b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }

    // Replaces the law's text with keys: select all, then type.
    static void typeLaw(QLineEdit* edit, const QString& text) {
        // The option must be on before this: the field is disabled without it, and a disabled
        // field takes no focus.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 2, edit->height() / 2));
        QTRY_VERIFY(edit->hasFocus());
        // With the old text selected, the first typed character replaces it. The field then passes
        // through unfinished laws, such as "2*" on the way to "2*t", before it holds the whole
        // text.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    // In the order x, y, z, the order in which the tests build their expected lists.
    QStringList pointLabels() const {
        return {form->Label15->text(), form->Label16->text(), form->Label19->text()};
    }

  private slots:
    void init() {
        // Cleared before the window starts, so a message from the start itself still counts.
        reports.clear();
        startWindow({.tools = true, .keepReports = true});
    }
    void cleanup() { form.reset(); }

    // Both paths get a law of constant rate and one of changing rate: t/2 has the derivative 0,5
    // throughout, while sin(2t) + 0,5t^2 has 2cos(2t) + t.
    void pointFollowsTheLaw_data() {
        QTest::addColumn<bool>("rim");
        QTest::addColumn<QString>("law");
        QTest::newRow("rim, s = t/2") << true << "t/2";
        QTest::newRow("rim, s = sin(2t) + 0,5t^2") << true << "sin(2*t)+0,5*t^2";
        QTest::newRow("radius, r = 1 + t") << false << "1+t";
        QTest::newRow("radius, r = 2cos(t)") << false << "2*cos(t)";
    }
    // Checks the same law at two moments, t and one step later, then steps back to t and turns the
    // option off to compare with what was noted at the start.
    void pointFollowsTheLaw() {
        QFETCH(bool, rim);
        QFETCH(QString, law);
        pausedWindow();
        // Noted before the option is touched; the end of the test compares against these labels
        // and this marker.
        const QStringList fixedLabels = pointLabels();
        const ScenePoint fixedMarker = form->currentFrameInputs().point;
        const float t = form->state().t;
        QVERIFY(t > 0);

        MovingPointPanel* panel = openPanel();
        QVERIFY(panel);
        QVERIFY(!panel->onBox()->isChecked());
        QVERIFY(!panel->lawEdit()->isEnabled());
        click(panel->onBox());
        QVERIFY(panel->onBox()->isChecked());
        QVERIFY(form->core().movingPoint());
        click(rim ? panel->rimButton() : panel->radiusButton());
        QVERIFY((rim ? panel->rimButton() : panel->radiusButton())->isChecked());
        typeLaw(panel->lawEdit(), law);
        QCOMPARE(panel->lawEdit()->text(), law);

        const RelativePath path = rim ? RelativePath::Rim : RelativePath::Radius;
        // Parsed with the decimal comma, as the law is typed: "0,5*t^2" is half of t squared.
        const Formula formula = Formula::Parse(law.toStdString(), ",");
        // Reads the coefficients and point parameters at the time of the call, so one lambda
        // serves both moments.
        const auto expectedAt = [&](float at) {
            return EvaluateMovingPoint(at, form->state().coefficients, form->pointParameters(),
                                       path, formula);
        };
        MovingPointSample m = expectedAt(t);
        const QStringList movingLabels{"x=" + Label(m.position.x), "y=" + Label(m.position.y),
                                       "z=" + Label(m.position.z)};
        // Polled, because the labels may change only once later events have run. The next check
        // shows that time did not move meanwhile, so the expected sample still applies.
        QTRY_COMPARE(pointLabels(), movingLabels);
        QCOMPARE(form->state().t, t);
        // Guards against a law that happens to put the point at its fixed place, where the
        // comparison above would prove nothing.
        QVERIFY(movingLabels != fixedLabels);
        QCOMPARE(form->currentFrameInputs().point.y, m.position.y);
        QCOMPARE(form->currentFrameInputs().point.z, m.position.z);

        // A step of the clock: the point moves on by the law.
        tools->instant().stepForward();
        const float t2 = form->state().t;
        QVERIFY(t2 > t);
        // Replaces the first sample: the readouts and answers below are all compared at t2.
        m = expectedAt(t2);
        QTRY_COMPARE(pointLabels(),
                     QStringList({"x=" + Label(m.position.x), "y=" + Label(m.position.y),
                                  "z=" + Label(m.position.z)}));

        // The readouts: the Coriolis acceleration is 2 omega x v_rel, not zero.
        tools->showAnalysis();
        AnalysisWindow* w = tools->analysisWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->refreshNow();
        const double omega = m.dF2;
        const Vec3d vr = m.relativeVelocity;
        // The disk turns about x, so with omega along x the product 2 omega x v is (0, -2 omega
        // vz, 2 omega vy). For omega = 3 and v = (0, 1, 2) that is (0, -12, 6).
        const double expected[3] = {0, -2 * omega * vr.z, 2 * omega * vr.y};
        const double sample[3] = {m.coriolisAcceleration.x, m.coriolisAcceleration.y,
                                  m.coriolisAcceleration.z};
        const char* axes[3] = {"x", "y", "z"};
        double modulus = 0;
        for (int i = 0; i < 3; ++i) {
            // The tolerance is relative for large values and absolute near zero: an expected 0, as
            // on x, still allows 1e-12.
            QVERIFY(std::fabs(sample[i] - expected[i]) <= 1e-12 * (1 + std::fabs(expected[i])));
            QCOMPARE(w->readout(QStringLiteral("Кориолисово ускорение/") + axes[i]),
                     Label(sample[i]));
            modulus += expected[i] * expected[i];
        }
        // Without this a zero acceleration would satisfy the component checks above.
        QVERIFY(std::sqrt(modulus) > 1e-3);
        QVERIFY(Number(w->readout(QStringLiteral("Кориолисово ускорение/модуль")).trimmed()) > 0);
        QCOMPARE(w->readout(QStringLiteral("Относительная скорость/y")), Label(vr.y));
        QCOMPARE(w->readout(QStringLiteral("Положение точки/z")), Label(m.position.z));
        QVERIFY(w->findChild<QLabel*>(QStringLiteral("CoriolisNote"))->text().contains("2ω×vr"));
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));

        // A solution is checked against the point as it moves: the answers
        // are the readouts', the Coriolis acceleration with them.
        tools->showSolutionCheck({});
        SolutionCheckDialog* check = tools->solutionCheck();
        QVERIFY(check && QTest::qWaitForWindowExposed(check));
        QTest::mouseClick(check->findChild<QPushButton*>(QStringLiteral("ShowAnswers")),
                          Qt::LeftButton);
        // The dialog's answers are the label's number without surrounding spaces, followed by the
        // unit.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(check->answer(QStringLiteral("ac.") + axes[i]),
                     Label(sample[i]).trimmed() + QStringLiteral(" м/с²"));
        QCOMPARE(check->answer(QStringLiteral("vr.y")), Label(vr.y).trimmed() + QStringLiteral(" м/с"));
        check->close();

        // Off again, at the first moment: the fixed point, exactly as before.
        tools->instant().stepBack();
        // The step back undoes the one step forward. The fixed labels were noted at t, so they can
        // be compared only at this time.
        QCOMPARE(form->state().t, t);
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel));
        click(panel->onBox());
        QVERIFY(!form->core().movingPoint());
        QTRY_COMPARE(pointLabels(), fixedLabels);
        const ScenePoint back = form->currentFrameInputs().point;
        QCOMPARE(back.x, fixedMarker.x);
        QCOMPARE(back.y, fixedMarker.y);
        QCOMPARE(back.z, fixedMarker.z);
        // The last history entry belongs to the current moment; it has to lose its law although
        // time has not moved.
        QTRY_VERIFY(!tools->recorder().motionAt(tools->recorder().historySize() - 1).on());
        QVERIFY(!w->findChild<QLabel*>(QStringLiteral("CoriolisNote"))->text().contains("2ω×vr"));
    }

    // A law that does not read: once reported (after the typing pauses), the
    // field marked red with the report as its tooltip, the point held; fixed,
    // the mark goes and nothing more is reported.
    void badLawIsReportedOnce_data() {
        // Positions count from 1. "2*t+" has four characters and fails just past its end, at 5;
        // the point in "1.5*t" is character 2; the x in "sin(x)" is character 5.
        QTest::addColumn<QString>("law");
        QTest::addColumn<int>("position");
        QTest::newRow("operator at the end") << "2*t+" << 5;
        QTest::newRow("point under a comma") << "1.5*t" << 2;
        QTest::newRow("unknown name") << "sin(x)" << 5;
    }
    void badLawIsReportedOnce() {
        QFETCH(QString, law);
        QFETCH(int, position);
        pausedWindow();
        MovingPointPanel* panel = openPanel();
        QVERIFY(panel);
        click(panel->onBox());
        QTRY_VERIFY(form->core().relativeMotion().on());
        // Noted with the option already on, so the comparison below is with the moving point's
        // place and not the fixed one.
        const QStringList heldLabels = pointLabels();
        QLineEdit* edit = panel->lawEdit();
        typeLaw(edit, law);
        QTRY_VERIFY(IsFieldMarked(edit));
        // Waits for the typing to pause.
        QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 5000);
        QVERIFY2(reports[0].startsWith(QStringLiteral("Закон относительного движения: ")),
                 qPrintable(reports[0]));
        QVERIFY2(reports[0].contains(QStringLiteral("позиция %1").arg(position)),
                 qPrintable(reports[0]));
        QVERIFY(edit->toolTip().startsWith(QStringLiteral("Закон относительного движения: ")));
        QCOMPARE(pointLabels(), heldLabels);
        // Frames go on failing; no second report.
        QTest::qWait(400);
        QCOMPARE(reports.size(), 1);

        typeLaw(edit, QStringLiteral("t"));
        QTRY_VERIFY(!IsFieldMarked(edit));
        // No path button was clicked in this test, so the panel's initial choice applies, which is
        // the rim.
        const MovingPointSample m = EvaluateMovingPoint(form->state().t, form->state().coefficients,
                                                        form->pointParameters(), RelativePath::Rim,
                                                        Formula::Parse("t", ","));
        QTRY_COMPARE(form->Label19->text(), "z=" + Label(m.position.z));
        // Time for a late report to arrive; the count must still be the one from the bad law.
        QTest::qWait(300);
        QCOMPARE(reports.size(), 1);
    }

    // The Coriolis arrow: nothing while the point is fixed on the disk; with
    // the point moving, 2 omega x v_rel drawn from the marker in its colour.
    void coriolisArrowAtTheMarker() {
        showWindow(Show::ForPixels);
        pausedWindow();
        // Where the disk turns fastest, so the arrow is long.
        const double a2 = form->state().coefficients.a2;
        // The moment is passed as text with a decimal comma: a2 = 2 gives "0,5".
        tools->instant().goToMoment(QString::number(a2 / 4).replace('.', ','));
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        const OverlayColour& ac = kOverlayColours[CoriolisAcceleration];
        const QColor coriolis = QColor::fromRgbF(ac.r, ac.g, ac.b);
        // Searches a 5 by 5 square around the point, which allows for rounding in the projection.
        // It reads the screen itself, so a window lying over the scene would be read instead. The
        // loops use the image's own size, which can exceed 5 on a scaled display.
        const auto colourNear = [this](QPointF clientPoint, const QColor& want) {
            const QPoint g = form->client()->mapToGlobal(clientPoint.toPoint());
            const QImage img = form->screen()->grabWindow(0, g.x() - 2, g.y() - 2, 5, 5).toImage();
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixelColor(x, y) == want) return true;
            return false;
        };
        // Half the drawn arrow from the point, projected with the current camera into client
        // pixels. With z = 1, an acceleration of 4 and a scale of 0.1, the middle is at z = 1.2.
        // With no acceleration it is the marker itself.
        const auto arrowMiddle = [this] {
            const KinematicsSample& k = tools->recorder().latest();
            const Vec3d mid{k.position.x + 0.5 * kAccelerationScale * k.coriolisAcceleration.x,
                            k.position.y + 0.5 * kAccelerationScale * k.coriolisAcceleration.y,
                            k.position.z + 0.5 * kAccelerationScale * k.coriolisAcceleration.z};
            const auto& cam = form->state().camera;
            return cm::test::Project({mid.x, mid.y, mid.z}, cam.azimuth, cam.elevation,
                                     form->aspect(),
                                     QSizeF(form->ClientWidth(), form->ClientHeight()));
        };
        tools->setOverlay(StudyTools::CoriolisAcceleration, true);
        QVERIFY(tools->overlayAction(StudyTools::CoriolisAcceleration)->isChecked());
        // The arrow's absence cannot be polled for, since that would succeed before a frame was
        // drawn; so frames get a fixed time first.
        QTest::qWait(200);
        QCOMPARE(tools->recorder().latest().coriolisAcceleration.y, 0.0);
        QCOMPARE(tools->recorder().latest().coriolisAcceleration.z, 0.0);
        const QPointF marker = arrowMiddle();
        QVERIFY(!colourNear(marker, coriolis));

        MovingPointPanel* panel = openPanel();
        QVERIFY(panel);
        click(panel->onBox());
        typeLaw(panel->lawEdit(), QStringLiteral("3*t"));
        QTRY_VERIFY(form->core().relativeMotion().on());
        QTRY_VERIFY(tools->recorder().latest().coriolisAcceleration.z != 0);
        const KinematicsSample& k = tools->recorder().latest();
        const double length = std::hypot(k.coriolisAcceleration.y, k.coriolisAcceleration.z);
        // A drawn length above 0.2 puts the middle more than 0.1 from the marker, so the marker is
        // not what gets sampled.
        QVERIFY2(length * kAccelerationScale > 0.2, qPrintable(QString::number(length)));
        // The panel may lie over the scene; the window comes to the front.
        panel->hide();
        form->activateWindow();
        // Computed once: the clock is paused, so the same spot serves with the arrow on and off.
        const QPointF mid = arrowMiddle();
        QTRY_VERIFY(colourNear(mid, coriolis));
        // The colour must go with the overlay, which shows that it came from the arrow and not
        // from something else at that spot.
        tools->setOverlay(StudyTools::CoriolisAcceleration, false);
        QTRY_VERIFY(!colourNear(mid, coriolis));
    }

    // The export of a run in which the point moved for a while: the law's
    // columns follow the others, NaN while the point was fixed; the numbers
    // are those of the moving point at each row's time. A run with the point
    // fixed throughout is written as it always was.
    void exportCarriesTheLaw_data() {
        QTest::addColumn<bool>("comma");
        QTest::newRow("decimal point") << false;
        QTest::newRow("decimal comma") << true;
    }
    // Writes two files from one run, before and after the option comes on, then recomputes the
    // second file's rows from the coefficients and point stored in them.
    void exportCarriesTheLaw() {
        QFETCH(bool, comma);
        const CsvFormat format = comma ? kCsvComma : kCsvPoint;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        pausedWindow();
        const QString fixedPath = dir.filePath(QStringLiteral("fixed.csv"));
        tools->exportCsv(fixedPath, format);
        QFile fixedFile(fixedPath);
        QVERIFY(fixedFile.open(QIODevice::ReadOnly));
        // The header without the law's columns; trimmed drops the line ending.
        QCOMPARE(fixedFile.readLine().trimmed().toStdString(), CsvHeader(format));
        const std::size_t fixedTicks = tools->recorder().historySize();

        MovingPointPanel* panel = openPanel();
        QVERIFY(panel);
        click(panel->onBox());
        click(panel->radiusButton());
        typeLaw(panel->lawEdit(), QStringLiteral("1+t^2"));
        QTRY_VERIFY(form->core().relativeMotion().on());
        // Waits for the whole law and not a typed part of it: at t = 2, "1" gives 1 and "1+t"
        // gives 3, but "1+t^2" gives 5. The law is dereferenced only after on() has held.
        QTRY_VERIFY(form->core().relativeMotion().law->Evaluate(2).value == 5);
        for (int i = 0; i < 5; ++i)
            tools->instant().stepForward();
        // Five steps add exactly five entries; turning the option on at the paused moment adds
        // none.
        QTRY_COMPARE(tools->recorder().historySize(), fixedTicks + 5);

        const QString path = dir.filePath(QStringLiteral("moving.csv"));
        tools->exportCsv(path, format);
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        CsvFormat withLaw = format;
        // The reader must be told to expect the law's columns, so it gets a copy of the format
        // with them switched on.
        withLaw.law = true;
        std::vector<CsvRecord> rows;
        std::string error;
        QVERIFY2(ReadCsv(path.toStdString(), &rows, withLaw, &error), error.c_str());
        QCOMPARE(rows.size(), tools->recorder().historySize());
        // Starting from a std::string makes the sums concatenate; a literal plus the separator
        // character would be pointer arithmetic.
        QVERIFY(CsvHeader(withLaw).ends_with(
            std::string(1, format.field) + "gamma_p" + format.field + "law_path" + format.field +
            "law" + format.field + "dlaw_dt" + format.field + "d2law_dt2"));
        const Formula law = Formula::Parse("1+t^2", ",");
        std::size_t moving = 0;
        for (const CsvRecord& row : rows) {
            // Narrowed to float, the type of the window's own time, so the law is evaluated at the
            // same t.
            const float t = static_cast<float>(row.sample.t);
            if (row.law.path == 0) {
                QVERIFY(std::isnan(row.law.value) && std::isnan(row.law.first) &&
                        std::isnan(row.law.second));
                // Rows without a law go through the fixed point's own evaluation, which takes no
                // path or formula.
                const KinematicsSample k = EvaluateKinematics(t, row.coefficients, row.point);
                QCOMPARE(row.sample.position.z, k.position.z);
                continue;
            }
            ++moving;
            QCOMPARE(row.law.path, 2.0);
            // Holds the law's value and first two derivatives: for 1+t^2 at t = 0.5 they are 1.25,
            // 1 and 2. The second is 2 at any t, hence the plain number below.
            const Jet j = law.Evaluate(t);
            QCOMPARE(row.law.value, static_cast<double>(j.value));
            QCOMPARE(row.law.first, static_cast<double>(j.first));
            QCOMPARE(row.law.second, 2.0);
            const MovingPointSample m =
                EvaluateMovingPoint(t, row.coefficients, row.point, RelativePath::Radius, law);
            QCOMPARE(row.sample.position.y, m.position.y);
            QCOMPARE(row.sample.coriolisAcceleration.z, m.coriolisAcceleration.z);
        }
        // The moment the option came on is recorded again with it, then five steps.
        QVERIFY2(moving >= 5, qPrintable(QString::number(moving)));
        // Some rows must still be without a law, or the NaN branch above would never have run.
        QVERIFY(moving < rows.size());
    }
};

// Creates the application object that widgets need, then runs the slots. The class is declared in
// a .cpp with Q_OBJECT, so its moc output has to be included after it.
QTEST_MAIN(TestMovingPointWindow)
#include "test_moving_point_window.moc"
