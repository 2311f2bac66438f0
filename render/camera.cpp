#include "render/camera.h"

#include <cmath>

namespace cm {

namespace {
// The long double nearest to pi; the eye's angles are formed with it so the
// view does not carry the error of a double pi.
constexpr long double kPiL = 3.141592653589793238462643383279502884L;
} // namespace

void SetCameraStartValues(CameraState& camera) {
    camera.orbitRadius = 0.5;
    camera.orbitRadiusY = 0.5;
    // Added, not assigned: the azimuth is zero before the window exists, and
    // keeping the sum leaves any earlier turn in place.
    camera.azimuth = static_cast<double>(static_cast<long double>(camera.azimuth) + 0.1L);
}

std::array<double, 3> EyePosition(const CameraState& camera) {
    const long double bearing = kPiL * static_cast<long double>(camera.azimuth);
    const long double height = kPiL * static_cast<long double>(camera.elevation);
    const long double r = camera.orbitRadius;
    const long double ry = camera.orbitRadiusY;
    return {static_cast<double>(r * std::cos(bearing)), static_cast<double>(ry * std::sin(bearing)),
            static_cast<double>(r * std::sin(height))};
}

} // namespace cm
