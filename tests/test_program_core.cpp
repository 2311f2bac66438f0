// The program's core without any face: the clock's tick, the frame's reading
// of the fields, the failures it hands a face and the moves of the clock.

#include "core/program_core.h"
#include "model/formula.h"
#include "model/label_format.h"
#include "model/moving_point.h"
#include "model/number_parser.h"

#include <QtTest>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace cm;

namespace {

// A face that shows nothing and keeps a log of what it was asked to do.
struct LogFace : FailureReports::Face {
    bool typing = false;
    std::vector<std::string> shown;
    std::vector<FieldKey> shownField;
    std::vector<FieldKey> marked;
    std::string lastMark;
    std::function<void()> whileOpen;

    bool holdsReports() const override { return typing; }
    void present(const Failure& f) override {
        shown.push_back(f.message);
        shownField.push_back(f.field);
        if (whileOpen) whileOpen();
    }
    void markField(FieldKey field, const std::string& message) override {
        lastMark = message;
        if (std::find(marked.begin(), marked.end(), field) == marked.end()) marked.push_back(field);
    }
    void unmarkField(FieldKey field) override { std::erase(marked, field); }
};

// A core with the texts a face would hand it: every field reads, the step is
// a quarter (exact in binary, so sums are exact), the run 1 s long.
struct Fixture {
    ProgramCore core{","};
    LogFace face;
    Fixture() {
        core.reports().setFace(&face);
        const std::pair<FieldId, const char*> texts[] = {
            {FieldId::Duration, "1"}, {FieldId::TimeStep, "0,25"}, {FieldId::A1, " 4"},
            {FieldId::K1, " 2"},      {FieldId::B1, "1 "},         {FieldId::Fi0, "0 "},
            {FieldId::A2, " 5"},      {FieldId::K2, "3 "},         {FieldId::B2, "2 "},
            {FieldId::Alpha, " 0"},   {FieldId::Beta, ",2"},       {FieldId::Gamma, " 1"},
            {FieldId::Angle, "30"},   {FieldId::BetaP, "0"},       {FieldId::GammaP, " 1"}};
        for (const auto& [id, text] : texts)
            core.setFieldText(id, text);
        core.start();
    }
    // A tick as a face runs it: through the one dispatch point.
    void tick() {
        core.reports().dispatch([&] {
            core.advanceClock();
            core.readFrame();
        });
    }
    void frame() {
        core.reports().dispatch([&] { core.readFrame(); });
    }
};

FieldId IdNamed(const QString& key) {
    for (const FieldInfo& f : kFieldTable)
        if (QString::fromLatin1(f.key.data(), qsizetype(f.key.size())) == key) return f.id;
    qFatal("no field %s", qPrintable(key));
}

} // namespace

class TestProgramCore : public QObject {
    Q_OBJECT

  private slots:
    void startValues() {
        Fixture s;
        QCOMPARE(s.core.state().t, 0.0f);
        QCOMPARE(s.core.state().camera.azimuth, 0.1);
        QCOMPARE(s.core.state().camera.orbitRadius, 0.5);
        QVERIFY(s.core.running());
        QCOMPARE(s.core.zoom(), 1.0);
    }

    // The clock moves by the step the last frame stored, and stops at the
    // run's end: a tick at t >= the run length leaves t where it is.
    void tickMovesTheClockUntilTheRunEnds_data() {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<float>("t");
        QTest::addColumn<QString>("label");
        QTest::newRow("one tick") << "1" << 1 << 0.25f << " 0,25";
        QTest::newRow("three ticks") << "1" << 3 << 0.75f << " 0,75";
        QTest::newRow("held at the end") << "1" << 7 << 1.0f << " 1,00";
        QTest::newRow("a run of zero never starts") << "0" << 3 << 0.0f << " 0,00";
        QTest::newRow("a run not on a step passes its end once") << "0,3" << 5 << 0.5f << " 0,50";
    }
    void tickMovesTheClockUntilTheRunEnds() {
        QFETCH(QString, duration);
        QFETCH(int, ticks);
        QFETCH(float, t);
        QFETCH(QString, label);
        Fixture s;
        s.core.setFieldText(FieldId::Duration, duration.toStdString());
        s.frame(); // stores the step
        for (int i = 0; i < ticks; ++i)
            s.tick();
        QCOMPARE(s.core.state().t, t);
        QCOMPARE(QString::fromStdString(s.core.timeLabel()), label);
        QCOMPARE(s.core.clockTicks(), ticks);
        QVERIFY(s.face.shown.empty());
    }

