// The run's record: a history that keeps only times and the inputs in force
// must give back exactly the samples computed during the run.

#include <QtTest>

#include <cstring>
#include <limits>
#include <vector>

#include "model/kinematics_recorder.h"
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
    // A run whose fields change now and then, long enough to wrap the ring:
    // every entry still held comes back bit for bit as it was computed.
    void historyGivesBackWhatWasComputed_data() {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("editEvery");
        QTest::newRow("short run, no edits") << 50 << 0;
        QTest::newRow("short run, edit every 7 ticks") << 300 << 7;
        QTest::newRow("wraps, edit every 1000 ticks")
            << int(KinematicsRecorder::kHistoryCapacity) + 2500 << 1000;
        QTest::newRow("wraps, edit on every tick")
            << int(KinematicsRecorder::kHistoryCapacity) + 700 << 1;
    }
    void historyGivesBackWhatWasComputed() {
        QFETCH(int, ticks);
        QFETCH(int, editEvery);
        KinematicsRecorder r;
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
        const std::size_t kept = std::min<std::size_t>(ticks, KinematicsRecorder::kHistoryCapacity);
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
        QCOMPARE(r.traces().absolute.Size(), std::size_t(2));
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

    void restartAndClearStartANewHistory() {
        KinematicsRecorder r;
        const Coefficients c = Defaults();
        float t = 0;
        for (int i = 0; i < 20; ++i)
            r.record(t = AdvanceClock(t, 1e9L, c.dt), c, DefaultPoint());
        QVERIFY(r.record(0.f, c, DefaultPoint())); // the clock back at the start
        QCOMPARE(r.historySize(), std::size_t(1));
        QCOMPARE(r.traces().absolute.Size(), std::size_t(1));
        QVERIFY(BitEqual(r.historyAt(0), EvaluateKinematics(0.f, c, DefaultPoint())));
        r.clear();
        QCOMPARE(r.historySize(), std::size_t(0));
        QVERIFY(!r.hasLatest());
        QVERIFY(r.inputSets() <= 1);
    }
};

QTEST_APPLESS_MAIN(TestKinematicsRecorder)
#include "test_kinematics_recorder.moc"
