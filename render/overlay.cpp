/*
 * Draws the overlay as OpenGL lines: traces as strips, then an arrow for each switched-on vector,
 * then the arrows' names in stroke letters. Vectors are scaled once into a local table that both
 * the arrow pass and the name pass read, so a name lands at the tip of the arrow drawn. Names are
 * laid out on a flat letter grid and then turned to face the viewer with axes rebuilt from the
 * same eye position the view uses. Depth testing is off throughout, so whatever is drawn later
 * covers what came before.
 */
#include "render/overlay.h"

#include "render/camera.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace cm {

// Indexed by OverlayItem, so the rows must keep the enum's order; a row left out at the end would
// still compile and give black.
const std::array<OverlayColour, OverlayItemCount> kOverlayColours = {{
    {0.0f, 0.0f, 0.55f},   // absolute trace
    {0.45f, 0.45f, 0.45f}, // relative trace
    {1.0f, 0.0f, 1.0f},    // relative velocity
    {0.0f, 0.75f, 1.0f},   // transport velocity
    {1.0f, 0.5f, 0.0f},    // absolute velocity
    {0.5f, 0.0f, 0.75f},   // relative acceleration
    {0.0f, 0.45f, 0.45f},  // transport acceleration
    {0.55f, 0.27f, 0.07f}, // absolute acceleration
    {0.6f, 0.4f, 0.8f},    // relative tangential acceleration
    {0.35f, 0.55f, 0.0f},  // relative normal acceleration
    {0.8f, 0.0f, 0.2f},    // Coriolis acceleration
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
    // Written as a negated comparison so that a NaN length is refused too; a zero length would
    // divide by zero just below. An infinite length passes the first test and is stopped by
    // Finite.
    if (!(len > 1e-9) || !Finite(v) || !Finite(from)) return;
    const Vec3d tip = Plus(from, v);
    const Vec3d dir = Times(v, 1 / len);
    // Any direction across the shaft will do for the head's two strokes.
    Vec3d side = std::abs(dir.z) < 0.9 ? Vec3d{dir.y, -dir.x, 0} : Vec3d{0, dir.z, -dir.y};
    // The branch on dir.z keeps this length well away from zero: at least about 0.43 in the first
    // case and 0.9 in the second.
    side = Times(side, 1 / Length(side));
    // Short arrows get a proportionate head: a length of 0.2 gives 0.07, and from about 0.34 on
    // the head stays at 0.12.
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

// Draws a trace as one line strip per unbroken run of finite samples, shifted along x. Samples
// good, good, NaN, good, good give two strips with nothing joining them. A shiftX that is not
// finite turns every sample into a gap, so nothing is drawn.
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

// Stroke letters on a grid four units wide and four high (the x-height), the
// baseline at 0; each stroke is a pair of points.
struct Stroke {
    float x0, y0, x1, y1;
};
struct Glyph {
    char letter;
    std::vector<Stroke> strokes;
};

// Built on the first call and shared afterwards. Every letter used in kNames, '^' aside, needs an
// entry here: NameStrokes draws nothing for an unknown letter but still advances past it.
const std::vector<Glyph>& Glyphs() {
    static const std::vector<Glyph> glyphs = {
        {'v', {{0, 4, 2, 0}, {2, 0, 4, 4}}},
        {'r', {{0, 0, 0, 4}, {0, 2.5f, 1.5f, 4}, {1.5f, 4, 3.5f, 4}}},
        {'e',
         {{0, 2, 4, 2},
          {4, 2, 4, 3},
          {4, 3, 3, 4},
          {3, 4, 1, 4},
          {1, 4, 0, 3},
          {0, 3, 0, 1},
          {0, 1, 1, 0},
          {1, 0, 4, 0}}},
        {'a',
         {{0.5f, 4, 3, 4},
          {3, 4, 4, 3},
          {4, 3, 4, 0},
          {4, 2, 1, 2},
          {1, 2, 0, 1},
          {0, 1, 1, 0},
          {1, 0, 4, 0}}},
        {'c', {{4, 4, 1, 4}, {1, 4, 0, 3}, {0, 3, 0, 1}, {0, 1, 1, 0}, {1, 0, 4, 0}}},
        {'n', {{0, 0, 0, 4}, {0, 3, 1, 4}, {1, 4, 3, 4}, {3, 4, 4, 3}, {4, 3, 4, 0}}},
        // tau
        {'t', {{0, 4, 4, 4}, {2, 4, 2, 1}, {2, 1, 3, 0}}},
    };
    return glyphs;
}

struct NameSpelling {
    const char* letters; // as drawn: '^' raises what follows
    const char* text;    // as read
};
// In the order of VectorName.
const NameSpelling kNames[] = {
    {"v", "v"},   {"vr", "vr"},          {"ve", "ve"},     {"a", "a"},   {"ar", "ar"},
    {"ae", "ae"}, {"ar^t", "ar^\u03c4"}, {"ar^n", "ar^n"}, {"ac", "ac"},
};

constexpr float kLetterAdvance = 5.5f; // four units and a gap
constexpr float kSmall = 0.6f;         // the size of a lowered or raised letter
// Baselines in full-size grid units: a lowered letter spans -1.2 to 1.2 and a raised one 3.0 to
// 5.4, against 0 to 4 for the first letter.
constexpr float kLowered = -1.2f;
constexpr float kRaised = 3.0f;
// Scene units per grid unit at zoom 1.
constexpr double kGridUnit = 0.04;

// Lays the letters out left to right in grid units. For "ar^t", 'a' starts at x = 0 in full size,
// 'r' at 5.5 and low, 't' at 5.5 + 3.3 = 8.8 and high. '^' takes no width, and raising lasts to
// the end of the name.
std::vector<Stroke> NameStrokes(VectorName name) {
    std::vector<Stroke> out;
    float x = 0;
    bool first = true, raised = false;
    for (const char* c = kNames[static_cast<int>(name)].letters; *c; ++c) {
        if (*c == '^') {
            raised = true;
            continue;
        }
        const float size = first ? 1 : kSmall;
        const float base = first ? 0 : raised ? kRaised : kLowered;
        for (const Glyph& g : Glyphs()) {
            if (g.letter != *c) continue;
            for (const Stroke& s : g.strokes)
                out.push_back(
                    {x + s.x0 * size, base + s.y0 * size, x + s.x1 * size, base + s.y1 * size});
        }
        x += kLetterAdvance * size;
        first = false;
    }
    return out;
}

// The directions across the line of sight: right and up on the screen.
struct ScreenAxes {
    Vec3d right, up, sight;
};
// Rebuilds the look-at basis for an eye aimed at the origin with z up. An eye at (0, -5, 0) gives
// sight (0, 1, 0), right (1, 0, 0) and up (0, 0, 1).
ScreenAxes Axes(const CameraState& camera) {
    const std::array<double, 3> eye = EyePosition(camera);
    Vec3d f{-eye[0], -eye[1], -eye[2]};
    const double fl = Length(f);
    // An eye at the origin has no line of sight, so fixed axes stand in.
    if (!(fl > 0)) return {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    f = Times(f, 1 / fl);
    Vec3d s{f.y, -f.x, 0}; // f x (0, 0, 1)
    const double sl = Length(s);
    // Looking straight along z makes the cross product vanish; x is then taken as right.
    s = sl > 1e-12 ? Times(s, 1 / sl) : Vec3d{1, 0, 0};
    const Vec3d u{s.y * f.z - s.z * f.y, s.z * f.x - s.x * f.z, s.x * f.y - s.y * f.x};
    return {s, u, f};
}

double Dot(Vec3d a, Vec3d b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

// The text is a string literal, so the caller must not free it.
const char* VectorNameText(VectorName name) {
    return kNames[static_cast<int>(name)].text;
}

void DrawVectorName(GlApi& gl, VectorName name, Vec3d centre, const CameraState& camera,
                    double zoom) {
    // Zoom is a divisor below, so zero, negative and NaN values are refused.
    if (!Finite(centre) || !(zoom > 0)) return;
    const std::vector<Stroke> strokes = NameStrokes(name);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const Stroke& s : strokes) {
        x0 = std::min({x0, s.x0, s.x1});
        x1 = std::max({x1, s.x0, s.x1});
        y0 = std::min({y0, s.y0, s.y1});
        y1 = std::max({y1, s.y0, s.y1});
    }
    // Centring on the strokes' bounding box, not on the first letter, keeps the widest names, 11.2
    // units across, to 0.224 either side at zoom 1, within kNameHalfSize.
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const ScreenAxes axes = Axes(camera);
    // Cancels the view's own zoom: at zoom 2 a grid unit is 0.02 here and is then doubled on the
    // way to the screen.
    const double unit = kGridUnit / zoom;
    const auto at = [&](float gx, float gy) {
        return Plus(centre,
                    Plus(Times(axes.right, (gx - cx) * unit), Times(axes.up, (gy - cy) * unit)));
    };
    gl.begin(gl::kLines);
    for (const Stroke& s : strokes) {
        Vertex(gl, at(s.x0, s.y0));
        Vertex(gl, at(s.x1, s.y1));
    }
    gl.end();
}

void DrawKinematicsOverlay(GlApi& gl, const KinematicsSample& k, const PointTraces& traces,
                           const OverlaySwitches& on, const OverlayStyle& style) {
    // Over the disk they stand on, the arrows would vanish into it.
    gl.disable(gl::kDepthTest);
    gl.lineWidth(2);
    if (on[AbsoluteTrace]) Path(gl, traces.absolute, 0, kOverlayColours[AbsoluteTrace]);
    if (on[RelativeTrace]) // rides on the cart
        Path(gl, traces.relative, k.laws.F1, kOverlayColours[RelativeTrace]);
    gl.lineWidth(3);
    const Vec3d at = k.position;
    const Vec3d relA = Plus(k.relativeTangentialAcceleration, k.relativeNormalAcceleration);
    const double v = kVelocityScale * style.vectorScale;
    const double a = kAccelerationScale * style.vectorScale;
    struct Shown {
        OverlayItem which;
        VectorName name;
        Vec3d v;
    };
    // Order matters where arrows overlap, since later ones are drawn on top. Lengths are already
    // scaled, so the cut-offs below apply to the drawn length.
    const Shown arrows[] = {
        {RelativeVelocity, VectorName::Vr, Times(k.relativeVelocity, v)},
        {TransportVelocity, VectorName::Ve, Times(k.transportVelocity, v)},
        {AbsoluteVelocity, VectorName::V, Times(k.absoluteVelocity, v)},
        {RelativeAcceleration, VectorName::Ar, Times(relA, a)},
        {TransportAcceleration, VectorName::Ae, Times(k.transportAcceleration, a)},
        {AbsoluteAcceleration, VectorName::A, Times(k.absoluteAcceleration, a)},
        {RelativeTangentialAcceleration, VectorName::ArTangential,
         Times(k.relativeTangentialAcceleration, a)},
        {RelativeNormalAcceleration, VectorName::ArNormal, Times(k.relativeNormalAcceleration, a)},
        {CoriolisAcceleration, VectorName::Ac, Times(k.coriolisAcceleration, a)},
    };
    for (const Shown& s : arrows)
        if (on[s.which]) Arrow(gl, at, s.v, kOverlayColours[s.which]);
    if (style.names) {
        gl.lineWidth(2);
        const Vec3d sight = Axes(style.camera).sight;
        for (const Shown& s : arrows) {
            const double len = Length(s.v);
            // Repeats Arrow's own conditions, so a name never appears without its arrow.
            if (!on[s.which] || !(len > 1e-9) || !Finite(s.v) || !Finite(at)) continue;
            // Beyond the tip, along the arrow as the screen shows it.
            Vec3d across = Plus(s.v, Times(sight, -Dot(s.v, sight)));
            const double al = Length(across);
            // An arrow pointing almost along the line of sight has no usable direction on the
            // screen, and normalising the remainder would only amplify rounding error; its name
            // goes to the right instead.
            across = al > 1e-6 * len ? Times(across, 1 / al) : Axes(style.camera).right;
            const Vec3d centre =
                Plus(Plus(at, s.v), Times(across, (kNameHalfSize + kNameGap) / style.zoom));
            const OverlayColour& c = kOverlayColours[s.which];
            // DrawVectorName sets no colour itself, so it must be set before the call.
            gl.color3f(c.r, c.g, c.b);
            DrawVectorName(gl, s.name, centre, style.camera, style.zoom);
        }
    }
    gl.lineWidth(4);
    gl.enable(gl::kDepthTest);
}

} // namespace cm
