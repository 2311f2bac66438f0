#include <QtTest>

#include <cmath>
#include <limits>

#include "tests/support/layout_defaults.h"
#include "model/simulation.h"
#include "tests/wasm/simulation_rows.h"

using namespace cm;
using cm::test::DefaultCoefficients;
using cm::test::DefaultPoint;

namespace {

// The layout's defaults as the frame reads them.
// An expectation: "nan", "*" (not checked), a plain number (exact double) or
// "~number" (to the digits given: within half a unit of the last one).
void Check(const char* what, double actual, const QByteArray& expected) {
    // A failing QVERIFY2 leaves only this helper, so the caller goes on and the remaining values
    // of the row are still checked.
    if (expected == "*") return;
    if (expected == "nan") {
        QVERIFY2(std::isnan(actual), what);
        return;
    }
    const bool approximate = expected.startsWith('~');
    const QByteArray number = approximate ? expected.mid(1) : expected;
    const double value = number.toDouble();
    if (!approximate) {
        QVERIFY2(actual == value, QByteArray(what) + " = " + QByteArray::number(actual, 'g', 17));
        return;
    }
    // The digits after the point set the tolerance: "~0.8486395" has seven, giving 0.5e-7. Without
    // a point it is 0.5.
    const qsizetype point = number.indexOf('.');
    const int decimals = point < 0 ? 0 : int(number.size() - point - 1);
    const double tolerance = 0.5 * std::pow(10.0, -decimals);
    QVERIFY2(std::fabs(actual - value) <= tolerance,
             QByteArray(what) + " = " + QByteArray::number(actual, 'g', 17));
}

using cm::rows::kFirstTick;

} // namespace

class TestSimulation : public QObject {
    Q_OBJECT

  private slots:
    void lawsAndPoint_data();
    void lawsAndPoint();
    void turnKeepsDistanceFromPivot();
    void keepsExtendedRangeAndPrecision();
    void clock_data();
    void clock();
    void stepBack_data();
    void stepBack();
};

void TestSimulation::lawsAndPoint_data() {
    QTest::addColumn<float>("t");
    QTest::addColumn<double>("a1");
    QTest::addColumn<double>("b1");
    QTest::addColumn<double>("a2");
    QTest::addColumn<long double>("gamma");
    QTest::addColumn<QByteArrayList>("expected"); // F1 F2 pointX pointY pointZ

    for (const cm::rows::LawRow& r : cm::rows::kLaws)
        QTest::newRow(r.name) << r.t << r.a1 << r.b1 << r.a2 << r.gamma
                              << QByteArray(r.expected).split(' ');
}

void TestSimulation::lawsAndPoint() {
    QFETCH(float, t);
    QFETCH(double, a1);
    QFETCH(double, b1);
    QFETCH(double, a2);
    QFETCH(long double, gamma);
    QFETCH(QByteArrayList, expected);

    Coefficients c = DefaultCoefficients();
    c.a1 = a1;
    c.b1 = b1;
    c.a2 = a2;
    PointParameters p = DefaultPoint();
    p.gamma = gamma;

    const Laws laws = EvaluateLaws(t, c);
    const TrackedPoint point = UpdateTrackedPoint(laws, p);
    Check("F1", laws.F1, expected[0]);
    Check("F2", laws.F2, expected[1]);
    Check("pointX", point.x, expected[2]);
    Check("pointY", point.y, expected[3]);
    Check("pointZ", point.z, expected[4]);
}

void TestSimulation::turnKeepsDistanceFromPivot() {
    const Coefficients c = DefaultCoefficients();
    PointParameters p = DefaultPoint();
    p.gamma = 2;
    for (const float t : {0.0f, kFirstTick, 1.3f, 77.7f, 199.99f}) {
        const TrackedPoint point = UpdateTrackedPoint(EvaluateLaws(t, c), p);
        // The turn is about y = 0, z = 1. Unturned, the point sits at y = 0.2, z = gamma = 2, so
        // its distance is sqrt(0.2² + 1²) = sqrt(1.04) at every time tried.
        const double distance = std::hypot(point.y - 0.0, point.z - 1.0);
        QVERIFY2(std::fabs(distance - std::sqrt(1.04)) < 1e-15, QByteArray::number(t));
    }
}

