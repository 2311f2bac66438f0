/*
 * Maps named views to fixed angle pairs and wheel turns to a bounded zoom, keeping no state, so
 * the caller applies the results.
 */
#include "input/view_presets.h"

#include <algorithm>
#include <cmath>

namespace cm {

PresetView PresetAngles(ViewPreset preset) {
    switch (preset) {
    case ViewPreset::AlongDiskAxis:
        return {0.0, 0.0};
    case ViewPreset::FromSide:
        return {0.5, 0.0};
    case ViewPreset::FromAbove:
        return {0.1, 0.5};
    case ViewPreset::Isometric:
        return {0.25, 0.25};
    case ViewPreset::Start:
        return {0.1, 0.0};
    }
    return {0.1, 0.0};
}

double ZoomAfterWheel(double zoom, int angleDelta) {
    // Partial turns compound: two of 60 scale by 1.1, just like one of 120.
    const double z = zoom * std::pow(1.1, angleDelta / 120.0);
    return std::clamp(z, kMinZoom, kMaxZoom);
}

} // namespace cm
