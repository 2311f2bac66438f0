#include <QtTest>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "model/kinematics.h"
#include "model/simulation.h"
#include "model/trace.h"

// Every allocation of the process is counted, so a test can show that adding
// samples allocates nothing.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace cm;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TraceSample At(double t) {
    return {t, t, 2 * t, -t};
}

// Runs the program's clock from start for the given simulated time, adding a
// sample per tick as the frame does. Returns the last time added.
float Run(Trace& trace, float start, double dt, double seconds) {
    float t = start, last = start;
    const long double end = static_cast<long double>(start) + seconds * (dt < 0 ? -1 : 1);
    while (dt > 0 ? t <= end : t >= end) {
        trace.add(At(t));
        last = t;
        t = AdvanceClock(t, std::numeric_limits<long double>::infinity(), dt);
    }
    return last;
}

// Oldest to newest, in the run's direction; every sample but the newest at
// least a spacing after the one before; the runs are the indexed samples.
bool Ordered(const Trace& trace, int direction) {
    for (std::size_t i = 1; i < trace.size(); ++i) {
        const double step = (trace[i].t - trace[i - 1].t) * direction;
        if (!(step > 0)) return false;
        if (i + 1 < trace.size() && step < trace.spacing()) return false;
    }
    const auto runs = trace.runs();
    if (runs[0].size() + runs[1].size() != trace.size()) return false;
    std::size_t i = 0;
    for (const auto& run : runs)
        for (const TraceSample& s : run)
            if (&s != &trace[i++]) return false;
    return true;
}

double Span(const Trace& trace) {
    return std::fabs(trace.newest().t - trace[0].t);
}

} // namespace

class TestTrace : public QObject {
    Q_OBJECT

  private slots:
    void boundedWithoutAllocating();
    void spanDoesNotDependOnTickRate_data();
    void spanDoesNotDependOnTickRate();
    void clearsOnRestartAndReversal();
    void nonFiniteSamples();
    void windowChange();
    void relativePathRidesWithTheCart();
};

void TestTrace::boundedWithoutAllocating() {
    for (const std::size_t capacity : {std::size_t(3), std::size_t(64), Trace::kDefaultCapacity}) {
        Trace trace(capacity, 10);
        QCOMPARE(trace.capacity(), capacity);
        const long before = allocations.load();
        std::size_t largest = 0;
        // Steps both below and above the spacing, for far longer than the window.
        for (int i = 0; i < 200000; ++i) {
            trace.add(At(i * (i < 100000 ? 1e-4 : 0.5)));
            if (trace.size() > largest) largest = trace.size();
        }
        QCOMPARE(allocations.load(), before);
        QVERIFY(largest <= capacity);
        QVERIFY(Ordered(trace, 1));
    }
    QCOMPARE(Trace(0).capacity(), std::size_t(3));
}

void TestTrace::spanDoesNotDependOnTickRate_data() {
    QTest::addColumn<double>("dt");
    QTest::addColumn<std::size_t>("capacity");

    QTest::newRow("default step") << 0.025 << Trace::kDefaultCapacity;
    QTest::newRow("fine step") << 0.001 << Trace::kDefaultCapacity;
    QTest::newRow("coarse step") << 0.1 << Trace::kDefaultCapacity;
    // Ten times as many ticks in the window as the ring holds.
    QTest::newRow("finer than the ring") << 0.0002 << Trace::kDefaultCapacity;
    QTest::newRow("small ring") << 0.001 << std::size_t(50);
    QTest::newRow("step larger than the spacing of a small ring") << 0.3 << std::size_t(20);
    QTest::newRow("negative step") << -0.025 << Trace::kDefaultCapacity;
    QTest::newRow("fine negative step") << -0.0002 << Trace::kDefaultCapacity;
}

void TestTrace::spanDoesNotDependOnTickRate() {
    QFETCH(double, dt);
    QFETCH(std::size_t, capacity);
    const double window = 10;
    const int direction = dt > 0 ? 1 : -1;

    Trace trace(capacity, window);
    // Before the window fills, everything since the start is there.
    Run(trace, 0, dt, 6);
    QVERIFY(Ordered(trace, direction));
    QVERIFY(trace[0].t == 0.0);
    QVERIFY(Span(trace) >= 6 - std::fabs(dt));

    // Then exactly the last W seconds, give or take one gap between samples.
    const float last = Run(trace, static_cast<float>(trace.newest().t + dt), dt, 60);
    QVERIFY(Ordered(trace, direction));
    QVERIFY(trace.size() <= capacity);
    const double gap = trace.spacing() + std::fabs(dt);
    QVERIFY2(Span(trace) <= window && Span(trace) >= window - gap,
             qPrintable(QString("span %1 in %2 samples").arg(Span(trace)).arg(trace.size())));
    // The path ends at the newest tick, not at the last thinned-in sample.
    QVERIFY(trace.newest().t == static_cast<double>(last));
}