    // An unreadable run length stops the tick before the clock moves or the
    // frame reads: nothing of the tick happens, and it is charged to the run
    // length's step and field.
    void unreadableRunLengthStopsTheTick() {
        Fixture s;
        s.frame();
        s.tick();
        s.core.setFieldText(FieldId::Duration, "1x");
        s.core.setFieldText(FieldId::B2, "9 "); // the frame would show it
        const double b2 = s.core.state().coefficients.b2;
        for (int i = 0; i < 3; ++i)
            s.tick();
        QCOMPARE(s.core.state().t, 0.25f);
        QCOMPARE(s.core.clockTicks(), 1);
        QVERIFY(!s.core.clockDraws());
        QCOMPARE(s.core.state().coefficients.b2, b2);
        QCOMPARE(s.face.shown, std::vector<std::string>{"'1x' is not a valid floating point value."});
        QCOMPARE(s.face.shownField, std::vector<FieldKey>{KeyOf(FieldId::Duration)});
        QCOMPARE(s.face.marked, std::vector<FieldKey>{KeyOf(FieldId::Duration)});
        s.core.setFieldText(FieldId::Duration, "1");
        s.tick();
        QVERIFY(s.core.clockDraws());
        QCOMPARE(s.core.state().t, 0.5f);
        QCOMPARE(s.core.state().coefficients.b2, 9.0);
        QVERIFY(s.face.marked.empty());
    }

