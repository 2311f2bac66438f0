#include "input/orbit_control.h"

namespace cm {

namespace {
// Pixels of drag per unit of angle (one unit is pi radians). Single-precision
// constants; the step itself is formed in long double.
constexpr float kPixelsPerAzimuth = 1024.0f;
constexpr float kPixelsPerElevation = 768.0f;

double Turned(double angle, int to, double from, float pixelsPerUnit) {
    const long double step = (static_cast<long double>(to) - static_cast<long double>(from)) /
                             static_cast<long double>(pixelsPerUnit);
    return static_cast<double>(static_cast<long double>(angle) + step);
}
} // namespace

void OrbitControl::press(int x, int y) {
    dragging_ = true;
    lastX_ = x;
    lastY_ = y;
}

void OrbitControl::move(int x, int y) {
    if (!dragging_) return;
    azimuth_ = Turned(azimuth_, x, lastX_, kPixelsPerAzimuth);
    lastX_ = x;
    elevation_ = Turned(elevation_, y, lastY_, kPixelsPerElevation);
    lastY_ = y;
}

void OrbitControl::release() {
    dragging_ = false;
}

} // namespace cm
