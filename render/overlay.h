#pragma once
// The kinematics of the tracked point drawn over the scene: its two traces and
// the velocity and acceleration arrows at the marker. Only GlApi calls, so the
// program and anything else that wants the same picture draw it alike.

#include "model/camera_state.h"
#include "model/kinematics.h"
#include "model/trace.h"
#include "render/gl_api.h"

#include <array>

namespace cm {

enum OverlayItem {
    AbsoluteTrace,
    RelativeTrace,
    RelativeVelocity,
    TransportVelocity,
    AbsoluteVelocity,
    RelativeAcceleration,
    TransportAcceleration,
    AbsoluteAcceleration,
    // The relative acceleration's two parts, and the Coriolis acceleration
    // (none while the cart only translates: its arrow is then not drawn).
    RelativeTangentialAcceleration,
    RelativeNormalAcceleration,
    CoriolisAcceleration,
    OverlayItemCount
};

struct OverlayColour {
    float r, g, b;
};
// Distinct from the scene's own red, black, green, white, blue and the yellow
// ground.
extern const std::array<OverlayColour, OverlayItemCount> kOverlayColours;

using OverlaySwitches = std::array<bool, OverlayItemCount>;

// Whether any item is on, so that there is an overlay to draw at all.
inline bool AnyOn(const OverlaySwitches& on) {
    for (bool b : on)
        if (b) return true;
    return false;
}

// World units per unit of velocity and of acceleration: with the default
// coefficients the longest arrows are about one cart-width long.
inline constexpr double kVelocityScale = 0.25;
inline constexpr double kAccelerationScale = 0.1;

// The steps the vector scale takes; 1 is the arrows' own length.
inline constexpr std::array<double, 6> kVectorScales = {0.25, 0.5, 1, 2, 4, 8};

// How the arrows are shown: their length times `vectorScale`, and, with
// `names`, each arrow's name beyond its tip, written in strokes across the
// line of sight of `camera`, as large on the screen at every zoom.
struct OverlayStyle {
    double vectorScale = 1;
    bool names = false;
    CameraState camera;
    double zoom = 1;
};

// The names the arrows carry: v, vr, ve, a, ar, ae, ar^τ, ar^n, ac. A letter
// after the first is written small and low, one after '^' small and high; τ
// is written "t" here.
enum class VectorName { V, Vr, Ve, A, Ar, Ae, ArTangential, ArNormal, Ac };
// The text of a name, as a reader would write it ("ar^τ"), UTF-8.
const char* VectorNameText(VectorName name);

// Half the extent of a written name along the line of sight's cross
// directions, in scene units at zoom 1: its centre stands this far plus a
// gap beyond the arrow's tip, so it never covers the arrow.
inline constexpr double kNameHalfSize = 0.25;
inline constexpr double kNameGap = 0.06;

// Writes `name` centred on `centre` across the line of sight, in the colour
// already set, one line primitive.
void DrawVectorName(GlApi& gl, VectorName name, Vec3d centre, const CameraState& camera,
                    double zoom);

// Draws what is switched on, under the view already set. Leaves depth testing
// on and the line width at the scene's 4, as it finds them.
void DrawKinematicsOverlay(GlApi& gl, const KinematicsSample& k, const PointTraces& traces,
                           const OverlaySwitches& on, const OverlayStyle& style = {});

} // namespace cm
