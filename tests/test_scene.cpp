// The scene's geometry, read back from the recorded GL calls.

#include "render/scene.h"
#include "tests/support/recording_gl.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

using cm::GlPrimitive;
using cm::RecordingGl;
using V3 = std::array<float, 3>;

// QCOMPARE lets floats differ by 1e-5 relative; the scene's coordinates are
// rounded once to single, so they are checked bit for bit.
#define COMPARE_EXACT(actual, expected)                                                            \
    do {                                                                                           \
        const float a_ = (actual), e_ = (expected);                                                \
        QVERIFY2(std::bit_cast<std::uint32_t>(a_) == std::bit_cast<std::uint32_t>(e_),             \
                 qPrintable(QString("%1 is %2, expected %3")                                       \
                                .arg(#actual)                                                      \
                                .arg(a_, 0, 'g', 9)                                                \
                                .arg(e_, 0, 'g', 9)));                                             \
    } while (false)

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Scene {
    RecordingGl gl;
    std::vector<GlPrimitive> prims;
    explicit Scene(const cm::ScenePoint& p) {
        cm::DrawDiskAndMarker(gl, p);
        cm::DrawCart(gl, p);
        prims = gl.primitives();
    }
};

// Primitive indices in drawing order.
enum { kDisk, kCube, kBody, kWheel1, kWheel2, kWheel3, kWheel4, kLines, kPrimitiveCount };

std::vector<float> Column(const std::vector<V3>& vs, int axis) {
    std::vector<float> out;
    for (const V3& v : vs)
        out.push_back(v[axis]);
    return out;
}

float Min(const std::vector<float>& v) {
    return *std::min_element(v.begin(), v.end());
}
float Max(const std::vector<float>& v) {
    return *std::max_element(v.begin(), v.end());
}

QString Text(const V3& v) {
    return QString("(%1, %2, %3)").arg(v[0], 0, 'g', 9).arg(v[1], 0, 'g', 9).arg(v[2], 0, 'g', 9);
}

} // namespace

namespace QTest {
template <> char* toString(const V3& v) {
    return toString(Text(v));
}
} // namespace QTest

class TestScene : public QObject {
    Q_OBJECT
  private slots:
    void primitives_data();
    void primitives();
    void boxFaceOrder();
    void circles_data();
    void circles();
    void layoutAtPointXOne();
    void quantisedFarOut_data();
    void quantisedFarOut();
    void nonFinitePoint_data();
    void nonFinitePoint();
};

void TestScene::primitives_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::newRow("origin") << 0.0 << 0.0 << 0.0;
    QTest::newRow("default start") << 1.0 << 0.0 << 1.2;
    QTest::newRow("far left") << -37.25 << 0.3 << 0.9;
}

// Modes, vertex counts and colours in order, each colour set first inside its
// begin, the line width outside any primitive just before the lines.
void TestScene::primitives() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    const Scene s({x, y, z});

    struct Expect {
        unsigned mode;
        int vertices;
        V3 colour;
    };
    const V3 white{1, 1, 1}, blue{0, 0, 1}, red{1, 0, 0}, black{0, 0, 0};
    const Expect expect[kPrimitiveCount] = {
        {cm::gl::kPolygon, 360, white}, {cm::gl::kQuads, 24, blue},
        {cm::gl::kQuads, 24, red},      {cm::gl::kPolygon, 360, black},
        {cm::gl::kPolygon, 360, black}, {cm::gl::kPolygon, 360, black},
        {cm::gl::kPolygon, 360, black}, {cm::gl::kLines, 30, black},
    };
    QCOMPARE(s.prims.size(), std::size_t(kPrimitiveCount));
    const auto& calls = s.gl.calls();
    for (int i = 0; i < kPrimitiveCount; ++i) {
        const GlPrimitive& p = s.prims[i];
        QCOMPARE(p.mode, expect[i].mode);
        QCOMPARE(int(p.vertices.size()), expect[i].vertices);
        QVERIFY2(p.endIndex < calls.size(), "primitive not ended");
        QCOMPARE(calls[p.beginIndex + 1].name, std::string("color3f"));
        for (std::size_t c = p.beginIndex + 1; c < p.endIndex; ++c)
            QVERIFY2(calls[c].name == "color3f" || calls[c].name == "vertex3f",
                     calls[c].text().c_str());
        if (i != kLines) {
            for (const V3& c : p.colours)
                QCOMPARE(c, expect[i].colour);
        }
    }
    // The line primitive: green support frame, then black brackets.
    const GlPrimitive& lines = s.prims[kLines];
    const V3 green{0, 1, 0.5f};
    for (int v = 0; v < 30; ++v)
        QCOMPARE(lines.colours[v], v < 6 ? green : black);
    QCOMPARE(s.gl.count("color3f"), std::size_t(kPrimitiveCount + 1));

    // Nothing but primitives, and the one line width, is drawn.
    QCOMPARE(s.gl.count("lineWidth"), std::size_t(1));
    QCOMPARE(s.gl.count("vertex3f"), std::size_t(360 + 24 + 24 + 4 * 360 + 30));
    QCOMPARE(calls.size(), s.gl.count("begin") * 3 + s.gl.count("vertex3f") + 2);
    const std::size_t widthAt = s.prims[kWheel4].endIndex + 1;
    QCOMPARE(calls[widthAt].name, std::string("lineWidth"));
    QCOMPARE(calls[widthAt].args, std::vector<double>{4});
    QCOMPARE(s.prims[kLines].beginIndex, widthAt + 1);
}

