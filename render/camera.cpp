#include "render/camera.h"

#include "model/simulation.h"

#include <cmath>

namespace cm {

std::array<double, 3> EyePosition(const CameraState& camera) {
    // The long double pi: the view does not carry the error of a double pi.
    const long double bearing = kPi * static_cast<long double>(camera.azimuth);
    const long double height = kPi * static_cast<long double>(camera.elevation);
    const long double r = camera.orbitRadius;
    const long double ry = camera.orbitRadiusY;
    return {static_cast<double>(r * std::cos(bearing)), static_cast<double>(ry * std::sin(bearing)),
            static_cast<double>(r * std::sin(height))};
}

} // namespace cm
