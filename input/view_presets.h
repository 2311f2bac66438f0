#pragma once
// Named camera positions and the wheel zoom, over the orbit camera's angles.

namespace cm {

enum class ViewPreset {
    AlongDiskAxis, // looking along x, the disk's axis
    FromSide,      // looking along y, across the cart
    FromAbove,     // as high as the orbit goes (45 degrees)
    Isometric,     // 45 degrees round, 35.26 degrees up
    Start,         // the view the program starts with, zoom 1
};

struct PresetView {
    double azimuth;
    double elevation;
};

// The angles (in units of pi) of a preset. The orbit's height is
// 0.5*sin(pi*elevation) at a distance 0.5 from the axis, so elevation 0.25
// looks down at atan(sin(pi/4)) = 35.26 degrees: the isometric angle.
PresetView PresetAngles(ViewPreset preset);

inline constexpr double kMinZoom = 0.25;
inline constexpr double kMaxZoom = 8.0;

// The zoom after a wheel turn of `angleDelta` eighths of a degree (one notch
// is 120): each notch scales by 1.1, within [kMinZoom, kMaxZoom].
double ZoomAfterWheel(double zoom, int angleDelta);

} // namespace cm
