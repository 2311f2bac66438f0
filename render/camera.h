#pragma once
// The orbit camera: two angles in units of pi and two fixed radii.

#include <array>

namespace cm {

struct CameraState {
    double azimuth = 0;
    double elevation = 0;
    double orbitRadius = 0;
    double orbitRadiusY = 0;
};

// The values the window gives the camera when it is created.
void SetCameraStartValues(CameraState& camera);

// (orbitRadius*cos(pi*azimuth), orbitRadiusY*sin(pi*azimuth),
//  orbitRadius*sin(pi*elevation)), in long double, each rounded to double.
std::array<double, 3> EyePosition(const CameraState& camera);

} // namespace cm
