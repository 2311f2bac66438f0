#include "render/camera.h"

#include <cmath>

namespace cm {

namespace {
// The long double nearest to pi; the eye's angles are formed with it so the
// view does not carry the error of a double pi.
constexpr long double kPiL = 3.141592653589793238462643383279502884L;
} // namespace

std::array<double, 3> EyePosition(const CameraState& camera) {
    const long double bearing = kPiL * static_cast<long double>(camera.azimuth);
    const long double height = kPiL * static_cast<long double>(camera.elevation);
    const long double r = camera.orbitRadius;
    const long double ry = camera.orbitRadiusY;
    return {static_cast<double>(r * std::cos(bearing)), static_cast<double>(ry * std::sin(bearing)),
            static_cast<double>(r * std::sin(height))};
}

} // namespace cm
