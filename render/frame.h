#pragma once
// One drawn frame: bracket, viewport, clear, view transformation, scene, present.

#include "render/camera.h"
#include "render/gl_api.h"
#include "render/scene.h"

#include <functional>

namespace cm {

// What a frame's picture depends on; two frames with equal inputs draw the
// same picture.
struct FrameInputs {
    ScenePoint point;
    CameraState camera;
    float aspect = 0;
    // Viewport in device pixels. The drawing surface may be a strip of the
    // client area, in which case x is minus the strip's left edge, so that the
    // picture is that of a viewport covering the whole client area.
    int viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
    // Scale of the scene about the look-at centre; 1 is the plain view.
    double zoom = 1;
    // The cart's frame: the view's centre moves along x by shiftX (the cart's
    // F1), and the ground's marks show the world sliding past.
    ViewFrame frame = ViewFrame::Fixed;
    double shiftX = 0;
    // Changes whenever what the overlay draws changes.
    unsigned long overlayRevision = 0;

    bool operator==(const FrameInputs& o) const;
};

// The view scale factor the view transformation sets before use.
inline constexpr float kViewScale = 0.8f;

// The modelview matrix of the view: scale by (0.8, 0.8*aspect, 0.8), frustum
// (-1,1,-1,1,3,10), shift (0,0,-8), look-at from the eye, scale 0.5.
// In the cart's frame, last, a shift by -shiftX along x.
void BuildViewTransformation(GlApi& gl, const CameraState& camera, float aspect, double zoom = 1,
                             ViewFrame frame = ViewFrame::Fixed, double shiftX = 0);

// Draws and presents one frame. The view is built before any of the scene is
// drawn, so the whole scene uses this frame's view.
// `overlay`, when given, draws after the scene under the same view.
void DrawFrame(GlApi& gl, const FrameInputs& in, const std::function<void(GlApi&)>& overlay = {});

} // namespace cm
