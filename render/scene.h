#pragma once
// The scene: the disk and marker cube, and the cart with its wheels, support
// frame and brackets, placed by the tracked point.

#include "render/gl_api.h"

namespace cm {

struct ScenePoint {
    double x = 0, y = 0, z = 0;
};

// The white disk in the plane x = point.x, then the blue marker cube.
void DrawDiskAndMarker(GlApi& gl, const ScenePoint& point);

// The red body, the four black wheels, line width 4, then one line primitive:
// the green support frame followed by the black brackets.
void DrawCart(GlApi& gl, const ScenePoint& point);

// Marks across the ground under the wheels, every kGroundMarkStep along x and
// fixed in the world, around `aroundX`: in the cart's frame they slide past.
// Leaves the line width at the scene's 4.
inline constexpr double kGroundMarkStep = 0.5;
inline constexpr double kGroundZ = -1.2; // the wheels' lowest point
void DrawGround(GlApi& gl, double aroundX);

} // namespace cm
