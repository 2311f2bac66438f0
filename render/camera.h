#pragma once
// The orbit camera: where its eye stands (its state lives in model/).

#include "model/camera_state.h"

#include <array>

namespace cm {

// (orbitRadius*cos(pi*azimuth), orbitRadiusY*sin(pi*azimuth),
//  orbitRadius*sin(pi*elevation)), in long double, each rounded to double.
std::array<double, 3> EyePosition(const CameraState& camera);

} // namespace cm
