#include "render/frame.h"

#include <bit>
#include <cstdint>

namespace cm {

namespace {
// Bitwise, so that a NaN coordinate equals itself and a frame showing it is
// not redrawn on every request.
bool Same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
bool Same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
} // namespace

bool FrameInputs::operator==(const FrameInputs& o) const {
    return Same(point.x, o.point.x) && Same(point.y, o.point.y) && Same(point.z, o.point.z) &&
           Same(camera.azimuth, o.camera.azimuth) && Same(camera.elevation, o.camera.elevation) &&
           Same(camera.orbitRadius, o.camera.orbitRadius) &&
           Same(camera.orbitRadiusY, o.camera.orbitRadiusY) && Same(aspect, o.aspect) &&
           viewportX == o.viewportX && viewportY == o.viewportY &&
           viewportWidth == o.viewportWidth && viewportHeight == o.viewportHeight &&
           Same(zoom, o.zoom) && frame == o.frame && Same(shiftX, o.shiftX) &&
           overlayRevision == o.overlayRevision;
}

void BuildViewTransformation(GlApi& gl, const CameraState& camera, float aspect, double zoom,
                             ViewFrame frame, double shiftX) {
    gl.loadIdentity();
    // The y factor is the exact product of the two singles, rounded once.
    const float yScale =
        static_cast<float>(static_cast<long double>(kViewScale) * static_cast<long double>(aspect));
    gl.scalef(kViewScale, yScale, kViewScale);
    gl.enable(gl::kDepthTest);
    gl.frustum(-1, 1, -1, 1, 3, 10);
    gl.translatef(0, 0, -8);
    const std::array<double, 3> eye = EyePosition(camera);
    gl.lookAt(eye[0], eye[1], eye[2], 0, 0, 0, 0, 0, 1);
    gl.scalef(0.5f, 0.5f, 0.5f);
    // The plain view issues no call for the zoom at all.
    if (zoom != 1) {
        const float z = static_cast<float>(zoom);
        gl.scalef(z, z, z);
    }
    // After the zoom, so the scene is scaled about the cart's centre.
    if (frame == ViewFrame::Cart) gl.translatef(static_cast<float>(-shiftX), 0, 0);
}

void DrawFrame(GlApi& gl, const FrameInputs& in, const std::function<void(GlApi&)>& overlay) {
    gl.makeCurrent();
    gl.viewport(in.viewportX, in.viewportY, in.viewportWidth, in.viewportHeight);
    gl.clearColor(0.9f, 0.9f, 0.1f, 0.2f);
    gl.clear(gl::kColorBufferBit | gl::kDepthBufferBit);
    BuildViewTransformation(gl, in.camera, in.aspect, in.zoom, in.frame, in.shiftX);
    // The fixed frame's picture is the one it always was: no ground in it.
    if (in.frame == ViewFrame::Cart) DrawGround(gl, in.shiftX);
    DrawDiskAndMarker(gl, in.point);
    DrawCart(gl, in.point);
    if (overlay) overlay(gl);
    gl.present();
}

} // namespace cm