void TestSimulation::keepsExtendedRangeAndPrecision() {
    // k1*t is far below the double range before /b1 brings it back.
    Coefficients c = DefaultCoefficients();
    c.k1 = 1e-300;
    c.b1 = 1e-300;
    c.b2 = 1;
    const float t = 1e-30f;
    const Laws laws = EvaluateLaws(t, c);
    // The ratio makes the check relative. An absolute bound of 1e-15 would accept even F1 = 0
    // here, which is what a product of 1e-330 rounded to double would give.
    QVERIFY2(std::fabs(laws.F1 / double(t) - 1) < 1e-15, QByteArray::number(laws.F1));

    // The point parameters enter unrounded: 1 + 2^-60 is no double.
    PointParameters p = DefaultPoint();
    p.alpha = 1 + std::ldexp(1.0L, -60);
    // With F1 = -1 the sum leaves just 2^-60. Had alpha been rounded to double first, it would be
    // 1 and the result 0.
    const TrackedPoint point = UpdateTrackedPoint(Laws{-1, 0}, p);
    QVERIFY2(point.x == std::ldexp(1.0, -60), QByteArray::number(point.x, 'g', 17));
}

void TestSimulation::clock_data() {
    QTest::addColumn<float>("start");
    QTest::addColumn<long double>("duration");
    QTest::addColumn<double>("dt");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<float>("end");
    QTest::addColumn<int>("advances"); // -1: not checked

    for (const cm::rows::ClockRow& r : cm::rows::kClock)
        QTest::newRow(r.name) << r.start << r.duration << r.dt << r.maxTicks << r.end << r.advances;
}

void TestSimulation::clock() {
    QFETCH(float, start);
    QFETCH(long double, duration);
    QFETCH(double, dt);
    QFETCH(int, maxTicks);
    QFETCH(float, end);
    QFETCH(int, advances);

    // Tick until t stops changing: from then on every tick leaves it alone.
    float t = start;
    int moved = 0;
    // maxTicks only bounds the loop if the clock fails to settle.
    for (int tick = 0; tick < maxTicks; ++tick) {
        const float next = AdvanceClock(t, duration, dt);
        if (next == t) break;
        t = next;
        ++moved;
    }
    // Exact: QCOMPARE would compare floats fuzzily.
    QVERIFY2(t == end, QByteArray::number(t, 'g', 12) + " after " + QByteArray::number(moved));
    if (advances >= 0) QCOMPARE(moved, advances);
}

void TestSimulation::stepBack_data() {
    QTest::addColumn<float>("start");
    QTest::addColumn<double>("dt");
    QTest::addColumn<int>("steps");
    QTest::addColumn<float>("end");

    QTest::newRow("one step") << 0.75f << 0.25 << 1 << 0.5f;
    QTest::newRow("down to zero exactly") << 0.25f << 0.25 << 1 << 0.0f;
    QTest::newRow("step past zero is held at zero") << 0.1f << 0.25 << 1 << 0.0f;
    // The first tick's float lies above 0.025 by about 4e-10; a step of the next
    // double above it ends 2^-58 below zero.
    QTest::newRow("a hair below zero is held at zero")
        << kFirstTick << static_cast<double>(kFirstTick) + 0x1p-58 << 1 << 0.0f;
    QTest::newRow("at zero stays at zero") << 0.0f << 0.025 << 3 << 0.0f;
    // From the end of the default run (see "default run" above), further back
    // than it went forward.
    QTest::newRow("the whole default run and beyond")
        << 200.0129241943359375f << 0.025 << 9000 << 0.0f;
    QTest::newRow("a negative step goes forward") << 0.5f << -0.25 << 1 << 0.75f;
    // 1 + 2^-23 - (2^-24 - 2^-60) is just above the midpoint of two floats; a
    // difference in double would land on the midpoint and round to even, 1.
    QTest::newRow("difference kept in extended precision")
        << 1.0f + 0x1p-23f << 0x1p-24 - 0x1p-60 << 1 << 1.0f + 0x1p-23f;
}

void TestSimulation::stepBack() {
    QFETCH(float, start);
    QFETCH(double, dt);
    QFETCH(int, steps);
    QFETCH(float, end);

    float t = start;
    for (int step = 1; step <= steps; ++step) {
        t = RetreatClock(t, dt);
        // Every run starts at zero: no step back may show a time before it,
        // not even -0 (which the time label would show with its sign).
        QVERIFY2(t >= 0 && !std::signbit(t),
                 QByteArray::number(t, 'g', 12) + " after step " + QByteArray::number(step));
    }
    // Exact: QCOMPARE would compare floats fuzzily.
    QVERIFY2(t == end, QByteArray::number(t, 'g', 12));
}

QTEST_APPLESS_MAIN(TestSimulation)
#include "test_simulation.moc"
