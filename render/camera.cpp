#include "render/camera.h"

#include "model/simulation.h"

#include <cmath>

namespace cm {

void SetCameraStartValues(CameraState& camera) {
    camera.orbitRadius = 0.5;
    camera.orbitRadiusY = 0.5;
    // Added, not assigned: the azimuth is zero before the window exists, and
    // keeping the sum leaves any earlier turn in place.
    camera.azimuth = static_cast<double>(static_cast<long double>(camera.azimuth) + 0.1L);
}

std::array<double, 3> EyePosition(const CameraState& camera) {
    // With the long double pi, so the view does not carry the error of a
    // double pi.
    const long double bearing = kPi * static_cast<long double>(camera.azimuth);
    const long double height = kPi * static_cast<long double>(camera.elevation);
    const long double r = camera.orbitRadius;
    const long double ry = camera.orbitRadiusY;
    return {static_cast<double>(r * std::cos(bearing)), static_cast<double>(ry * std::sin(bearing)),
            static_cast<double>(r * std::sin(height))};
}

} // namespace cm
