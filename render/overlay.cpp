#include "render/overlay.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cm {

const std::array<OverlayColour, OverlayItemCount> kOverlayColours = {{
    {0.0f, 0.0f, 0.55f},   // absolute trace
    {0.45f, 0.45f, 0.45f}, // relative trace
    {1.0f, 0.0f, 1.0f},    // relative velocity
    {0.0f, 0.75f, 1.0f},   // transport velocity
    {1.0f, 0.5f, 0.0f},    // absolute velocity
    {0.5f, 0.0f, 0.75f},   // relative acceleration
    {0.0f, 0.45f, 0.45f},  // transport acceleration
    {0.55f, 0.27f, 0.07f}, // absolute acceleration
    {0.75f, 0.6f, 1.0f},   // Coriolis acceleration
}};

namespace {

Vec3d Plus(Vec3d a, Vec3d b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3d Times(Vec3d a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Length(Vec3d a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
bool Finite(Vec3d a) {
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

void Vertex(GlApi& gl, Vec3d p) {
    gl.vertex3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

// A shaft from `from` along `v`, with a two-stroke head.
void Arrow(GlApi& gl, Vec3d from, Vec3d v, const OverlayColour& c) {
    const double len = Length(v);
    if (!(len > 1e-9) || !Finite(v) || !Finite(from)) return;
    const Vec3d tip = Plus(from, v);
    const Vec3d dir = Times(v, 1 / len);
    // Any direction across the shaft will do for the head's two strokes.
    Vec3d side = std::abs(dir.z) < 0.9 ? Vec3d{dir.y, -dir.x, 0} : Vec3d{0, dir.z, -dir.y};
    side = Times(side, 1 / Length(side));
    const double head = std::min(0.12, len * 0.35);
    const Vec3d back = Plus(tip, Times(dir, -head));
    gl.begin(gl::kLines);
    gl.color3f(c.r, c.g, c.b);
    Vertex(gl, from);
    Vertex(gl, tip);
    Vertex(gl, tip);
    Vertex(gl, Plus(back, Times(side, head * 0.5)));
    Vertex(gl, tip);
    Vertex(gl, Plus(back, Times(side, -head * 0.5)));
    gl.end();
}

void Path(GlApi& gl, const Trace& trace, double shiftX, const OverlayColour& c) {
    bool open = false;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const TraceSample& p = trace[i];
        const Vec3d v{p.x + shiftX, p.y, p.z};
        if (!Finite(v)) { // a gap in the path
            if (open) gl.end();
            open = false;
            continue;
        }
        if (!open) {
            gl.begin(gl::kLineStrip);
            gl.color3f(c.r, c.g, c.b);
            open = true;
        }
        Vertex(gl, v);
    }
    if (open) gl.end();
}

} // namespace

void DrawKinematicsOverlay(GlApi& gl, const KinematicsSample& k, const PointTraces& traces,
                           const OverlaySwitches& on) {
    // Over the disk they stand on, the arrows would vanish into it.
    gl.disable(gl::kDepthTest);
    gl.lineWidth(2);
    if (on[AbsoluteTrace]) Path(gl, traces.absolute, 0, kOverlayColours[AbsoluteTrace]);
    if (on[RelativeTrace]) // rides on the cart
        Path(gl, traces.relative, k.laws.F1, kOverlayColours[RelativeTrace]);
    gl.lineWidth(3);
    const Vec3d at = k.position;
    const Vec3d relA = Plus(k.relativeTangentialAcceleration, k.relativeNormalAcceleration);
    const std::pair<OverlayItem, Vec3d> arrows[] = {
        {RelativeVelocity, Times(k.relativeVelocity, kVelocityScale)},
        {TransportVelocity, Times(k.transportVelocity, kVelocityScale)},
        {AbsoluteVelocity, Times(k.absoluteVelocity, kVelocityScale)},
        {RelativeAcceleration, Times(relA, kAccelerationScale)},
        {TransportAcceleration, Times(k.transportAcceleration, kAccelerationScale)},
        {AbsoluteAcceleration, Times(k.absoluteAcceleration, kAccelerationScale)},
        {CoriolisAcceleration, Times(k.coriolisAcceleration, kAccelerationScale)},
    };
    for (auto& [which, v] : arrows)
        if (on[which]) Arrow(gl, at, v, kOverlayColours[which]);
    gl.lineWidth(4);
    gl.enable(gl::kDepthTest);
}

} // namespace cm
