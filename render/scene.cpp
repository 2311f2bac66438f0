#include "render/scene.h"

#include "model/simulation.h"

#include <array>
#include <cmath>

namespace cm {

namespace {

constexpr int kCircleSteps = 360;

float F(long double v) {
    return static_cast<float>(v);
}

// Offsets from the tracked point are stored as doubles before they reach GL,
// as every placed coordinate of the model is; only then are they narrowed.
double Offset(double base, long double by) {
    return static_cast<double>(static_cast<long double>(base) + by);
}

// sin and cos of i degrees for i = 1..360, the angle formed as i*pi/180 in
// long double. Every circle of the scene walks the same angles, so they are
// worked out once.
struct CircleTable {
    std::array<long double, kCircleSteps> sin{}, cos{};
    CircleTable() {
        for (int i = 1; i <= kCircleSteps; ++i) {
            const long double angle = static_cast<long double>(i) * kPi / 180.0L;
            sin[i - 1] = std::sin(angle);
            cos[i - 1] = std::cos(angle);
        }
    }
};

const CircleTable& Circle() {
    static const CircleTable table;
    return table;
}

struct Box {
    double xMin, xMax, yMin, yMax, zMin, zMax;
};

// Six quads; both boxes of the scene share this face and corner order.
void DrawBox(GlApi& gl, const Box& b) {
    const float x0 = F(b.xMin), x1 = F(b.xMax);
    const float y0 = F(b.yMin), y1 = F(b.yMax);
    const float z0 = F(b.zMin), z1 = F(b.zMax);
    // x = x+
    gl.vertex3f(x1, y1, z1);
    gl.vertex3f(x1, y1, z0);
    gl.vertex3f(x1, y0, z0);
    gl.vertex3f(x1, y0, z1);
    // x = x-
    gl.vertex3f(x0, y1, z1);
    gl.vertex3f(x0, y1, z0);
    gl.vertex3f(x0, y0, z0);
    gl.vertex3f(x0, y0, z1);
    // z = z+
    gl.vertex3f(x1, y1, z1);
    gl.vertex3f(x1, y0, z1);
    gl.vertex3f(x0, y0, z1);
    gl.vertex3f(x0, y1, z1);
    // z = z-
    gl.vertex3f(x1, y1, z0);
    gl.vertex3f(x1, y0, z0);
    gl.vertex3f(x0, y0, z0);
    gl.vertex3f(x0, y1, z0);
    // y = y+
    gl.vertex3f(x1, y1, z1);
    gl.vertex3f(x1, y1, z0);
    gl.vertex3f(x0, y1, z0);
    gl.vertex3f(x0, y1, z1);
    // y = y-
    gl.vertex3f(x1, y0, z1);
    gl.vertex3f(x1, y0, z0);
    gl.vertex3f(x0, y0, z0);
    gl.vertex3f(x0, y0, z1);
}

constexpr long double kDiskRadius = 0.4L;
constexpr double kDiskCentreY = 0.0;
constexpr double kDiskCentreZ = 1.0;

constexpr long double kWheelRadius = 0.2L;
constexpr double kWheelCentreZ = -1.0;
constexpr long double kWheelOffsetX = 1.6L;
constexpr double kWheelY = 0.8;

// Wheel centres' x offsets and y, in drawing order; the brackets follow the
// same order.
constexpr std::array<std::array<double, 2>, 4> kWheelPlaces = {{
    {+1.0, -kWheelY},
    {-1.0, -kWheelY},
    {-1.0, +kWheelY},
    {+1.0, +kWheelY},
}};

void DrawWheel(GlApi& gl, double cx, double cy) {
    const CircleTable& c = Circle();
    gl.begin(gl::kPolygon);
    gl.color3f(0, 0, 0);
    const float y = F(cy);
    for (int i = 0; i < kCircleSteps; ++i)
        gl.vertex3f(F(kWheelRadius * c.sin[i] + cx), y, F(kWheelRadius * c.cos[i] + kWheelCentreZ));
    gl.end();
}

void DrawBracket(GlApi& gl, double px, double side, double y) {
    const double baseOuter = Offset(px, side * 1.8L);
    const double baseInner = Offset(px, side * 1.4L);
    const double apex = Offset(px, side * kWheelOffsetX);
    constexpr double kBaseZ = -0.5, kApexZ = -1.0;
    const float fy = F(y);
    gl.vertex3f(F(baseOuter), fy, F(kBaseZ));
    gl.vertex3f(F(baseInner), fy, F(kBaseZ));
    gl.vertex3f(F(baseInner), fy, F(kBaseZ));
    gl.vertex3f(F(apex), fy, F(kApexZ));
    gl.vertex3f(F(apex), fy, F(kApexZ));
    gl.vertex3f(F(baseOuter), fy, F(kBaseZ));
}

} // namespace

void DrawDiskAndMarker(GlApi& gl, const ScenePoint& point) {
    const CircleTable& c = Circle();
    gl.begin(gl::kPolygon);
    gl.color3f(1, 1, 1);
    const float x = F(point.x);
    for (int i = 0; i < kCircleSteps; ++i)
        gl.vertex3f(x, F(kDiskRadius * c.sin[i] + kDiskCentreY),
                    F(kDiskRadius * c.cos[i] + kDiskCentreZ));
    gl.end();

    constexpr long double kHalfEdge = 0.05L;
    gl.begin(gl::kQuads);
    gl.color3f(0, 0, 1);
    DrawBox(gl,
            {Offset(point.x, -kHalfEdge), Offset(point.x, kHalfEdge), Offset(point.y, -kHalfEdge),
             Offset(point.y, kHalfEdge), Offset(point.z, -kHalfEdge), Offset(point.z, kHalfEdge)});
    gl.end();
}

void DrawCart(GlApi& gl, const ScenePoint& point) {
    gl.begin(gl::kQuads);
    gl.color3f(1, 0, 0);
    DrawBox(gl, {Offset(point.x, -2.0L), Offset(point.x, 2.0L), -1.0, 1.0, -0.5, 0.0});
    gl.end();

    for (const auto& [side, y] : kWheelPlaces)
        DrawWheel(gl, Offset(point.x, side * kWheelOffsetX), y);

    gl.lineWidth(4);
    gl.begin(gl::kLines);
    gl.color3f(0, 1, 0.5f);
    // The posts' x goes to single straight from long double: nothing stores it.
    const float left = F(static_cast<long double>(point.x) - 1.0L);
    const float right = F(static_cast<long double>(point.x) + 1.0L);
    gl.vertex3f(left, 0, 0);
    gl.vertex3f(left, 0, 1);
    gl.vertex3f(left, 0, 1);
    gl.vertex3f(right, 0, 1);
    gl.vertex3f(right, 0, 1);
    gl.vertex3f(right, 0, 0);
    gl.color3f(0, 0, 0);
    for (const auto& [side, y] : kWheelPlaces)
        DrawBracket(gl, point.x, side, y);
    gl.end();
}

void DrawGround(GlApi& gl, double aroundX) {
    if (!std::isfinite(aroundX)) return;
    // Far enough either way to fill the view at the smallest zoom.
    constexpr int kMarksEachWay = 48;
    const long double first = std::floor(static_cast<long double>(aroundX) / kGroundMarkStep);
    gl.lineWidth(2);
    gl.begin(gl::kLines);
    gl.color3f(0.4f, 0.4f, 0.6f);
    for (int i = -kMarksEachWay; i <= kMarksEachWay; ++i) {
        const float x = F((first + i) * kGroundMarkStep);
        gl.vertex3f(x, -2, static_cast<float>(kGroundZ));
        gl.vertex3f(x, 2, static_cast<float>(kGroundZ));
    }
    gl.end();
    gl.lineWidth(4);
}

} // namespace cm
