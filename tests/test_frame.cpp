// One frame from its recorded calls: the bracket, the clear, the view
// transformation (also checked by projecting points through the recorded
// matrices) and the camera that feeds it.

#include "input/orbit_control.h"
#include "render/camera.h"
#include "render/frame.h"
#include "render/scene.h"
#include "tests/support/recording_gl.h"

#include <QtTest>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using cm::CameraState;
using cm::FrameInputs;
using cm::GlCall;
using cm::RecordingGl;

// Checks a frame by drawing it into a RecordingGl and examining the calls that were recorded. One
// test compares the call list item by item. Others replay its matrix calls with the small matrix
// helpers below and push points through the result, or read the arguments of a single call.
// Cameras come from the start values or from a drag through OrbitControl, and Inputs wraps them
// into what DrawFrame takes. The remaining tests cover the camera start values and the equality of
// FrameInputs. The metatype declaration lets a CameraState be a column of a test table.
Q_DECLARE_METATYPE(CameraState)

namespace {

using Vec3 = std::array<double, 3>;
using Vec4 = std::array<double, 4>;
using Mat4 = std::array<Vec4, 4>; // rows

Mat4 Identity() {
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

// Row-by-column product, so Mul(a, b) applies b to a point first and a second. The zeroed result
// matters because the inner loop accumulates into it.
Mat4 Mul(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

// Treats p as having w = 1, which is why the translation column is added unscaled. The result is
// not divided by its fourth component; callers that want screen coordinates must do that
// themselves.
Vec4 Apply(const Mat4& m, const Vec3& p) {
    Vec4 r{};
    for (int i = 0; i < 4; ++i)
        r[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3];
    return r;
}

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec3 Scale(const Vec3& a, double s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}
Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
// The order of the operands sets the sign: Cross(a, b) is the negative of Cross(b, a). Both
// LookAtM and the right and up vectors in the projection test depend on it.
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Norm(const Vec3& a) {
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}
// The vector must not be zero: 1 / 0 is infinite, and infinity times 0 gives NaN components.
Vec3 Unit(const Vec3& a) {
    return Scale(a, 1 / Norm(a));
}

// The fixed-function matrices, as the GL and GLU manuals define them.
Mat4 ScaleM(double x, double y, double z) {
    Mat4 m = Identity();
    m[0][0] = x, m[1][1] = y, m[2][2] = z;
    return m;
}
Mat4 TranslateM(double x, double y, double z) {
    Mat4 m = Identity();
    m[0][3] = x, m[1][3] = y, m[2][3] = z;
    return m;
}
Mat4 FrustumM(double l, double r, double b, double t, double n, double f) {
    // For the recorded arguments -1, 1, -1, 1, 3, 10 the diagonal is 3, 3, -13/7 and the depth
    // offset is -60/7. The last row makes w = -z, the distance in front of the apex.
    return {{{2 * n / (r - l), 0, (r + l) / (r - l), 0},
             {0, 2 * n / (t - b), (t + b) / (t - b), 0},
             {0, 0, -(f + n) / (f - n), -2 * f * n / (f - n)},
             {0, 0, -1, 0}}};
}
Mat4 LookAtM(const Vec3& eye, const Vec3& centre, const Vec3& up) {
    const Vec3 f = Unit(Sub(centre, eye));
    // The cross product needs normalising because up is not generally perpendicular to f. The next
    // one does not, as s and f are perpendicular unit vectors. An up parallel to the line of sight
    // has no solution here and gives NaNs.
    const Vec3 s = Unit(Cross(f, up));
    const Vec3 u = Cross(s, f);
    const Mat4 r = {
        {{s[0], s[1], s[2], 0}, {u[0], u[1], u[2], 0}, {-f[0], -f[1], -f[2], 0}, {0, 0, 0, 1}}};
    // The eye is moved to the origin first and the axes are turned afterwards, so the translation
    // stands on the right.
    return Mul(r, TranslateM(-eye[0], -eye[1], -eye[2]));
}

// Replays the recorded matrix calls from the last loadIdentity before the
// first primitive: the matrix every vertex of the frame is drawn under.
Mat4 RecordedModelview(const RecordingGl& gl) {
    Mat4 m = Identity();
    // Each new matrix is multiplied on the right, as OpenGL does, so the call recorded last acts
    // on a vertex first. The frustum goes into the same product as the rest, and calls that are
    // not matrix calls are passed over.
    for (const GlCall& c : gl.calls()) {
        const auto& a = c.args;
        if (c.name == "begin") break;
        if (c.name == "loadIdentity")
            m = Identity();
        else if (c.name == "scalef")
            m = Mul(m, ScaleM(a[0], a[1], a[2]));
        else if (c.name == "translatef")
            m = Mul(m, TranslateM(a[0], a[1], a[2]));
        else if (c.name == "frustum")
            m = Mul(m, FrustumM(a[0], a[1], a[2], a[3], a[4], a[5]));
        else if (c.name == "lookAt")
            m = Mul(m, LookAtM({a[0], a[1], a[2]}, {a[3], a[4], a[5]}, {a[6], a[7], a[8]}));
    }
    return m;
}

CameraState StartCamera() {
    CameraState c;
    // The start values add to the azimuth already there, so this must begin from a freshly
    // constructed state.
    cm::SetCameraStartValues(c);
    return c;
}

// The camera after a drag from the start, in client pixels.
CameraState Dragged(int dx, int dy) {
    CameraState c = StartCamera();
    // The control works on the two angles of c directly, which is why c can be returned after the
    // drag. From the start, 512 pixels to the right take the azimuth from 0.1 to 0.6, and 192 down
    // take the elevation from 0 to 0.25.
    cm::OrbitControl control(c.azimuth, c.elevation);
    control.press(300, 200);
    control.move(300 + dx, 200 + dy);
    control.release();
    return c;
}

FrameInputs Inputs(const CameraState& camera, float aspect) {
    FrameInputs in;
    in.point = {1, 0, 1.2};
    in.camera = camera;
    // The aspect is independent of the viewport size set below, so a test can vary it while the
    // viewport stays at 822 by 739.
    in.aspect = aspect;
    in.viewportX = -185;
    in.viewportY = 0;
    in.viewportWidth = 822;
    in.viewportHeight = 739;
    return in;
}

const GlCall& Only(const RecordingGl& gl, const char* name) {
    const auto all = gl.callsNamed(name);
    // QVERIFY cannot be used in a function that returns a value, so a wrong count ends the whole
    // program with a message.
    if (all.size() != 1) qFatal("%zu calls of %s", all.size(), name);
    // The list of matches dies with this function, so the call is kept in a static. The next call
    // of Only overwrites it; callers copy the arguments at once.
    static GlCall kept;
    kept = all.front();
    return kept;
}

// Comparing bit patterns is stricter than QCOMPARE on floating point values, which allows a small
// relative difference. It also tells 0.0 from -0.0.
std::uint64_t Bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}
std::uint32_t Bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

} // namespace

class TestFrame : public QObject {
    Q_OBJECT
  private slots:
    void callSequence();
    void viewScale_data();
    void viewScale();
    void projection_data();
    void projection();
    void eye_data();
    void eye();
    void startValues();
    void cartFrame_data();
    void cartFrame();
    void inputsEquality_data();
    void inputsEquality();
};

// Bracket first and last, viewport and clear, then the whole view before the
// first primitive, then exactly the scene for the frame's point.
void TestFrame::callSequence() {
    // The quotient is formed in long double and rounded once to float, so the expected values
    // start from the same single-precision aspect that is passed in.
    const float aspect = float(822.0L / 739.0L);
    const FrameInputs in = Inputs(StartCamera(), aspect);
    RecordingGl gl;
    cm::DrawFrame(gl, in);
    const auto& calls = gl.calls();

    const std::array<double, 3> eye = cm::EyePosition(in.camera);
    const float yScale = float(double(0.8f) * double(aspect));
    // Numbers written with an f suffix are singles widened to double, as the recorder's arguments
    // are. A plain 0.9 or 0.8 would be a different double and fail the exact comparison.
    const std::vector<GlCall> head = {
        {"makeCurrent", {}},
        {"viewport", {-185, 0, 822, 739}},
        {"clearColor", {0.9f, 0.9f, 0.1f, 0.2f}},
        {"clear", {double(0x4000 | 0x0100)}},
        {"loadIdentity", {}},
        {"scalef", {0.8f, yScale, 0.8f}},
        {"enable", {double(0x0B71)}},
        {"frustum", {-1, 1, -1, 1, 3, 10}},
        {"translatef", {0, 0, -8}},
        {"lookAt", {eye[0], eye[1], eye[2], 0, 0, 0, 0, 0, 1}},
        {"scalef", {0.5f, 0.5f, 0.5f}},
    };
    // At least one scene call must lie between the head and the final present. This also keeps the
    // indexing and the iterator range below within bounds.
    QVERIFY(calls.size() > head.size() + 1);
    for (std::size_t i = 0; i < head.size(); ++i)
        QVERIFY2(calls[i] == head[i], qPrintable(QString("call %1: %2, expected %3")
                                                     .arg(i)
                                                     .arg(calls[i].text().c_str())
                                                     .arg(head[i].text().c_str())));

    // The scene is drawn alone into a second recorder, so the comparison follows any change to the
    // scene itself and checks just that the frame adds nothing around it.
    RecordingGl scene;
    cm::DrawDiskAndMarker(scene, in.point);
    cm::DrawCart(scene, in.point);
    const std::vector<GlCall> middle(calls.begin() + head.size(), calls.end() - 1);
    QVERIFY(middle == scene.calls());

    QCOMPARE(calls.back().name, std::string("present"));
    QCOMPARE(gl.count("makeCurrent"), std::size_t(1));
    QCOMPARE(gl.count("present"), std::size_t(1));
}

void TestFrame::viewScale_data() {
    QTest::addColumn<float>("aspect");
    QTest::addColumn<double>("nominal");
    // A height of 0 makes the long double division infinite, and the infinity must come through
    // the scale unchanged. The other nominal values are 0.8 times the aspect, for example 0.8 *
    // 1.11231 = 0.88985.
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("square") << 1.0f << 0.8;
    QTest::newRow("twice as wide") << 2.0f << 1.6;
    QTest::newRow("822 x 739") << float(822.0L / 739.0L) << 0.88985;
    QTest::newRow("tall") << float(400.0L / 1000.0L) << 0.32;
    QTest::newRow("height 0") << float(822.0L / 0.0L) << inf;
}

// The y factor is 0.8f times the aspect, one rounding: the product of two
// singles is exact in double, so rounding it to float gives that value.
void TestFrame::viewScale() {
    QFETCH(float, aspect);
    QFETCH(double, nominal);
    RecordingGl gl;
    cm::BuildViewTransformation(gl, StartCamera(), aspect);
    const auto scales = gl.callsNamed("scalef");
    // The first scale is the one with the aspect in it; the second is the halving of the world
    // after the look-at.
    QCOMPARE(scales.size(), std::size_t(2));
    const float x = float(scales[0].args[0]), y = float(scales[0].args[1]),
                z = float(scales[0].args[2]);
    QCOMPARE(Bits(x), Bits(0.8f));
    QCOMPARE(Bits(z), Bits(0.8f));
    QCOMPARE(Bits(y), Bits(float(double(0.8f) * double(aspect))));
    // Infinity minus infinity is NaN, which would fail the tolerance test, so this row is checked
    // separately.
    if (std::isinf(nominal))
        QVERIFY(std::isinf(y));
    else
        QVERIFY2(std::abs(y - nominal) < 1e-5, qPrintable(QString::number(y, 'g', 9)));
    // Multiplying by 1 or 2 is exact in binary, so y must match x or its double bit for bit.
    if (aspect == 1.0f) QCOMPARE(Bits(y), Bits(x));
    if (aspect == 2.0f) QCOMPARE(Bits(y), Bits(2 * x));

    RecordingGl none;
    cm::BuildViewTransformation(none, StartCamera(), std::numeric_limits<float>::quiet_NaN());
    QVERIFY(std::isnan(none.callsNamed("scalef")[0].args[1]));
}

void TestFrame::projection_data() {
    // The rows pair cameras on and off the horizontal with wide, square and tall aspects, so an
    // aspect applied to the wrong axis shows up.
    QTest::addColumn<CameraState>("camera");
    QTest::addColumn<float>("aspect");
    QTest::newRow("start, 822 x 739") << StartCamera() << float(822.0L / 739.0L);
    QTest::newRow("start, square") << StartCamera() << 1.0f;
    QTest::newRow("dragged, wide") << Dragged(512, 192) << 2.0f;
    QTest::newRow("dragged up, tall") << Dragged(-700, -300) << 0.5f;
}

// Points pushed through the recorded matrices land where the view promises:
// the centre in the middle at the right depth, the frustum's field square on
// screen at 80 % of the width with up up, and depth clipped at 80/29 and
// 240/17 in front of the apex.
void TestFrame::projection() {
    QFETCH(CameraState, camera);
    QFETCH(float, aspect);
    RecordingGl gl;
    cm::DrawFrame(gl, Inputs(camera, aspect));
    const Mat4 m = RecordedModelview(gl);

    const auto eyeArgs = Only(gl, "lookAt").args;
    const Vec3 eye = {eyeArgs[0], eyeArgs[1], eyeArgs[2]};
    const double eyeDistance = Norm(eye);
    // The translation by -8 puts the eye 8 in front of the apex, and the centre lies a further eye
    // distance away: 8 + 0.5 = 8.5 for the start camera. Halving the world leaves the centre at
    // the origin.
    const double depth = 8 + eyeDistance; // of the centre, from the frustum's apex

    const Vec4 centre = Apply(m, {0, 0, 0});
    QVERIFY(std::abs(centre[0]) < 1e-12);
    QVERIFY(std::abs(centre[1]) < 1e-12);
    // The fourth component is the distance from the apex, because the frustum sets w = -z and the
    // scale to its left leaves w alone.
    QVERIFY(std::abs(centre[3] - depth) < 1e-12);

    // Two small steps from the centre across the line of sight, one to the
    // viewer's right and one up. World lengths are halved before viewing.
    const Vec3 forward = Unit(Scale(eye, -1));
    // The same construction as in LookAtM, with z as the up direction. It needs a line of sight
    // that is not vertical.
    const Vec3 right = Unit(Cross(forward, {0, 0, 1}));
    const Vec3 up = Cross(right, forward);
    const double step = 0.01;
    const Vec4 r = Apply(m, Scale(right, step));
    const Vec4 u = Apply(m, Scale(up, step));
    // In pixels of a viewport 2*aspect wide and 2 high.
    const double rx = r[0] / r[3] * aspect, ry = r[1] / r[3];
    const double ux = u[0] / u[3] * aspect, uy = u[1] / u[3];
    // Scale 0.8, frustum factor 3, halved step, divided by depth: with aspect 1 and the start
    // camera, 0.8 * 3 * 0.005 / 8.5 = 0.00141. The same value serves both directions, since x gets
    // the aspect from the pixel conversion and y from the recorded scale.
    const double expected = 0.8 * 3 * (step * 0.5) / depth * aspect;
    QVERIFY2(std::abs(rx - expected) < 1e-6 * expected, qPrintable(QString::number(rx)));
    QVERIFY(std::abs(ry) < 1e-12);
    QVERIFY2(std::abs(uy - expected) < 1e-6 * expected, qPrintable(QString::number(uy)));
    QVERIFY(std::abs(ux) < 1e-12);

    // Along the axis: the apex sits 8 behind the eye, in the halved world.
    const Vec3 axis = Unit(eye);
    // At distance d the replayed depth is 0.8 * (13d - 60) / (7d). Setting it to -1 gives 17.4d =
    // 48, so d = 80/29; setting it to 1 gives 3.4d = 48, so d = 240/17. Without the 0.8 on z the
    // limits would be the frustum's own 3 and 10.
    for (const auto& [distance, ndcZ] : {std::pair{80.0 / 29, -1.0}, std::pair{240.0 / 17, 1.0}}) {
        const Vec3 halved = Add(eye, Scale(axis, 8 - distance));
        // The point is doubled because the innermost recorded scale halves it again.
        const Vec4 c = Apply(m, Scale(halved, 2));
        QVERIFY2(std::abs(c[2] / c[3] - ndcZ) < 1e-7,
                 qPrintable(QString("at %1: %2").arg(distance).arg(c[2] / c[3])));
    }
}

void TestFrame::eye_data() {
    QTest::addColumn<CameraState>("camera");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("elevation");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    // Angles count in half turns, so 0.1 is 18 degrees: 0.5 * cos 18° = 0.4755 and 0.5 * sin 18° =
    // 0.1545. The coordinates in this table are rounded to four decimals.
    QTest::newRow("start") << StartCamera() << 0.1 << 0.0 << 0.4755 << 0.1545 << 0.0;
    QTest::newRow("512 right, 192 down")
        << Dragged(512, 192) << 0.6 << 0.25 << -0.1545 << 0.4755 << 0.3536;
    QTest::newRow("half a turn") << Dragged(1024, 0) << 1.1 << 0.0 << -0.4755 << -0.1545 << 0.0;
    QTest::newRow("highest") << Dragged(0, 384) << 0.1 << 0.5 << 0.4755 << 0.1545 << 0.5;
    // Unequal radii show which one scales which coordinate.
    QTest::newRow("radii 2 and 3")
        << CameraState{0.25, 1.0 / 6, 2, 3} << 0.25 << 1.0 / 6 << 1.4142 << 2.1213 << 1.0;
}

// The eye handed to the look-at, against the angles a drag leaves.
void TestFrame::eye() {
    QFETCH(CameraState, camera);
    QFETCH(double, azimuth);
    QFETCH(double, elevation);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    QCOMPARE(camera.azimuth, azimuth);
    QCOMPARE(camera.elevation, elevation);

    RecordingGl gl;
    cm::DrawFrame(gl, Inputs(camera, 1.0f));
    const auto a = Only(gl, "lookAt").args;
    // Two checks per coordinate: the hand-written values catch a wrong formula within their
    // rounding of 5e-5, and the recomputed ones hold the result to nearly full double precision.
    const double want[3] = {x, y, z};
    const double pi = 3.14159265358979323846;
    const double closer[3] = {camera.orbitRadius * std::cos(pi * camera.azimuth),
                              camera.orbitRadiusY * std::sin(pi * camera.azimuth),
                              camera.orbitRadius * std::sin(pi * camera.elevation)};
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(std::abs(a[i] - want[i]) < 5e-5, qPrintable(QString::number(a[i])));
        QVERIFY2(std::abs(a[i] - closer[i]) < 1e-15, qPrintable(QString::number(a[i], 'g', 17)));
    }
    // The sine of 0 is exactly 0, so a level camera must not pick up any rounding error in z.
    if (camera.elevation == 0) QCOMPARE(a[2], 0.0);
}