// Both boxes list their faces and corners in one fixed order: (sign of x,
// sign of y, sign of z) for each corner, faces x+, x-, z+, z-, y+, y-.
void TestScene::boxFaceOrder() {
    static const char* const kOrder[6][4] = {
        {"+++", "++-", "+--", "+-+"}, {"-++", "-+-", "---", "--+"}, {"+++", "+-+", "--+", "-++"},
        {"++-", "+--", "---", "-+-"}, {"+++", "++-", "-+-", "-++"}, {"+-+", "+--", "---", "--+"},
    };
    const cm::ScenePoint p{0.3, -0.2, 1.1};
    const Scene s(p);
    struct Bounds {
        int prim;
        double lo[3], hi[3];
    };
    const Bounds boxes[] = {
        {kCube, {p.x - 0.05, p.y - 0.05, p.z - 0.05}, {p.x + 0.05, p.y + 0.05, p.z + 0.05}},
        {kBody, {p.x - 2, -1, -0.5}, {p.x + 2, 1, 0}},
    };
    for (const Bounds& b : boxes) {
        const auto& vs = s.prims[b.prim].vertices;
        for (int face = 0; face < 6; ++face)
            for (int corner = 0; corner < 4; ++corner) {
                const char* signs = kOrder[face][corner];
                V3 want;
                for (int a = 0; a < 3; ++a)
                    want[a] = float(signs[a] == '+' ? b.hi[a] : b.lo[a]);
                QCOMPARE(vs[face * 4 + corner], want);
            }
    }
}

void TestScene::circles_data() {
    QTest::addColumn<int>("prim");
    QTest::addColumn<double>("radius");
    // Centre and the axes that carry sin and cos of the angle.
    QTest::addColumn<double>("cx");
    QTest::addColumn<double>("cy");
    QTest::addColumn<double>("cz");
    QTest::addColumn<int>("sinAxis");
    QTest::addColumn<int>("cosAxis");
    const double px = 1; // the tracked point's x of this table
    QTest::newRow("disk") << int(kDisk) << 0.4 << px << 0.0 << 1.0 << 1 << 2;
    QTest::newRow("wheel 1") << int(kWheel1) << 0.2 << px + 1.6 << -0.8 << -1.0 << 0 << 2;
    QTest::newRow("wheel 2") << int(kWheel2) << 0.2 << px - 1.6 << -0.8 << -1.0 << 0 << 2;
    QTest::newRow("wheel 3") << int(kWheel3) << 0.2 << px - 1.6 << 0.8 << -1.0 << 0 << 2;
    QTest::newRow("wheel 4") << int(kWheel4) << 0.2 << px + 1.6 << 0.8 << -1.0 << 0 << 2;
}

