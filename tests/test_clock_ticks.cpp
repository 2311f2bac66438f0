// The ticks a recording shows: the clock's own times, chosen by the moment
// each stands for, and the runs that can never end.

#include "model/clock_ticks.h"
#include "model/simulation.h"
#include "tests/wasm/model_rows.h"

#include <QtTest>

#include <limits>

using namespace cm;

// Checks the list from ClockTicksBetween against the clock stepped by hand with AdvanceClock, and
// checks that runs without an end give no times. The two table-driven tests take their rows from
// model_rows.h; Qt Test runs each _data slot before the test of the same name.
class TestClockTicks : public QObject {
    Q_OBJECT
  private slots:
    void ticksBetween_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("first"); // index of the first tick of a run from zero
        QTest::addColumn<int>("count");
        for (const cm::rows::TicksRow& r : cm::rows::kTicks)
            QTest::newRow(r.name) << r.start << r.end << r.first << r.count;
    }
    void ticksBetween() {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(int, first);
        QFETCH(int, count);
        const double dt = 0.025;
        const ClockTicks ticks = ClockTicksBetween(start, end, dt, 1'000'000);
        QCOMPARE(ticks.status, ClockTicks::Ok);
        // The size is settled before the loop below indexes the list; a failed QCOMPARE returns
        // from the test at once.
        QCOMPARE(int(ticks.times.size()), count);
        // The same times as the window's clock takes, bit for bit.
        float t = 0;
        // Steps from zero rather than computing first * dt, because t is a float and each step
        // rounds. The product would miss the error gathered on the way.
        for (int i = 0; i < first; ++i)
            t = AdvanceClock(t, end, dt);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(ticks.times[i], t);
            t = AdvanceClock(t, end, dt);
        }
    }

    void endOfTwoSeconds() {
        const ClockTicks ticks = ClockTicksBetween(0, 2, 0.025, 1000);
        // The 79th step would be 79 * 0.025 = 1.975 in exact arithmetic; the expected value is
        // about 0.0000013 lower through repeated float rounding. The tick that stands for 2 itself
        // is not in the list.
        QCOMPARE(ticks.times.back(), 1.97499871f);
    }

    void runsThatNeverEnd_data() {
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("dt");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("status");
        for (const cm::rows::NeverEndsRow& r : cm::rows::kNeverEnds)
            QTest::newRow(r.name) << r.end << r.dt << r.limit << int(r.status);
    }
    void runsThatNeverEnd() {
        QFETCH(double, end);
        QFETCH(double, dt);
        QFETCH(int, limit);
        QFETCH(int, status);
        const ClockTicks ticks = ClockTicksBetween(0, end, dt, limit);
        QCOMPARE(int(ticks.status), status);
        // A refused run gives no times at all, not a partial list cut off at the limit.
        QVERIFY(ticks.times.empty());
    }

    void notANumber() {
        // NaN compares false with everything, so an ordinary range check can let it through; it is
        // tried as the end and as the step.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QVERIFY(ClockTicksBetween(0, nan, 0.025, 1000).times.empty());
        QVERIFY(ClockTicksBetween(0, 1, nan, 1000).times.empty());
    }
};

QTEST_APPLESS_MAIN(TestClockTicks)
#include "test_clock_ticks.moc"
