// The page's calls for "Вид" and "Время": the camera's presets and zoom, the
// frame it is watched from, the overlay's switches and style, and the moves
// of the clock while paused. Each is one handler of the program, guarded as
// every call of the page is.

#include "entry.h"

#include <emscripten/emscripten.h>

#include "input/view_presets.h"
#include "render/overlay.h"

#include <cmath>
#include <string>

using cm::page::Answer;
using cm::page::Dispatch;
using cm::page::ThePage;

extern "C" {

// 0 along the disk's axis, 1 from the side, 2 from above, 3 isometric, 4
// the start (zoom 1 too).
EMSCRIPTEN_KEEPALIVE void cm_view_preset(int preset) {
    if (ThePage() && preset >= 0 && preset <= static_cast<int>(cm::ViewPreset::Start))
        Dispatch([=] { ThePage()->applyPreset(static_cast<cm::ViewPreset>(preset)); });
}

// A remembered camera, as the window takes its settings: angles that are
// finite, a zoom within the wheel's range; 0 when refused.
EMSCRIPTEN_KEEPALIVE int cm_set_camera(double azimuth, double elevation) {
    if (!ThePage() || !std::isfinite(azimuth) || !std::isfinite(elevation)) return 0;
    ThePage()->setCamera(azimuth, elevation);
    return 1;
}

EMSCRIPTEN_KEEPALIVE int cm_set_zoom(double zoom) {
    return ThePage() && ThePage()->setZoom(zoom) ? 1 : 0;
}

// The wheel's notches, as the window's zoom keys of "Вид" would take them.
EMSCRIPTEN_KEEPALIVE void cm_zoom_step(int notches) {
    if (ThePage()) Dispatch([=] { ThePage()->wheel(notches * 120); });
}

// 0: the fixed frame, 1: the cart's.
EMSCRIPTEN_KEEPALIVE void cm_set_view_frame(int frame) {
    if (ThePage() && (frame == 0 || frame == 1))
        Dispatch([=] {
            ThePage()->setViewFrame(frame == 1 ? cm::ViewFrame::Cart : cm::ViewFrame::Fixed);
        });
}

EMSCRIPTEN_KEEPALIVE int cm_view_frame() {
    return ThePage() && ThePage()->viewFrame() == cm::ViewFrame::Cart ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int cm_overlay_count() {
    return cm::OverlayItemCount;
}

EMSCRIPTEN_KEEPALIVE void cm_set_overlay(int item, int on) {
    if (ThePage() && item >= 0 && item < cm::OverlayItemCount)
        Dispatch([=] { ThePage()->setOverlay(static_cast<cm::OverlayItem>(item), on != 0); });
}

EMSCRIPTEN_KEEPALIVE int cm_overlay(int item) {
    if (!ThePage() || item < 0 || item >= cm::OverlayItemCount) return 0;
    return ThePage()->overlay(static_cast<cm::OverlayItem>(item)) ? 1 : 0;
}

// The item's colour as the legend's swatch shows it: "r,g,b" of 0..255.
EMSCRIPTEN_KEEPALIVE const char* cm_overlay_colour(int item) {
    if (item < 0 || item >= cm::OverlayItemCount) return Answer("");
    const cm::OverlayColour& c = cm::kOverlayColours[static_cast<size_t>(item)];
    return Answer(std::to_string(int(c.r * 255)) + ',' + std::to_string(int(c.g * 255)) + ',' +
                  std::to_string(int(c.b * 255)));
}

EMSCRIPTEN_KEEPALIVE int cm_vector_scale_count() {
    return static_cast<int>(cm::kVectorScales.size());
}

EMSCRIPTEN_KEEPALIVE double cm_vector_scale_at(int i) {
    if (i < 0 || i >= static_cast<int>(cm::kVectorScales.size())) return std::nan("");
    return cm::kVectorScales[static_cast<size_t>(i)];
}

// 1 when taken; a scale not on the menu is refused.
EMSCRIPTEN_KEEPALIVE int cm_set_vector_scale(double scale) {
    return ThePage() && ThePage()->setVectorScale(scale) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double cm_vector_scale() {
    return ThePage() ? ThePage()->vectorScale() : 1;
}

EMSCRIPTEN_KEEPALIVE void cm_set_vector_names(int on) {
    if (ThePage()) ThePage()->setVectorNames(on != 0);
}

EMSCRIPTEN_KEEPALIVE int cm_vector_names() {
    return ThePage() && ThePage()->vectorNames() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double cm_overlay_revision() {
    return ThePage() ? static_cast<double>(ThePage()->overlayRevision()) : 0;
}

EMSCRIPTEN_KEEPALIVE void cm_step_forward() {
    if (ThePage()) Dispatch([] { ThePage()->stepForward(); });
}

EMSCRIPTEN_KEEPALIVE void cm_step_back() {
    if (ThePage()) Dispatch([] { ThePage()->stepBack(); });
}

// 0 moved, 1 out of range (the page reports it in the window's words), 2 the
// text did not read (reported already), 3 refused while the clock runs.
EMSCRIPTEN_KEEPALIVE int cm_go_to_moment(const char* text) {
    int result = 2;
    if (ThePage())
        Dispatch([&] { result = static_cast<int>(ThePage()->goToMoment(text)); });
    return result;
}

EMSCRIPTEN_KEEPALIVE const char* cm_moment_text() {
    return Answer(ThePage() ? ThePage()->momentText() : "");
}

EMSCRIPTEN_KEEPALIVE void cm_report_action_failure(const char* message) {
    if (ThePage()) Dispatch([&] { ThePage()->reportActionFailure(message); });
}

} // extern "C"