// Every circle walks 1..360 degrees: the first vertex 1 degree past the top
// towards its sine axis, the last one at the top itself.
void TestScene::circles() {
    QFETCH(int, prim);
    QFETCH(double, radius);
    QFETCH(double, cx);
    QFETCH(double, cy);
    QFETCH(double, cz);
    QFETCH(int, sinAxis);
    QFETCH(int, cosAxis);
    const Scene s({1.0, 0.0, 1.2});
    const auto& vs = s.prims[prim].vertices;
    const double centre[3] = {cx, cy, cz};
    const int flatAxis = 3 - sinAxis - cosAxis;

    for (int i = 1; i <= 360; ++i) {
        const V3& v = vs[i - 1];
        COMPARE_EXACT(v[flatAxis], float(centre[flatAxis]));
        const double a = v[sinAxis] - centre[sinAxis];
        const double b = v[cosAxis] - centre[cosAxis];
        QVERIFY2(std::abs(std::hypot(a, b) - radius) < 1e-6, qPrintable(QString::number(i)));
        double degrees = std::atan2(a, b) * 180 / kPi;
        if (degrees < 0.5) degrees += 360;
        QVERIFY2(std::abs(degrees - i) < 1e-4,
                 qPrintable(QString("vertex %1 at %2 degrees").arg(i).arg(degrees)));
    }

    const V3& last = vs[359];
    COMPARE_EXACT(last[cosAxis], float(centre[cosAxis] + radius));
    // sin(2 pi) is not quite zero; for the disk, centred at 0, it stays visible.
    if (centre[sinAxis] == 0)
        QVERIFY(std::abs(last[sinAxis]) < 1e-18f);
    else
        COMPARE_EXACT(last[sinAxis], float(centre[sinAxis]));
    const V3& first = vs[0];
    QVERIFY(first[sinAxis] > last[sinAxis]);
    QVERIFY(first[cosAxis] < last[cosAxis]);
}

// The default start: the tracked point's x is 1.
void TestScene::layoutAtPointXOne() {
    const Scene s({1.0, 0.0, 1.2});

    const auto& body = s.prims[kBody].vertices;
    COMPARE_EXACT(Min(Column(body, 0)), -1.0f);
    COMPARE_EXACT(Max(Column(body, 0)), 3.0f);
    COMPARE_EXACT(Min(Column(body, 1)), -1.0f);
    COMPARE_EXACT(Max(Column(body, 1)), 1.0f);
    COMPARE_EXACT(Min(Column(body, 2)), -0.5f);
    COMPARE_EXACT(Max(Column(body, 2)), 0.0f);

    for (const V3& v : s.prims[kDisk].vertices)
        COMPARE_EXACT(v[0], 1.0f);

    // Wheel centres from the extremes of each outline.
    const float wheelX[4] = {2.6f, -0.6f, -0.6f, 2.6f};
    const float wheelY[4] = {-0.8f, -0.8f, 0.8f, 0.8f};
    std::array<V3, 4> centres;
    for (int w = 0; w < 4; ++w) {
        const auto& vs = s.prims[kWheel1 + w].vertices;
        const auto xs = Column(vs, 0), zs = Column(vs, 2);
        centres[w] = {(Min(xs) + Max(xs)) / 2, vs[0][1], (Min(zs) + Max(zs)) / 2};
        QVERIFY(std::abs(centres[w][0] - wheelX[w]) < 1e-6f);
        COMPARE_EXACT(centres[w][1], wheelY[w]);
        QVERIFY(std::abs(centres[w][2] + 1) < 1e-6f);
        COMPARE_EXACT(vs[359][0], wheelX[w]);
    }

    const auto& lines = s.prims[kLines].vertices;
    const V3 frame[6] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {2, 0, 1}, {2, 0, 1}, {2, 0, 0}};
    for (int v = 0; v < 6; ++v)
        QCOMPARE(lines[v], frame[v]);

    // Each bracket: outer base corner, inner base corner, apex at the wheel's
    // centre, drawn as three joined segments in the wheels' order.
    for (int w = 0; w < 4; ++w) {
        const float outward = wheelX[w] > 1 ? 0.2f : -0.2f;
        const V3 a{wheelX[w] + outward, wheelY[w], -0.5f};
        const V3 b{wheelX[w] - outward, wheelY[w], -0.5f};
        const V3 c{wheelX[w], wheelY[w], -1.0f};
        const V3 want[6] = {a, b, b, c, c, a};
        for (int v = 0; v < 6; ++v) {
            const V3& got = lines[6 + 6 * w + v];
            QVERIFY2(std::abs(got[0] - want[v][0]) < 1e-6f, qPrintable(Text(got)));
            COMPARE_EXACT(got[1], want[v][1]);
            COMPARE_EXACT(got[2], want[v][2]);
        }
    }
}

