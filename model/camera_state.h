#pragma once
// The orbit camera's state: two angles in units of pi and two fixed radii.
// Plain data, so that whatever owns the program's state can hold it without
// knowing how a frame is drawn.

namespace cm {

struct CameraState {
    double azimuth = 0;
    double elevation = 0;
    double orbitRadius = 0;
    double orbitRadiusY = 0;
};

// Where the student watches from: the ground (the view the program always
// had) or the cart, whose translation the camera then follows, so that only
// the motion relative to the cart stays on the screen.
enum class ViewFrame { Fixed, Cart };

// The values the window gives the camera when it is created.
void SetCameraStartValues(CameraState& camera);

} // namespace cm