void TestTrace::clearsOnRestartAndReversal() {
    Trace trace(64, 10);
    Run(trace, 0, 0.025, 3);
    QVERIFY(trace.size() > 2);
    trace.clear();
    QVERIFY(trace.empty());
    QVERIFY(trace.runs()[0].empty() && trace.runs()[1].empty());

    // A restart without Clear: the jump back starts a new trace at the jump.
    Run(trace, 0, 0.025, 3);
    QVERIFY(trace.add(At(0.5)));
    QCOMPARE(trace.size(), std::size_t(1));
    QVERIFY(trace[0].t == 0.5);
    // The new trace runs on forwards (steps wider than the spacing, 10/62).
    trace.add(At(1.0));
    trace.add(At(1.5));
    QCOMPARE(trace.size(), std::size_t(3));

    // A sample at the newest time replaces it: a paused clock adds nothing.
    trace.add({1.5, 7, 8, 9});
    QCOMPARE(trace.size(), std::size_t(3));
    QVERIFY(trace.newest().x == 7.0);

    // Running backwards keeps the trace; turning forwards again clears it.
    trace.clear();
    Run(trace, 5, -0.025, 3);
    QVERIFY(trace.size() > 2);
    QVERIFY(Ordered(trace, -1));
    trace.add(At(trace.newest().t + 0.025));
    QCOMPARE(trace.size(), std::size_t(1));
}

void TestTrace::nonFiniteSamples() {
    Trace trace(64, 10);
    Run(trace, 0, 0.5, 4);
    const std::size_t size = trace.size();
    const double newest = trace.newest().t;

    // No place in time: not added, and nothing else changes.
    for (const double t : {kNaN, kInf, -kInf}) {
        QVERIFY(!trace.add(At(t)));
        QCOMPARE(trace.size(), size);
        QVERIFY(trace.newest().t == newest);
    }
    // Undefined coordinates at a good time are kept for the drawing to skip,
    // and the trace goes on.
    QVERIFY(trace.add({newest + 0.5, kNaN, kNaN, kInf}));
    QVERIFY(std::isnan(trace.newest().x));
    Run(trace, static_cast<float>(newest + 1), 0.5, 20);
    QVERIFY(Ordered(trace, 1));
    QVERIFY(Span(trace) == 10.0);
}

void TestTrace::windowChange() {
    Trace trace(64, 10);
    Run(trace, 0, 0.25, 30);
    trace.setWindow(2);
    QVERIFY(Span(trace) <= 2 && Span(trace) >= 2 - 0.25);
    QVERIFY(trace.spacing() == 2.0 / 62);
    // Unusable windows leave it as it is.
    for (const double w : {0.0, -1.0, kNaN, kInf}) {
        trace.setWindow(w);
        QVERIFY(trace.window() == 2.0);
    }
    QVERIFY(Trace(64, kNaN).window() == Trace::kDefaultWindow);
    // A longer window fills up again as the run goes on.
    trace.setWindow(20);
    Run(trace, static_cast<float>(trace.newest().t + 0.25), 0.25, 30);
    QVERIFY(Span(trace) <= 20 && Span(trace) >= 20 - 20.0 / 62 - 0.25);
}

void TestTrace::relativePathRidesWithTheCart() {
    Coefficients c;
    c.a1 = 4;
    c.k1 = 2;
    c.b1 = 1;
    c.a2 = 5;
    c.b2 = 2;
    PointParameters p;
    p.alpha = 0.5L;
    p.beta = 0.2L;
    p.gamma = 1;
    p.gammaP = 1;

    PointTraces traces(256, 10);
    for (float t = 0; t < 12; t = AdvanceClock(t, 200, 0.025))
        traces.add(EvaluateKinematics(t, c, p));
    QCOMPARE(traces.absolute.size(), traces.relative.size());
    double xMin = kInf, xMax = -kInf;
    for (std::size_t i = 0; i < traces.relative.size(); ++i) {
        const TraceSample& a = traces.absolute[i];
        const TraceSample& r = traces.relative[i];
        QVERIFY(a.t == r.t && a.y == r.y && a.z == r.z);
        QVERIFY(r.x == 0.5);
        xMin = std::fmin(xMin, a.x);
        xMax = std::fmax(xMax, a.x);
    }
    // The absolute path travels with the cart: F1 swings over 1 +- 2.
    QVERIFY(xMax - xMin > 3.9);

    traces.clear();
    QVERIFY(traces.absolute.empty() && traces.relative.empty());
}

QTEST_APPLESS_MAIN(TestTrace)
#include "test_trace.moc"