void TestFrame::startValues() {
    CameraState fresh;
    cm::SetCameraStartValues(fresh);
    QCOMPARE(Bits(fresh.azimuth), Bits(0.1));
    QCOMPARE(Bits(fresh.elevation), Bits(0.0));
    QCOMPARE(fresh.orbitRadius, 0.5);
    QCOMPARE(fresh.orbitRadiusY, 0.5);

    // The azimuth is added to, the elevation left alone.
    CameraState turned{0.5, 0.3, 7, 9};
    // Starting from 0.5 shows the addition, 0.5 + 0.1 = 0.6, and the radii 7 and 9 show that both
    // are overwritten. A second call on the same state would therefore turn the camera further.
    cm::SetCameraStartValues(turned);
    QCOMPARE(Bits(turned.azimuth), Bits(0.6));
    QCOMPARE(Bits(turned.elevation), Bits(0.3));
    QCOMPARE(turned.orbitRadius, 0.5);
    QCOMPARE(turned.orbitRadiusY, 0.5);
}

void TestFrame::cartFrame_data() {
    QTest::addColumn<double>("shiftX");
    QTest::addColumn<double>("zoom");
    QTest::newRow("at the start") << 1.0 << 1.0;
    QTest::newRow("behind zero, zoomed") << -2.8185 << 2.0;
    QTest::newRow("between marks") << 3.3 << 0.25;
}

