#include "model/camera_state.h"

namespace cm {

void SetCameraStartValues(CameraState& camera) {
    camera.orbitRadius = 0.5;
    camera.orbitRadiusY = 0.5;
    // Added, not assigned: the azimuth is zero before the window exists, and
    // keeping the sum leaves any earlier turn in place.
    camera.azimuth = static_cast<double>(static_cast<long double>(camera.azimuth) + 0.1L);
}

} // namespace cm
