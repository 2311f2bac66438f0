// The real window under a field left unreadable for seconds on end with both
// timers ticking, and under values that are not numbers or lie beyond any
// range: one report, a program that keeps going, and nothing left behind.

#include "app/fp_environment.h"
#include "model/label_format.h"
#include "model/number_parser.h"
#include "model/parameters.h"
#include "model/simulation.h"
#include "render/scene_surface.h"
#include "tests/support/window_fixture.h"
#include "window/error_report.h"
#include "window/form1.h"
#include "window/masked_edit.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace cm;

namespace {

constexpr int kStormMs = 5000;
constexpr int kWaitMs = 10000;

// The thirteen fields in the order the frame reads them.
const char* const kReadOrder[kFieldCount] = {
    "MaskEdit1", "MaskEdit2", "MaskEdit3", "MaskEdit4", "MaskEdit5", "MaskEdit6", "MaskEdit7",
    "MaskEdit8", "Edit2",     "Edit3",     "Edit6",     "Edit4",     "MaskEdit9"};

// The three coordinate labels the laws give for the fields as they now read,
// at time t.
std::optional<QStringList> LabelsFor(const TForm1& form, float t) {
    const FieldReader read = [&](Field f) {
        const auto* field = form.client()->findChild<QLineEdit*>(kReadOrder[int(f)]);
        if (auto* masked = qobject_cast<const MaskedEdit*>(field))
            return masked->programText().toStdString();
        return field->text().toStdString();
    };
    Coefficients c;
    TrackedPoint p;
    try {
        const PointParameters point = ReadParameterSet(read, ",", c);
        p = UpdateTrackedPoint(EvaluateLaws(t, c), point);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
    auto label = [](const char* prefix, double v) {
        return QString::fromUtf8(prefix) + QString::fromStdString(FormatLabelNumber(v, ","));
    };
    return QStringList{label("x=", p.x), label("y=", p.y), label("z=", p.z)};
}

} // namespace

class TestResilience : public cm::test::WindowSuite {
    Q_OBJECT
    int reportsOpen = 0;
    bool overlapped = false;
    int holdMs = 0; // how long a report stays open
    std::function<void()> whileFirstReportOpen;
    long long timer1Ticks = 0, timer2Ticks = 0;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0; // between two ticks of either timer

    void setField(const QString& name, const QString& text) {
        auto* field = form->client()->findChild<QLineEdit*>(name);
        QVERIFY(field);
        if (auto* masked = qobject_cast<MaskedEdit*>(field)) {
            masked->setLayoutText(text);
        } else {
            field->setText(text);
        }
    }
    QStringList coordinateLabels() const {
        return {form->Label15->text(), form->Label16->text(), form->Label19->text()};
    }
    bool waitForTicks(const long long& counter, int count) {
        const long long target = counter + count;
        return QTest::qWaitFor([&] { return counter >= target; }, kWaitMs);
    }
    // The clock moves and frames reach the screen again.
    bool runGoesOn() {
        const float t = form->state().t;
        const long long frames = form->framesPresented();
        return QTest::qWaitFor(
            [&] { return form->state().t > t && form->framesPresented() > frames; }, kWaitMs);
    }
    void pause() {
        if (form->Timer1->isActive()) QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(!form->Timer1->isActive());
    }
    void resume() {
        if (!form->Timer1->isActive()) QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(form->Timer1->isActive());
    }
    void dragTheCamera() {
        SceneSurface* s = form->sceneSurface();
        const QPoint from(s->width() / 3, s->height() / 3);
        QTest::mousePress(s, Qt::LeftButton, {}, from);
        QTest::mouseMove(s, from + QPoint(64, 48));
        QTest::mouseRelease(s, Qt::LeftButton, {}, from + QPoint(64, 48));
    }

  private slots:
    void init() {
        startWindow();
        reports.clear();
        overlapped = false;
        holdMs = 0;
        whileFirstReportOpen = nullptr;
        // Stands in for the modal box; while it is "up" its own event loop
        // keeps ticks and paints going, as the real box does.
        form->errorReport().setPresenter([this](const QString&, const QString& text) {
            reports << text;
            if (reportsOpen++ != 0) overlapped = true;
            if (whileFirstReportOpen) std::exchange(whileFirstReportOpen, nullptr)();
            if (holdMs > 0) QTest::qWait(holdMs);
            --reportsOpen;
        });
        auto ticked = [this] {
            if (sinceTick.isValid()) longestGap = std::max(longestGap, sinceTick.restart());
        };
        connect(form->Timer1, &QTimer::timeout, this, [=, this] {
            ++timer1Ticks;
            ticked();
        });
        connect(form->Timer2, &QTimer::timeout, this, [=, this] {
            ++timer2Ticks;
            ticked();
        });
        showWindow();
        QTRY_VERIFY(form->framesPresented() > 0 && form->clockTicks() > 0);
    }
    void cleanup() {
        form.reset();
        sinceTick.invalidate();
    }