// In the cart's frame the fixed frame's calls gain a shift by -F1 after the
// view (and its zoom), then the ground's marks: one line primitive, every
// mark across y at the wheels' lowest z, on the world's grid of steps, as
// many on either side of the cart. The scene's own calls follow unchanged.
void TestFrame::cartFrame() {
    QFETCH(double, shiftX);
    QFETCH(double, zoom);
    const float aspect = float(822.0L / 739.0L);
    FrameInputs fixed = Inputs(StartCamera(), aspect);
    fixed.zoom = zoom;
    FrameInputs cart = fixed;
    cart.frame = cm::ViewFrame::Cart;
    cart.shiftX = shiftX;
    RecordingGl a, b;
    cm::DrawFrame(a, fixed);
    cm::DrawFrame(b, cart);
    const std::size_t view =
        zoom == 1 ? 11 : 12; // the calls of the view, the zoom's scale included
    QCOMPARE(b.calls()[view], (GlCall{"translatef", {float(-shiftX), 0, 0}}));
    for (std::size_t i = 0; i < view; ++i)
        QVERIFY(a.calls()[i] == b.calls()[i]);
    QCOMPARE(b.calls()[view + 1], (GlCall{"lineWidth", {2}}));
    const std::vector<cm::GlPrimitive> ground = b.primitives();
    QVERIFY(!ground.empty());
    QCOMPARE(ground[0].mode, cm::gl::kLines);
    const auto& v = ground[0].vertices;
    QVERIFY(v.size() >= 2 * 60 && v.size() % 2 == 0);
    int before = 0, after = 0;
    for (std::size_t i = 0; i < v.size(); i += 2) {
        QCOMPARE(v[i][0], v[i + 1][0]);
        QCOMPARE(v[i][2], float(cm::kGroundZ));
        QCOMPARE(v[i + 1][2], float(cm::kGroundZ));
        QVERIFY(v[i][1] < -1.5f && v[i + 1][1] > 1.5f); // past the wheels on both sides
        const double steps = v[i][0] / cm::kGroundMarkStep;
        QCOMPARE(steps, std::round(steps));
        (v[i][0] < shiftX ? before : after)++;
    }
    QVERIFY2(std::abs(before - after) <= 1, qPrintable(QString("%1 / %2").arg(before).arg(after)));
    // Enough to reach the scene's edges at the smallest zoom, where the
    // strip's half-width is under 16 scene units.
    QVERIFY(before * cm::kGroundMarkStep >= 16);
    const std::size_t end = ground[0].endIndex;
    QCOMPARE(b.calls()[end + 1], (GlCall{"lineWidth", {4}}));
    const std::vector<GlCall> rest(b.calls().begin() + end + 2, b.calls().end());
    const std::vector<GlCall> scene(a.calls().begin() + view, a.calls().end());
    QVERIFY(rest == scene);
}

