// The orbit control: which events turn the camera, by how much, and what they
// leave alone.

#include "input/orbit_control.h"

#include <QtTest>

#include <bit>
#include <climits>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

// Not zero, so a drag that replaced the angle instead of adding to it would show. 0.1 has no exact
// binary form, which is why some sums below are compared loosely.
constexpr double kStartAzimuth = 0.1;

// The two angles are the start values a script turns; the other three are overwritten from the
// control when the script ends.
struct Outcome {
    double azimuth = kStartAzimuth;
    double elevation = 0;
    bool dragging = false;
    double lastX = 0, lastY = 0;
};

// Runs a script such as "p 100 100, m 612 292, r" (press, move, release) on
// a control over the camera's start angles.
Outcome Run(const std::string& script) {
    Outcome out;
    // The control works on the two angles in place: they are returned from `out` without being
    // copied back, so `out` has to exist before the control.
    cm::OrbitControl control(out.azimuth, out.elevation);
    std::istringstream in(script);
    std::string step;
    while (std::getline(in, step, ',')) {
        std::istringstream s(step);
        char what = 0;
        long long x = 0, y = 0;
        s >> what;
        // A release carries no coordinates, so it is handled before the numbers are read;
        // otherwise "r" would count as a bad step.
        if (what == 'r') {
            control.release();
            continue;
        }
        s >> x >> y;
        if (!s || (what != 'p' && what != 'm')) qFatal("bad script step '%s'", step.c_str());
        if (what == 'p')
            control.press(int(x), int(y));
        else
            control.move(int(x), int(y));
    }
    out.dragging = control.dragging();
    out.lastX = control.lastX();
    out.lastY = control.lastY();
    return out;
}

// Compares more strictly than QCOMPARE, which accepts nearby doubles: one differing last bit
// fails, and so does -0.0 against 0.0.
std::uint64_t Bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

} // namespace

class TestOrbit : public QObject {
    Q_OBJECT
  private slots:
    void drag_data();
    void drag();
};

// The rows fix the scale at 1024 pixels per radian across and 768 down. In the first, 612 - 100 =
// 512 adds 0.5 to azimuth 0.1, and 292 - 100 = 192 gives elevation 0.25.
void TestOrbit::drag_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("elevation");
    // Exact: the angles must be these doubles bit for bit.
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("dragging");
    QTest::addColumn<double>("lastX");
    QTest::addColumn<double>("lastY");

    QTest::newRow("512 right, 192 down")
        << "p 100 100, m 612 292" << 0.6 << 0.25 << true << true << 612.0 << 292.0;
    QTest::newRow("left and up turn back")
        << "p 500 400, m 244 16" << kStartAzimuth - 0.25 << -0.5 << false << true << 244.0 << 16.0;
    QTest::newRow("moves add up") << "p 0 0, m 256 0, m 512 384, m 1024 768" << 1.1 << 1.0 << false
                                  << true << 1024.0 << 768.0;
    QTest::newRow("4096 right, no wrapping")
        << "p 0 0, m 4096 0" << 4.1 << 0.0 << true << true << 4096.0 << 0.0;
    QTest::newRow("outside the client area")
        << "p 10 10, m -1014 -758" << -0.9 << -1.0 << false << true << -1014.0 << -758.0;
    // The coordinate difference does not fit an int.
    QTest::newRow("full int range")
        << QString("p %1 %2, m %3 %4").arg(INT_MIN).arg(INT_MAX).arg(INT_MAX).arg(INT_MIN)
        << kStartAzimuth + 4294967295.0 / 1024 << -4294967295.0 / 768 << false << true
        << double(INT_MAX) << double(INT_MIN);
    // Only the first 100 pixels count. Were the second press taken as a move, it would add another
    // 900 / 1024.
    QTest::newRow("a press while dragging starts afresh")
        << "p 0 0, m 100 0, p 1000 1000, m 1000 1000" << kStartAzimuth + 100.0 / 1024 << 0.0
        << false << true << 1000.0 << 1000.0;
    // The ignored move leaves the stored position alone too: it stays at 1024, 0.
    QTest::newRow("moves after release do nothing")
        << "p 0 0, m 1024 0, r, m 0 768" << 1.1 << 0.0 << true << false << 1024.0 << 0.0;
    QTest::newRow("move without press")
        << "m 300 300" << kStartAzimuth << 0.0 << true << false << 0.0 << 0.0;
    QTest::newRow("press and release only")
        << "p 40 50, r" << kStartAzimuth << 0.0 << true << false << 40.0 << 50.0;
    QTest::newRow("move to the stored position")
        << "p 40 50, m 40 50" << kStartAzimuth << 0.0 << true << true << 40.0 << 50.0;
    QTest::newRow("release while idle")
        << "r" << kStartAzimuth << 0.0 << true << false << 0.0 << 0.0;
}

void TestOrbit::drag() {
    QFETCH(QString, script);
    QFETCH(double, azimuth);
    QFETCH(double, elevation);
    QFETCH(bool, exact);
    QFETCH(bool, dragging);
    QFETCH(double, lastX);
    QFETCH(double, lastY);

    // Each row gets a new control, so no drag carries over from the row before.
    const Outcome got = Run(script.toStdString());
    if (exact) {
        QCOMPARE(Bits(got.azimuth), Bits(azimuth));
        QCOMPARE(Bits(got.elevation), Bits(elevation));
    } else {
        QCOMPARE(got.azimuth, azimuth);
        QCOMPARE(got.elevation, elevation);
    }
    QCOMPARE(got.dragging, dragging);
    QCOMPARE(got.lastX, lastX);
    QCOMPARE(got.lastY, lastY);
}

QTEST_APPLESS_MAIN(TestOrbit)
#include "test_orbit.moc"
