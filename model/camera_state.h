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

// The values the window gives the camera when it is created.
void SetCameraStartValues(CameraState& camera);

} // namespace cm