void TestFrame::inputsEquality_data() {
    QTest::addColumn<int>("member");
    QTest::addColumn<bool>("equal");
    const char* const members[] = {"point.x",
                                   "point.y",
                                   "point.z",
                                   "camera.azimuth",
                                   "camera.elevation",
                                   "camera.orbitRadius",
                                   "camera.orbitRadiusY",
                                   "aspect",
                                   "viewportX",
                                   "viewportY",
                                   "viewportWidth",
                                   "viewportHeight",
                                   "frame",
                                   "shiftX"};
    QTest::newRow("copy") << -1 << true;
    for (int i = 0; i < 14; ++i)
        QTest::newRow(members[i]) << i << false;
}

// Any member that changes makes a different picture; a copy, NaNs included,
// is the same picture and need not be drawn again.
void TestFrame::inputsEquality() {
    QFETCH(int, member);
    QFETCH(bool, equal);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const bool withNaN : {false, true}) {
        FrameInputs a = Inputs(StartCamera(), 1.25f);
        if (withNaN) {
            a.point = {nan, nan, nan};
            a.aspect = std::numeric_limits<float>::quiet_NaN();
        }
        FrameInputs b = a;
        switch (member) {
        case 0:
            b.point.x = 2;
            break;
        case 1:
            b.point.y = 0.5;
            break;
        case 2:
            b.point.z = -1;
            break;
        case 3:
            b.camera.azimuth = std::nextafter(a.camera.azimuth, 1.0);
            break;
        case 4:
            b.camera.elevation = 1e-300;
            break;
        case 5:
            b.camera.orbitRadius = 0.75;
            break;
        case 6:
            b.camera.orbitRadiusY = 0.75;
            break;
        case 7:
            b.aspect = 1.5f;
            break;
        case 8:
            b.viewportX = 0;
            break;
        case 9:
            b.viewportY = 1;
            break;
        case 10:
            b.viewportWidth = 821;
            break;
        case 11:
            b.viewportHeight = 0;
            break;
        case 12:
            b.frame = cm::ViewFrame::Cart;
            break;
        case 13:
            b.shiftX = std::nextafter(a.shiftX, 1.0);
            break;
        default:
            break;
        }
        QVERIFY2((a == b) == equal, withNaN ? "with NaNs" : "finite");
        QVERIFY2((b == a) == equal, withNaN ? "with NaNs, reversed" : "finite, reversed");
    }
}

// No application object is created, since nothing here opens a window or needs an event loop.
QTEST_APPLESS_MAIN(TestFrame)
#include "test_frame.moc"