    void errorStorm_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("otherBad");
        QTest::addColumn<QString>("otherMessage");
        QTest::addColumn<QString>("fix");
        QTest::addColumn<bool>("framesFail"); // else the clock tick fails first
        QTest::addColumn<int>("holdMs");
        QTest::newRow("run length, report closed at once")
            << "Edit5"
            << "abc"
            << "'abc' is not a valid floating point value."
            << "2OO"
            << "'2OO' is not a valid floating point value."
            << "200" << false << 0;
        QTest::newRow("run length emptied, report left open")
            << "Edit5"
            << ""
            << "'' is not a valid floating point value."
            << "1 000"
            << "'1 000' is not a valid floating point value."
            << "200" << false << 1000;
        QTest::newRow("blank coefficient, report left open")
            << "MaskEdit5"
            << "  "
            << "'  ' is not a valid floating point value."
            << "- "
            << "'- ' is not a valid floating point value."
            << "0 " << true << 1000;
        QTest::newRow("time step, report closed at once")
            << "MaskEdit4"
            << "0,0,25"
            << "'0,0,25' is not a valid floating point value."
            << "0.025"
            << "'0.025' is not a valid floating point value."
            << "0,025" << true << 0;
        QTest::newRow("pivot, report left open") << "Edit6"
                                                 << "1e5e"
                                                 << "'1e5e' is not a valid floating point value."
                                                 << "\t0"
                                                 // The tab shown as its picture.
                                                 << "'␉0' is not a valid floating point value."
                                                 << "0" << true << 1000;
    }
    void errorStorm() {
        QFETCH(QString, field);
        QFETCH(QString, bad);
        QFETCH(QString, message);
        QFETCH(QString, otherBad);
        QFETCH(QString, otherMessage);
        QFETCH(QString, fix);
        QFETCH(bool, framesFail);
        QFETCH(int, holdMs);
        this->holdMs = holdMs;

        const float t0 = form->state().t;
        const QString time0 = form->Label8->text();
        const QStringList labels0 = coordinateLabels();
        const long long frames0 = form->framesPresented();
        const long long ticks0 = timer2Ticks;
        setField(field, bad);
        QElapsedTimer storm;
        storm.start();
        sinceTick.start();
        longestGap = 0;
        while (storm.elapsed() < kStormMs)
            QTest::qWait(50);

        // One report for the whole storm, and never two open at once.
        QCOMPARE(reports, QStringList{message});
        QVERIFY(!overlapped);
        QVERIFY(!form->errorReport().isOpen());
        // Ticks kept coming all along, also while the report was up.
        QVERIFY2(timer2Ticks - ticks0 >= kStormMs / 25 / 4,
                 qPrintable(QStringLiteral("%1 ticks").arg(timer2Ticks - ticks0)));
        QVERIFY2(longestGap < 1000, qPrintable(QStringLiteral("%1 ms gap").arg(longestGap)));
        if (framesFail) {
            // The tick's own work is done before its frame fails: t and its
            // label move on, but no frame gets through.
            QVERIFY(form->state().t > t0);
            QCOMPARE(form->Label8->text(),
                     QString::fromStdString(FormatLabelNumber(form->state().t, ",")));
            QCOMPARE(form->framesPresented(), frames0);
        } else {
            QCOMPARE(form->state().t, t0);
            QCOMPARE(form->Label8->text(), time0);
        }
        QCOMPARE(coordinateLabels(), labels0);

        // Corrected: the run goes on at once, with the labels the laws give.
        setField(field, fix);
        QVERIFY(runGoesOn());
        QCOMPARE(coordinateLabels(), LabelsFor(*form, form->state().t).value());
        QTest::qWait(300);
        QCOMPARE(reports.size(), 1);

        // Nothing of the failure is left: the same text, once the field has
        // read well, is reported again, once; so is another bad text.
        setField(field, bad);
        QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 2, kWaitMs);
        QCOMPARE(reports.last(), message);
        QTest::qWait(500);
        QCOMPARE(reports.size(), 2);
        setField(field, fix);
        QVERIFY(runGoesOn());
        setField(field, otherBad);
        QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 3, kWaitMs);
        QCOMPARE(reports.last(), otherMessage);
        setField(field, fix);
        QVERIFY(runGoesOn());
        QCOMPARE(reports.size(), 3);
        QVERIFY(!overlapped);
    }

    // A second field failing while the first report is up waits for it to
    // close, and is then shown once; the first, still failing, is not shown
    // again.
    void failureWhileAReportIsOpen() {
        holdMs = 1000;
        whileFirstReportOpen = [this] { setField("MaskEdit5", "  "); };
        setField("Edit5", "abc");
        QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 2, kWaitMs);
        QTest::qWait(1500);
        QCOMPARE(reports, (QStringList{"'abc' is not a valid floating point value.",
                                       "'  ' is not a valid floating point value."}));
        QVERIFY(!overlapped);
        setField("Edit5", "200");
        setField("MaskEdit5", "0 ");
        QVERIFY(runGoesOn());
        QCOMPARE(reports.size(), 2);
    }

    void nonFiniteCoordinates_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("atZero"); // x, y, z labels at t = 0
        QTest::newRow("b1 = 0") << "MaskEdit3"
                                << "0 " << QStringList{"x=  NAN", "y=-0,13", "z= 0,85"};
        QTest::newRow("a2 = 0") << "MaskEdit6"
                                << " 0" << QStringList{"x= 1,00", "y=  NAN", "z=  NAN"};
        QTest::newRow("betaP beyond a double")
            << "Edit6"
            << "1E400" << QStringList{"x= 1,00", "y=  INF", "z=  INF"};
        QTest::newRow("betaP beyond a double, negative")
            << "Edit6"
            << "-1E400" << QStringList{"x= 1,00", "y= -INF", "z= -INF"};
    }
    void nonFiniteCoordinates() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, atZero);

        const long long frames0 = form->framesPresented();
        setField(field, text);
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        pause();
        QCOMPARE(form->state().t, 0.0f);
        QVERIFY(waitForTicks(timer2Ticks, 2));
        QCOMPARE(coordinateLabels(), atZero);
        // The point moved to where nothing is finite, and that frame was drawn.
        QTRY_VERIFY_WITH_TIMEOUT(form->framesPresented() > frames0, kWaitMs);

        // Running on: frames keep coming and the labels follow the laws.
        resume();
        const long long ticks = form->clockTicks();
        const long long frames = form->framesPresented();
        QVERIFY(QTest::qWaitFor([&] { return form->clockTicks() >= ticks + 20; }, kWaitMs));
        pause();
        QVERIFY(form->framesPresented() >= frames + 10);
        QVERIFY(waitForTicks(timer2Ticks, 1));
        QCOMPARE(coordinateLabels(), LabelsFor(*form, form->state().t).value());

        QVERIFY(reports.isEmpty());
        QVERIFY(!form->errorReport().isOpen());
        QVERIFY(FloatingPointEnvironmentIsExpected());
    }

    void nonFiniteTime_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("runLength");
        QTest::addColumn<QString>("time");
        QTest::newRow("step past the float range") << "1E38"
                                                   << "1E39"
                                                   << "  INF";
        QTest::newRow("negative step past the float range") << "-1E38"
                                                            << "200"
                                                            << " -INF";
    }
    void nonFiniteTime() {
        QFETCH(QString, step);
        QFETCH(QString, runLength);
        QFETCH(QString, time);

        setField("MaskEdit4", step);
        setField("Edit5", runLength);
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(form->Label8->text(), time, kWaitMs);
        const float t = form->state().t;
        QVERIFY(std::isinf(t));
        QCOMPARE(t > 0, step.at(0) != QLatin1Char('-'));
        // Every law is undefined at an infinite time.
        QVERIFY(waitForTicks(timer2Ticks, 1));
        QCOMPARE(coordinateLabels(), (QStringList{"x=  NAN", "y=  NAN", "z=  NAN"}));

        // The clock keeps ticking and stays there.
        QVERIFY(waitForTicks(timer1Ticks, 10));
        QCOMPARE(form->state().t, t);
        QCOMPARE(form->Label8->text(), time);
        // The picture stands still, but a turn of the camera is still drawn.
        const long long frames = form->framesPresented();
        dragTheCamera();
        QTRY_VERIFY_WITH_TIMEOUT(form->framesPresented() > frames, kWaitMs);

        QVERIFY(reports.isEmpty());
        QVERIFY(!form->errorReport().isOpen());
        QVERIFY(FloatingPointEnvironmentIsExpected());
    }
};

QTEST_MAIN(TestResilience)
#include "test_resilience.moc"
