// The run's record: a history that keeps only times and the inputs in force
// must give back exactly the samples computed during the run.

#include <QtTest>

#include <cstring>
#include <limits>
#include <vector>

#include "model/kinematics_recorder.h"
#include "model/moving_point.h"
#include "model/simulation.h"

using namespace cm;

namespace {

Coefficients Defaults() {
    Coefficients c;
    c.a1 = 4, c.k1 = 2, c.b1 = 1, c.dt = 0.025, c.a2 = 5, c.k2 = 3, c.b2 = 2;
    return c;
}

PointParameters DefaultPoint() {
    PointParameters p;
    p.beta = 0.2L, p.gamma = 1, p.gammaP = 1;
    return p;
}

bool BitEqual(const KinematicsSample& a, const KinematicsSample& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

class TestKinematicsRecorder : public QObject {
    Q_OBJECT
  private slots:
    // A run in which the point is fixed, then moves by one law, then by
    // another along the other path, then is fixed again: each tick of the
    // history, the traces and a replay give the sample of the motion in force
    // at that tick, the moving point's own figures while it moves.
    void historyFollowsTheRelativeMotion_data() {
        QTest::addColumn<int>("firstPath");
        QTest::addColumn<QString>("firstLaw");
        QTest::addColumn<QString>("secondLaw");
        QTest::newRow("rim, then radius") << int(RelativePath::Rim) << "0.3*t^2"
                                          << "1 + sin(t)";
        QTest::newRow("radius, then rim") << int(RelativePath::Radius) << "2 - t"
                                          << "exp(t/4)";
    }
    void historyFollowsTheRelativeMotion() {
        QFETCH(int, firstPath);
        QFETCH(QString, firstLaw);
        QFETCH(QString, secondLaw);
        const Coefficients c = Defaults();
        const PointParameters p = DefaultPoint();
        const auto first = static_cast<RelativePath>(firstPath);
        const RelativePath second =
            first == RelativePath::Rim ? RelativePath::Radius : RelativePath::Rim;
        const RelativeMotion motions[] = {
            {},
            {first, std::make_shared<const Formula>(Formula::Parse(firstLaw.toStdString(), "."))},
            {second, std::make_shared<const Formula>(Formula::Parse(secondLaw.toStdString(), "."))},
            {},
        };
        const auto expected = [&](float t, const RelativeMotion& m) {
            if (!m.on()) return EvaluateKinematics(t, c, p);
            return AsKinematicsSample(EvaluateMovingPoint(t, c, p, m.path, *m.law));
        };
        KinematicsRecorder r;
        float t = 0;
        for (int i = 0; i < 80; ++i) {
            QVERIFY(r.record(t, c, p, motions[i / 20]));
            QVERIFY(BitEqual(r.latest(), expected(t, motions[i / 20])));
            t = AdvanceClock(t, 100, c.dt);
        }
        QCOMPARE(r.historySize(), std::size_t(80));
        QCOMPARE(r.inputSets(), std::size_t(4));
        for (std::size_t i = 0; i < r.historySize(); ++i) {
            const RelativeMotion& m = motions[i / 20];
            QVERIFY(r.motionAt(i) == m);
            const KinematicsSample k = r.historyAt(i);
            QVERIFY2(BitEqual(k, expected(static_cast<float>(k.t), m)),
                     qPrintable(QString::number(i)));
            const TraceSample& a = r.traces().absolute[i];
            QCOMPARE(a.y, k.position.y);
            QCOMPARE(r.traces().relative[i].z, k.relativePosition.z);
        }
        // While the point moves along the disk its Coriolis acceleration shows.
        QVERIFY(r.historyAt(30).coriolisAcceleration.y != 0 ||
                r.historyAt(30).coriolisAcceleration.z != 0);
        QCOMPARE(r.historyAt(70).coriolisAcceleration.z, 0.0);

        // A jump replays the run with the motion in force now.
        const float to = r.historyAt(50).t;
        const std::size_t replayed = r.replayTo(to, c, p, motions[1]);
        QVERIFY(replayed > 0);
        for (std::size_t i = 0; i < r.historySize(); ++i) {
            QVERIFY(r.motionAt(i) == motions[1]);
            const KinematicsSample k = r.historyAt(i);
            QVERIFY(BitEqual(k, expected(static_cast<float>(k.t), motions[1])));
        }
    }

    // A run whose fields change now and then, long enough to wrap the ring:
    // every entry still held comes back bit for bit as it was computed.
    void historyGivesBackWhatWasComputed_data() {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("editEvery");
        const int full = int(KinematicsRecorder::kHistoryCapacity);
        QTest::newRow("short run, no edits") << full << 50 << 0;
        QTest::newRow("short run, edit every 7 ticks") << full << 300 << 7;
        QTest::newRow("wraps, edit every 1000 ticks") << 16384 << 16384 + 2500 << 1000;
        QTest::newRow("wraps, edit on every tick") << 16384 << 16384 + 700 << 1;
        // The whole of an hour's run at the default step is kept.
        QTest::newRow("one hour, edit every minute") << full << 144000 << 2400;
    }
    void historyGivesBackWhatWasComputed() {
        QFETCH(int, capacity);
        QFETCH(int, ticks);
        QFETCH(int, editEvery);
        KinematicsRecorder r(static_cast<std::size_t>(capacity));
        Coefficients c = Defaults();
        PointParameters p = DefaultPoint();
        std::vector<KinematicsSample> computed;
        float t = 0;
        for (int i = 0; i < ticks; ++i) {
            t = AdvanceClock(t, 1e9L, c.dt);
            if (editEvery && i % editEvery == 0) {
                c.a1 = 4 + i * 1e-3;
                p.beta = 0.2L + i * 1e-4L;
            }
            QVERIFY(r.record(t, c, p));
            computed.push_back(EvaluateKinematics(t, c, p));
        }
        const std::size_t kept = std::min<std::size_t>(ticks, capacity);
        QCOMPARE(r.historySize(), kept);
        const std::vector<KinematicsSample> h = r.history();
        QCOMPARE(h.size(), kept);
        for (std::size_t i = 0; i < kept; ++i) {
            const KinematicsSample& want = computed[computed.size() - kept + i];
            QVERIFY2(BitEqual(h[i], want), qPrintable(QString("entry %1 of %2").arg(i).arg(kept)));
        }
        QVERIFY(BitEqual(r.latest(), computed.back()));
        // What the ring no longer refers to is let go.
        QVERIFY2(r.inputSets() <= kept + 1, qPrintable(QString::number(r.inputSets())));
        if (editEvery == 0) QCOMPARE(r.inputSets(), std::size_t(1));
    }

    // Paused: the clock stands still while a field changes. The latest entry
    // takes the new fields; nothing is added; an unchanged frame is no change.
    void sameTimeReplacesTheLatestEntry() {
        KinematicsRecorder r;
        Coefficients c = Defaults();
        PointParameters p = DefaultPoint();
        QVERIFY(r.record(0.025f, c, p));
        QVERIFY(r.record(0.05f, c, p));
        const unsigned long rev = r.revision();
        QVERIFY(!r.record(0.05f, c, p));
        QCOMPARE(r.revision(), rev);
        p.gamma = 2;
        QVERIFY(r.record(0.05f, c, p));
        QVERIFY(r.revision() > rev);
        QCOMPARE(r.historySize(), std::size_t(2));
        QCOMPARE(r.traces().absolute.size(), std::size_t(2));
        QVERIFY(BitEqual(r.historyAt(1), EvaluateKinematics(0.05f, c, p)));
        QVERIFY(BitEqual(r.historyAt(0), EvaluateKinematics(0.025f, c, DefaultPoint())));
    }

    // Inputs that are not numbers: a NaN result is still "unchanged" when it
    // comes again, so a still picture is not redrawn forever.
    void nanSamplesCompareEqual() {
        KinematicsRecorder r;
        Coefficients c = Defaults();
        c.b1 = 0; // k1*t/b1: 0/0 at t = 0, infinities after
        c.a2 = std::numeric_limits<double>::infinity();
        QVERIFY(r.record(0.f, c, DefaultPoint()));
        QVERIFY(!r.record(0.f, c, DefaultPoint()));
        QCOMPARE(r.inputSets(), std::size_t(1));
    }

    // A step back: what was recorded at the new time and after it goes, the
    // traces end where the run now stands, and the next tick is added anew.
    void rewindDropsWhatCameAfter() {
        KinematicsRecorder r;
        const Coefficients c = Defaults();
        std::vector<float> times;
        float t = 0;
        for (int i = 0; i < 1000; ++i) {
            r.record(t, c, DefaultPoint());
            times.push_back(t);
            t = AdvanceClock(t, 1e9L, c.dt);
        }
        const float back = times[600];
        r.rewindTo(back);
        QCOMPARE(r.historySize(), std::size_t(600));
        QVERIFY(!r.hasLatest());
        QCOMPARE(r.traces().absolute.newest().t, double(times[599]));
        QVERIFY(r.record(back, c, DefaultPoint()));
        QCOMPARE(r.historySize(), std::size_t(601));
        QVERIFY(BitEqual(r.historyAt(600), EvaluateKinematics(back, c, DefaultPoint())));
        const Trace& trace = r.traces().absolute;
        QCOMPARE(trace.newest().t, double(back));
        QVERIFY(trace.size() > 10);
        for (std::size_t i = 0; i < trace.size(); ++i) {
            QVERIFY(trace[i].t <= back);
            QVERIFY(back - trace[i].t <= trace.window());
        }
        // Back past the start: nothing is left.
        r.rewindTo(0);
        QCOMPARE(r.historySize(), std::size_t(0));
        QVERIFY(r.traces().absolute.empty());
    }

    // A jump to a moment lays the run up to it as the clock would have taken it.
    void replayTo_data() {
        QTest::addColumn<float>("target");
        QTest::addColumn<double>("dt");
        QTest::addColumn<int>("replayed");
        // Forty steps of 0.025f add up to 0.99999994f, short of 1: a 41st tick.
        QTest::newRow("1 s at the default step") << 1.0f << 0.025 << 41;
        QTest::newRow("between two ticks") << 1.01f << 0.025 << 41;
        QTest::newRow("on a tick, exact steps") << 2.0f << 0.5 << 4;
        QTest::newRow("the start") << 0.0f << 0.025 << 0;
        QTest::newRow("step zero") << 5.0f << 0.0 << 0;
        QTest::newRow("negative step") << 5.0f << -0.025 << 0;
        QTest::newRow("step not a number") << 5.0f << std::numeric_limits<double>::quiet_NaN() << 0;
        QTest::newRow("too many steps") << 1e6f << 0.025 << 0;
        // t / dt is 100 000, but the clock's sum takes 100 015 ticks to 2500 s.
        QTest::newRow("more ticks than steps") << 2500.0f << 0.025 << 0;
        QTest::newRow("more ticks than steps, short of the end") << 2499.65f << 0.025 << 0;
        QTest::newRow("at the limit") << float(KinematicsRecorder::kReplayLimit) * 0.5f << 0.5
                                      << int(KinematicsRecorder::kReplayLimit);
    }
    void replayTo() {
        QFETCH(float, target);
        QFETCH(double, dt);
        QFETCH(int, replayed);
        KinematicsRecorder r;
        Coefficients c = Defaults();
        c.dt = dt;
        for (float t : {0.f, 0.5f, 7.f})
            r.record(t, c, DefaultPoint());
        QCOMPARE(r.replayTo(target, c, DefaultPoint()), std::size_t(replayed));
        QCOMPARE(r.historySize(), std::size_t(replayed));
        float t = 0;
        for (int i = 0; i < replayed; ++i) {
            QVERIFY2(BitEqual(r.historyAt(i), EvaluateKinematics(t, c, DefaultPoint())),
                     qPrintable(QString("tick %1").arg(i)));
            t = AdvanceClock(t, target, dt);
        }
        // The replay stops at the last tick before the moment.
        if (replayed > 0) QVERIFY(t >= target);
        QVERIFY(r.record(target, c, DefaultPoint()));
        QCOMPARE(r.historySize(), std::size_t(replayed + 1));
    }

    void restartAndClearStartANewHistory() {
        KinematicsRecorder r;
        const Coefficients c = Defaults();
        float t = 0;
        for (int i = 0; i < 20; ++i)
            r.record(t = AdvanceClock(t, 1e9L, c.dt), c, DefaultPoint());
        QVERIFY(r.record(0.f, c, DefaultPoint())); // the clock back at the start
        QCOMPARE(r.historySize(), std::size_t(1));
        QCOMPARE(r.traces().absolute.size(), std::size_t(1));
        QVERIFY(BitEqual(r.historyAt(0), EvaluateKinematics(0.f, c, DefaultPoint())));
        r.clear();
        QCOMPARE(r.historySize(), std::size_t(0));
        QVERIFY(!r.hasLatest());
        QVERIFY(r.inputSets() <= 1);
    }
};

QTEST_APPLESS_MAIN(TestKinematicsRecorder)
#include "test_kinematics_recorder.moc"
