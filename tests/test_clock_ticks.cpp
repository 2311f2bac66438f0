// The ticks a recording shows: the clock's own times, chosen by the moment
// each stands for, and the runs that can never end.

#include "model/clock_ticks.h"
#include "model/simulation.h"

#include <QtTest>

#include <limits>

using namespace cm;

class TestClockTicks : public QObject {
    Q_OBJECT
  private slots:
    void ticksBetween_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("first"); // index of the first tick of a run from zero
        QTest::addColumn<int>("count");
        // 80 steps of 0.025 s; the 80th tick is 1.9999987 s, which stands
        // for 2 s and so is the first one not shown.
        QTest::newRow("0 to 2 s") << 0.0 << 2.0 << 0 << 80;
        // The 40th tick is 0.9999993 s: it is the one for 1 s.
        QTest::newRow("1 to 2 s") << 1.0 << 2.0 << 40 << 40;
        QTest::newRow("between two ticks") << 0.51 << 0.55 << 20 << 2;
        QTest::newRow("one step") << 0.0 << 0.025 << 0 << 1;
        QTest::newRow("less than half a step") << 0.0 << 0.012 << 0 << 0;
        QTest::newRow("start before zero") << -5.0 << 0.1 << 0 << 4;
        QTest::newRow("end before start") << 2.0 << 1.0 << 0 << 0;
        QTest::newRow("ten minutes") << 0.0 << 600.0 << 0 << 24000;
    }
    void ticksBetween() {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(int, first);
        QFETCH(int, count);
        const double dt = 0.025;
        const ClockTicks ticks = ClockTicksBetween(start, end, dt, 1'000'000);
        QCOMPARE(ticks.status, ClockTicks::Ok);
        QCOMPARE(int(ticks.times.size()), count);
        // The same times as the window's clock takes, bit for bit.
        float t = 0;
        for (int i = 0; i < first; ++i)
            t = AdvanceClock(t, end, dt);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(ticks.times[i], t);
            t = AdvanceClock(t, end, dt);
        }
    }

    void endOfTwoSeconds() {
        const ClockTicks ticks = ClockTicksBetween(0, 2, 0.025, 1000);
        QCOMPARE(ticks.times.back(), 1.97499871f);
    }

    void runsThatNeverEnd_data() {
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("dt");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("status");
        QTest::newRow("zero step") << 1.0 << 0.0 << 1000 << int(ClockTicks::Stuck);
        QTest::newRow("step back") << 1.0 << -0.025 << 1000 << int(ClockTicks::Stuck);
        // From 2^19 s on, 0.025 s is less than half the clock's spacing.
        QTest::newRow("clock stops moving")
            << 1e6 << 0.025 << 100'000'000 << int(ClockTicks::Stuck);
        QTest::newRow("over the limit") << 10.0 << 0.025 << 399 << int(ClockTicks::TooMany);
    }
    void runsThatNeverEnd() {
        QFETCH(double, end);
        QFETCH(double, dt);
        QFETCH(int, limit);
        QFETCH(int, status);
        const ClockTicks ticks = ClockTicksBetween(0, end, dt, limit);
        QCOMPARE(int(ticks.status), status);
        QVERIFY(ticks.times.empty());
    }

    void notANumber() {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QVERIFY(ClockTicksBetween(0, nan, 0.025, 1000).times.empty());
        QVERIFY(ClockTicksBetween(0, 1, nan, 1000).times.empty());
    }
};

QTEST_APPLESS_MAIN(TestClockTicks)
#include "test_clock_ticks.moc"