    // The frame reads the thirteen fields in their order (pivot's beta before
    // gamma, though a variant lists gamma first), so of two unreadable fields
    // the earlier in that order is the failure; the coefficients before it
    // are stored, those after it are not. The angle is read by nothing.
    void frameReadsInItsOrder_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("failing");
        QTest::newRow("dt before fi0") << "fi0" << "dt" << "dt";
        QTest::newRow("a1 first of all") << "gammaP" << "a1" << "a1";
        QTest::newRow("b2 before the point") << "alpha" << "b2" << "b2";
        QTest::newRow("pivot's beta before gamma") << "gamma" << "betaP" << "betaP";
        QTest::newRow("gamma before the pivot's gamma") << "gammaP" << "gamma" << "gamma";
        QTest::newRow("the angle is not read") << "angle" << "k2" << "k2";
    }
    void frameReadsInItsOrder() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, failing);
        Fixture s;
        s.core.setFieldText(FieldId::A1, " 7");
        s.core.setFieldText(FieldId::B2, "8 ");
        s.core.setFieldText(IdNamed(first), "?");
        s.core.setFieldText(IdNamed(second), "  ");
        const FieldId expected = IdNamed(failing);
        s.frame();
        QCOMPARE(s.face.shownField, std::vector<FieldKey>{KeyOf(expected)});
        const std::string text = s.core.fieldText(expected);
        QCOMPARE(s.face.shown.front(), ConversionError(text).what() + std::string("."));
        // a1 is read first of all and b2 last of the coefficients.
        const int at = static_cast<int>(*InfoOf(expected).readAs);
        QCOMPARE(s.core.state().coefficients.a1, at > 0 ? 7.0 : 0.0);
        QCOMPARE(s.core.state().coefficients.b2, at > static_cast<int>(Field::b2) ? 8.0 : 0.0);
    }

    // What counts as the same failure: its step and its field, whatever the
    // message; a failure outside any field by its message. A reported
    // failure is shown again once its step has gone through.
    void failureIsKnownByStepAndField_data() {
        QTest::addColumn<QStringList>("frames"); // "key=text" or "pass"
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("typing on in one field")
            << QStringList{"b1=-", "b1=- x", "b1=- xy"}
            << QStringList{"'-' is not a valid floating point value."};
        QTest::newRow("another field, the same text")
            << QStringList{"b1=  ", "b1=  ", "b2=  "}
            << QStringList{"'  ' is not a valid floating point value.",
                           "'  ' is not a valid floating point value."};
        QTest::newRow("back to the first field")
            << QStringList{"b1=a", "k2=b", "b1=a"}
            << QStringList{"'a' is not a valid floating point value.",
                           "'b' is not a valid floating point value.",
                           "'a' is not a valid floating point value."};
        QTest::newRow("again after the frame went through")
            << QStringList{"b1=a", "pass", "b1=a"}
            << QStringList{"'a' is not a valid floating point value.",
                           "'a' is not a valid floating point value."};
        QTest::newRow("a control character shown as its picture")
            << QStringList{"alpha=1\t"}
            << QStringList{"'1\u2409' is not a valid floating point value."};
    }
    void failureIsKnownByStepAndField() {
        QFETCH(QStringList, frames);
        QFETCH(QStringList, shown);
        Fixture s;
        const Fixture clean;
        for (const QString& frame : frames) {
            for (const FieldInfo& f : kFieldTable)
                s.core.setFieldText(f.id, clean.core.fieldText(f.id));
            if (frame != "pass")
                s.core.setFieldText(IdNamed(frame.section('=', 0, 0)),
                                    frame.section('=', 1).toStdString());
            s.frame();
        }
        QStringList seen;
        for (const std::string& m : s.face.shown)
            seen << QString::fromStdString(m);
        QCOMPARE(seen, shown);
    }

    // One report at a time: failures while it is open wait and come after it,
    // unless their step went through meanwhile; the face's hold (typing)
    // keeps them until the face says the moment has come.
    void reportsWaitTheirTurn() {
        Fixture s;
        s.core.setFieldText(FieldId::B1, "x");
        s.face.whileOpen = [&] {
            s.face.whileOpen = nullptr;
            QVERIFY(s.core.reports().isOpen());
            s.core.setFieldText(FieldId::Duration, "y");
            s.tick(); // the run length fails while the report is open
            s.frame(); // and the frame's failure is the one on screen
        };
        s.frame();
        QCOMPARE(s.face.shown, (std::vector<std::string>{"'x' is not a valid floating point value.",
                                                         "'y' is not a valid floating point value."}));
        QVERIFY(!s.core.reports().isWaiting());

        // Held while typing; a step that goes through drops what waits.
        s.face.typing = true;
        s.core.setFieldText(FieldId::B1, "1 ");
        s.core.setFieldText(FieldId::B2, "w");
        s.frame();
        QCOMPARE(s.face.shown.size(), size_t(2));
        QVERIFY(s.core.reports().isWaiting());
        s.core.reports().showWaiting();
        QCOMPARE(s.face.shown.size(), size_t(2));
        s.face.typing = false;
        s.core.reports().showWaiting();
        QCOMPARE(s.face.shown.back(), "'w' is not a valid floating point value.");
        s.face.typing = true;
        s.core.setFieldText(FieldId::B2, "v");
        s.core.setFieldText(FieldId::K2, "u");
        s.frame(); // k2, read before b2, fails: waits
        QVERIFY(s.core.reports().isWaiting());
        s.core.setFieldText(FieldId::K2, "3 ");
        s.core.setFieldText(FieldId::B2, "2 ");
        s.frame();
        QVERIFY(!s.core.reports().isWaiting());
        s.face.typing = false;
        s.core.reports().showWaiting();
        QCOMPARE(s.face.shown.size(), size_t(3));
        QCOMPARE(s.face.marked, std::vector<FieldKey>{KeyOf(FieldId::Duration)});
        s.core.setFieldText(FieldId::Duration, "1");
        s.tick();
        QVERIFY(s.face.marked.empty());
    }

    // Moves of the clock while paused.
    void clockMoves_data() {
        QTest::addColumn<float>("from");
        QTest::addColumn<QString>("move"); // "+", "-" or a moment to go to
        QTest::addColumn<float>("to");
        QTest::newRow("forward") << 0.25f << "+" << 0.5f;
        QTest::newRow("forward held at the run's end") << 1.0f << "+" << 1.0f;
        QTest::newRow("forward past a set end stays") << 3.0f << "+" << 3.0f;
        QTest::newRow("back") << 0.5f << "-" << 0.25f;
        QTest::newRow("back never below zero") << 0.1f << "-" << 0.0f;
        QTest::newRow("back at zero") << 0.0f << "-" << 0.0f;
        QTest::newRow("a moment") << 0.0f << "2,5" << 2.5f;
        QTest::newRow("a moment read as the fields are") << 0.5f << " 1E1 " << 10.0f;
        QTest::newRow("zero") << 0.75f << "0" << 0.0f;
        QTest::newRow("a negative moment leaves the clock") << 0.75f << "-1" << 0.75f;
        QTest::newRow("an endless moment leaves the clock") << 0.75f << "1E100" << 0.75f;
    }
    void clockMoves() {
        QFETCH(float, from);
        QFETCH(QString, move);
        QFETCH(float, to);
        Fixture s;
        s.frame();
        s.core.setClock(from);
        std::vector<float> before;
        if (move == "+") {
            s.core.stepForward();
        } else if (move == "-") {
            s.core.stepBack();
        } else {
            const auto outcome = s.core.goToMoment(move.toStdString(),
                                                   [&](float t) { before.push_back(t); });
            const bool moved = to != from || move == "0";
            QCOMPARE(outcome, moved ? ProgramCore::MomentOutcome::Moved
                                    : ProgramCore::MomentOutcome::OutOfRange);
            QCOMPARE(before, moved ? std::vector<float>{to} : std::vector<float>{});
        }
        QCOMPARE(s.core.state().t, to);
        QCOMPARE(s.core.clockTicks(), 0); // moves are not ticks
    }

    // A moment or a run length that does not read: the clock stays, and the
    // failure is reported as every other, the moment's outside any field.
    void unreadableMovesAreReported_data() {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<FieldKey>("field");
        QTest::newRow("step forward, run length unreadable") << true << KeyOf(FieldId::Duration);
        QTest::newRow("moment unreadable") << false << kNoField;
    }
    void unreadableMovesAreReported() {
        QFETCH(bool, forward);
        QFETCH(FieldKey, field);
        Fixture s;
        s.frame();
        s.core.setClock(0.5f);
        s.core.setFieldText(FieldId::Duration, "abc");
        bool called = false;
        for (int i = 0; i < 2; ++i)
            s.core.reports().dispatch([&] {
                if (forward)
                    s.core.stepForward();
                else
                    s.core.goToMoment("abc", [&](float) { called = true; });
            });
        QCOMPARE(s.core.state().t, 0.5f);
        QVERIFY(!called);
        QCOMPARE(s.face.shown, std::vector<std::string>{"'abc' is not a valid floating point value."});
        QCOMPARE(s.face.shownField, std::vector<FieldKey>{field});
    }

    void pauseAndRestart() {
        Fixture s;
        s.frame();
        s.tick();
        s.tick();
        s.core.toggleRunning();
        QVERIFY(!s.core.running());
        s.core.toggleRunning();
        QVERIFY(s.core.running());
        s.core.toggleRunning();
        s.core.restart();
        QVERIFY(s.core.running());
        QCOMPARE(s.core.state().t, 0.0f);
        // Neither the frame nor the step's coefficients are touched.
        QCOMPARE(s.core.state().coefficients.dt, 0.25);
        QCOMPARE(s.core.clockTicks(), 2);
    }

    // The labels of a frame, with the separator the face gives.
    void labels_data() {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("comma") << "," << QStringList{"x= 1,00", "y=-0,13", "z= 0,85"};
        QTest::newRow("point") << "." << QStringList{"x= 1.00", "y=-0.13", "z= 0.85"};
    }
    void labels() {
        QFETCH(QString, separator);
        QFETCH(QStringList, labels);
        Fixture s;
        s.core.setSeparator(separator.toStdString());
        // The layout's texts with the face's separator.
        const std::string sep = separator.toStdString();
        s.core.setFieldText(FieldId::TimeStep, std::string("0").append(sep).append("025"));
        s.core.setFieldText(FieldId::Beta, std::string(sep).append("2"));
        s.frame();
        QVERIFY(s.face.shown.empty());
        const auto got = s.core.pointLabels();
        QCOMPARE((QStringList{QString::fromStdString(got[0]), QString::fromStdString(got[1]),
                              QString::fromStdString(got[2])}),
                 labels);
    }

    // A frame that failed fails again until a text or the separator changes.
    void frameKnownToFailUntilATextChanges() {
        Fixture s;
        s.frame();
        QVERIFY(!s.core.frameKnownToFail());
        s.core.setFieldText(FieldId::A2, "  ");
        QVERIFY(!s.core.frameKnownToFail());
        s.frame();
        QVERIFY(s.core.frameKnownToFail());
        s.core.setFieldText(FieldId::A2, "  "); // the same text
        QVERIFY(s.core.frameKnownToFail());
        s.core.setFieldText(FieldId::Angle, "1"); // read by nothing, yet a change
        QVERIFY(!s.core.frameKnownToFail());
        s.frame();
        s.core.setSeparator(".");
        QVERIFY(!s.core.frameKnownToFail());
        s.core.setFieldText(FieldId::A2, " 5");
        s.core.setFieldText(FieldId::TimeStep, "0.25");
        s.core.setFieldText(FieldId::Beta, ".2");
        s.frame();
        QVERIFY(!s.core.frameKnownToFail());
    }

    // A drag turns the camera; a set camera replaces both angles.
    void camera() {
        Fixture s;
        s.core.pressDrag(100, 100);
        s.core.moveDrag(100, 100);
        QCOMPARE(s.core.state().camera.azimuth, 0.1);
        s.core.moveDrag(612, 292);
        s.core.releaseDrag();
        QVERIFY(s.core.state().camera.azimuth > 0.1);
        QVERIFY(s.core.state().camera.elevation > 0);
        s.core.moveDrag(0, 0); // released: no turn
        const CameraState after = s.core.state().camera;
        s.core.moveDrag(5, 5);
        QCOMPARE(s.core.state().camera.azimuth, after.azimuth);
        s.core.setCamera(0.75, -0.25);
        QCOMPARE(s.core.state().camera.azimuth, 0.75);
        QCOMPARE(s.core.state().camera.elevation, -0.25);
        QCOMPARE(s.core.state().camera.orbitRadius, 0.5);
    }
    // Off, the point is the disk's fixed point; on, the core moves the marker
    // to the moving point's absolute position at the clock's t, by the path
    // and law it holds; off again, the fixed point comes back bit for bit.
    void movingPointSwitch_data() {
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("law");
        QTest::addColumn<int>("ticks");
        QTest::newRow("rim, s = t") << int(RelativePath::Rim) << "t" << 2;
        QTest::newRow("rim, decimal comma") << int(RelativePath::Rim) << "0,5*sin(3*t)+t^2" << 3;
        QTest::newRow("radius, r = 1 + t/2") << int(RelativePath::Radius) << "1 + t/2" << 2;
        QTest::newRow("radius through the pivot") << int(RelativePath::Radius) << "-2*t" << 4;
    }
    void movingPointSwitch() {
        QFETCH(int, path);
        QFETCH(QString, law);
        QFETCH(int, ticks);
        Fixture s;
        const auto samePoint = [](const TrackedPoint& a, const TrackedPoint& b) {
            return std::memcmp(&a, &b, sizeof a) == 0;
        };
        for (int i = 0; i < ticks; ++i)
            s.tick();
        QVERIFY(!s.core.movingPoint());
        QVERIFY(!s.core.relativeMotion().on());
        const TrackedPoint fixed = s.core.state().point;
        const TrackedPoint expectedFixed = UpdateTrackedPoint(
            EvaluateLaws(s.core.state().t, s.core.state().coefficients), s.core.pointParameters());
        QVERIFY(samePoint(fixed, expectedFixed));

        // The law typed while off is held, not read.
        s.core.setRelativePath(static_cast<RelativePath>(path));
        s.core.setRelativeLawText(law.toStdString());
        s.frame();
        QVERIFY(samePoint(s.core.state().point, fixed));

        s.core.setMovingPoint(true);
        s.frame();
        QVERIFY(s.face.shown.empty());
        QVERIFY(s.core.relativeMotion().on());
        QCOMPARE(int(s.core.relativeMotion().path), path);
        const Formula formula = Formula::Parse(law.toStdString(), ",");
        const MovingPointSample m =
            EvaluateMovingPoint(s.core.state().t, s.core.state().coefficients,
                                s.core.pointParameters(), static_cast<RelativePath>(path), formula);
        const TrackedPoint moving{m.position.x, m.position.y, m.position.z};
        QVERIFY(samePoint(s.core.state().point, moving));
        QVERIFY(!samePoint(moving, fixed));
        const std::array<std::string, 3> labels = s.core.pointLabels();
        QCOMPARE(labels[1], "y=" + FormatLabelNumber(m.position.y, ","));
        QCOMPARE(labels[2], "z=" + FormatLabelNumber(m.position.z, ","));

        // The clock goes on and the point with it.
        s.tick();
        const MovingPointSample next =
            EvaluateMovingPoint(s.core.state().t, s.core.state().coefficients,
                                s.core.pointParameters(), static_cast<RelativePath>(path), formula);
        QVERIFY(samePoint(s.core.state().point,
                          TrackedPoint{next.position.x, next.position.y, next.position.z}));

        s.core.setMovingPoint(false);
        s.frame();
        QVERIFY(!s.core.relativeMotion().on());
        QVERIFY(samePoint(
            s.core.state().point,
            UpdateTrackedPoint(EvaluateLaws(s.core.state().t, s.core.state().coefficients),
                               s.core.pointParameters())));
    }

    // A law that does not read fails the frame as a field does: charged to
    // the law's own key, reported once with the reader's sentence, marked
    // until it reads; the point stays where the last good frame put it.
    void badLawIsChargedToItsField_data() {
        QTest::addColumn<QString>("law");
        QTest::addColumn<int>("fault");
        QTest::newRow("empty") << "  " << int(FormulaFault::Empty);
        QTest::newRow("operand missing") << "t+" << int(FormulaFault::OperandExpected);
        QTest::newRow("decimal point under a comma")
            << "2.5*t" << int(FormulaFault::WrongSeparator);
        QTest::newRow("unknown name") << "x*t" << int(FormulaFault::UnknownName);
        QTest::newRow("unclosed") << "sin(t" << int(FormulaFault::UnclosedParenthesis);
        QTest::newRow("Cyrillic t") << "\u0442" << int(FormulaFault::BadCharacter);
    }
    void badLawIsChargedToItsField() {
        QFETCH(QString, law);
        QFETCH(int, fault);
        Fixture s;
        s.core.setMovingPoint(true);
        s.tick();
        QVERIFY(s.face.shown.empty());
        const TrackedPoint before = s.core.state().point;
        const float t = s.core.state().t;

        const std::string text = law.toStdString();
        std::string expected;
        try {
            Formula::Parse(text, ",");
            QFAIL("the law read");
        } catch (const FormulaError& e) {
            QCOMPARE(int(e.fault()), fault);
            expected = WithReportFullStop(e.what());
        }
        s.core.setRelativeLawText(text);
        s.tick();
        s.tick();
        QCOMPARE(s.face.shown.size(), std::size_t(1));
        QCOMPARE(s.face.shown[0], expected);
        QCOMPARE(s.face.shownField[0], kRelativeLawField);
        QVERIFY(s.core.reports().isMarked(kRelativeLawField));
        QCOMPARE(s.face.marked, std::vector<FieldKey>{kRelativeLawField});
        QVERIFY(s.core.frameKnownToFail());
        // The run stops with the picture: the point is not moved by the clock.
        QVERIFY(s.core.state().t > t);
        QCOMPARE(s.core.state().point.y, before.y);
        QCOMPARE(s.core.state().point.z, before.z);

        // Off, the law is not read: the frame goes through and the mark goes.
        s.core.setMovingPoint(false);
        s.frame();
        QVERIFY(!s.core.frameKnownToFail());
        QVERIFY(s.face.marked.empty());
        QCOMPARE(s.face.shown.size(), std::size_t(1));
        // On again with the same bad law: a new failure, after one that went through.
        s.core.setMovingPoint(true);
        s.frame();
        QCOMPARE(s.face.shown.size(), std::size_t(2));
        // Fixed, it reads.
        s.core.setRelativeLawText("t");
        s.frame();
        QVERIFY(s.face.marked.empty());
        QVERIFY(s.core.relativeMotion().on());
        QCOMPARE(s.face.shown.size(), std::size_t(2));
    }

    // A face words what failed in its own language: the report and the mark
    // carry the worded text, full stop added; a wording that itself fails
    // leaves the reader's own sentence.
    void wordingWordsReportAndMark_data() {
        QTest::addColumn<bool>("law");
        QTest::addColumn<bool>("wordingFails");
        QTest::addColumn<QString>("expected");
        const QString lawWorded = "law:" + QString::number(int(FormulaFault::OperandExpected)) + ".";
        QTest::newRow("law") << true << false << lawWorded;
        QTest::newRow("number") << false << false
                                << "number:'x' is not a valid floating point value.";
        QTest::newRow("law, wording fails")
            << true << true
            << QString::fromUtf8("Закон относительного движения: после «+» ожидается число, t, "
                                 "pi, функция или «(», позиция 3.");
        QTest::newRow("number, wording fails")
            << false << true << "'x' is not a valid floating point value.";
    }
    void wordingWordsReportAndMark() {
        QFETCH(bool, law);
        QFETCH(bool, wordingFails);
        QFETCH(QString, expected);
        Fixture s;
        s.core.reports().setWording([wordingFails](const std::exception& e) -> std::string {
            if (wordingFails) throw std::runtime_error("no catalogue");
            if (const auto* f = dynamic_cast<const FormulaError*>(&e))
                return "law:" + std::to_string(int(f->fault()));
            return std::string("number:") + e.what();
        });
        if (law) {
            s.core.setMovingPoint(true);
            s.core.setRelativeLawText("t+");
        } else {
            s.core.setFieldText(FieldId::A1, "x");
        }
        s.frame();
        QCOMPARE(s.face.shown.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(s.face.shown[0]), expected);
        QCOMPARE(QString::fromStdString(s.face.lastMark), expected);
    }

    // In the cart's frame the view's centre is the cart's F1 of the last frame
    // read, tick after tick; on the ground it never moves. Neither the
    // angles, the zoom nor a drag's turn care which frame it is.
    void viewFrame() {
        Fixture s;
        QCOMPARE(s.core.viewFrame(), ViewFrame::Fixed);
        s.core.setZoom(2);
        s.core.pressDrag(100, 100);
        s.core.moveDrag(150, 120);
        s.frame();
        QCOMPARE(s.core.viewShiftX(), 0.0);
        const CameraState before = s.core.state().camera;
        s.core.setViewFrame(ViewFrame::Cart);
        QCOMPARE(s.core.state().camera.azimuth, before.azimuth);
        QCOMPARE(s.core.state().camera.elevation, before.elevation);
        QCOMPARE(s.core.zoom(), 2.0);
        QCOMPARE(s.core.viewShiftX(), s.core.state().laws.F1);
        for (int i = 0; i < 3; ++i) {
            const double was = s.core.viewShiftX();
            s.tick();
            QCOMPARE(s.core.viewShiftX(), s.core.state().laws.F1);
            QVERIFY(s.core.viewShiftX() != was); // F1 = 1 + 2 sin(2t) moves every quarter
        }
        s.core.moveDrag(200, 140); // the drag goes on as it began
        QVERIFY(s.core.state().camera.azimuth > before.azimuth);
        s.core.releaseDrag();
        s.core.setViewFrame(ViewFrame::Fixed);
        QCOMPARE(s.core.viewShiftX(), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestProgramCore)
#include "test_program_core.moc"
