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

} // namespace cm