void TestScene::quantisedFarOut_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("cubeExtent");
    const double m = 1 << 20;
    QTest::newRow("2^20 + 1/2") << m + 0.5 << 0.0;
    QTest::newRow("2^20 + 1/4") << m + 0.25 << 0.0;
    QTest::newRow("2^20 + 1/16") << m + 0.0625 << 0.125;
    QTest::newRow("-(2^20 + 1/2)") << -(m + 0.5) << 0.0;
    QTest::newRow("-(2^20 + 1/16)") << -(m + 0.0625) << 0.125;
    QTest::newRow("1.5 * 2^20 + 3/4") << 1.5 * m + 0.75 << 0.0;
    QTest::newRow("1.5 * 2^20 + 11/16") << 1.5 * m + 0.6875 << 0.125;
    // Exactly at 2^20 the lower face lies below it, where the spacing is 1/16.
    QTest::newRow("2^20") << m << 0.0625;
    QTest::newRow("-2^20") << -m << 0.0625;
}

// Far out, offsets from the point snap to single precision's spacing there:
// the marker cube flattens or doubles along x and the wheels become steps,
// while the disk, drawn at one x, keeps its shape.
void TestScene::quantisedFarOut() {
    QFETCH(double, x);
    QFETCH(double, cubeExtent);
    const Scene s({x, 0.25, 1.3});
    const Scene home({0, 0.25, 1.3});

    const auto xs = Column(s.prims[kCube].vertices, 0);
    QCOMPARE(double(Max(xs)) - double(Min(xs)), cubeExtent);
    for (float v : xs)
        QVERIFY(std::abs(v - x) <= 0.05 + 1.0 / 16);
    // Across y and z, nothing changes.
    QCOMPARE(Column(s.prims[kCube].vertices, 1), Column(home.prims[kCube].vertices, 1));
    QCOMPARE(Column(s.prims[kCube].vertices, 2), Column(home.prims[kCube].vertices, 2));

    for (int w = kWheel1; w <= kWheel4; ++w) {
        const auto wx = Column(s.prims[w].vertices, 0);
        const std::set<float> distinct(wx.begin(), wx.end());
        // The finest spacing over the wheel is the one at its smallest |x|.
        const float nearest = std::min(std::abs(*distinct.begin()), std::abs(*distinct.rbegin()));
        const double spacing = std::nextafter(nearest, INFINITY) - nearest;
        QVERIFY(spacing >= 1.0 / 16);
        // 0.4 across on that grid; unquantised, the outline has 181 x values.
        QVERIFY2(distinct.size() <= std::size_t(0.4 / spacing) + 2,
                 qPrintable(QString::number(distinct.size())));
    }

    for (const V3& v : s.prims[kDisk].vertices)
        COMPARE_EXACT(v[0], float(x));
    QCOMPARE(Column(s.prims[kDisk].vertices, 1), Column(home.prims[kDisk].vertices, 1));
    QCOMPARE(Column(s.prims[kDisk].vertices, 2), Column(home.prims[kDisk].vertices, 2));
}

void TestScene::nonFinitePoint_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("+inf") << inf << 0.3 << 1.2;
    QTest::newRow("-inf") << -inf << -0.3 << 0.8;
    QTest::newRow("NaN") << nan << 0.0 << 1.0;
    QTest::newRow("NaN everywhere") << nan << nan << nan;
}

// A non-finite x reaches every x coordinate and no other: only the marker
// cube follows the point's y and z.
void TestScene::nonFinitePoint() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    const Scene s({x, y, z});
    QCOMPARE(s.prims.size(), std::size_t(kPrimitiveCount));
    for (int i = 0; i < kPrimitiveCount; ++i) {
        const bool yzFinite = i != kCube || (std::isfinite(y) && std::isfinite(z));
        for (const V3& v : s.prims[i].vertices) {
            QVERIFY2(!std::isfinite(v[0]), qPrintable(Text(v)));
            if (std::isnan(x)) QVERIFY(std::isnan(v[0]));
            QCOMPARE(std::isfinite(v[1]) && std::isfinite(v[2]), yzFinite);
        }
    }
}

QTEST_APPLESS_MAIN(TestScene)
#include "test_scene.moc"
