#pragma once
// The kinematics of the tracked point drawn over the scene: its two traces and
// the velocity and acceleration arrows at the marker. Only GlApi calls, so the
// program and anything else that wants the same picture draw it alike.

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
    // Zero unless the point moves along the disk.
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

// World units per unit of velocity and of acceleration: with the default
// coefficients the longest arrows are about one cart-width long.
inline constexpr double kVelocityScale = 0.25;
inline constexpr double kAccelerationScale = 0.1;

// Draws what is switched on, under the view already set. Leaves depth testing
// on and the line width at the scene's 4, as it finds them.
void DrawKinematicsOverlay(GlApi& gl, const KinematicsSample& k, const PointTraces& traces,
                           const OverlaySwitches& on);

} // namespace cm
