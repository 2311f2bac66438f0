/*
 * Forwards the drawing interface to fixed-function OpenGL and GLU, and either shows a finished
 * frame or keeps its pixels. makeCurrent() decides for the whole frame: the forwarding calls test
 * current_ and do nothing when it is false. present() ends the frame by swapping the buffers or,
 * while capture() is running, by reading the picture into captured_, which capture() then returns.
 */
#include "render/opengl_api.h"

#include "render/scene_surface.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <utility>

namespace cm {

void OpenGlApi::makeCurrent() {
    current_ = surface_->makeCurrent();
}

void OpenGlApi::present() {
    if (!current_) return;
    if (!capturing_) {
        surface_->swapBuffers();
        return;
    }
    // The surface's size is in logical pixels and GL's in device pixels: a width of 400 at a ratio
    // of 1.5 reads 600 columns.
    const qreal dpr = surface_->devicePixelRatio();
    const int w = qRound(surface_->width() * dpr);
    const int h = qRound(surface_->height() * dpr);
    if (w <= 0 || h <= 0) return;
    // The picture is opaque on screen whatever alpha the clear colour leaves
    // in the buffer, so only the colour is read. The image's lines are padded
    // to four bytes, as GL packs them by default.
    QImage image(w, h, QImage::Format_RGB888);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // No swap has happened yet, so the finished frame is still in the back buffer.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, image.bits());
    // GL counts lines from the bottom.
    captured_ = image.mirrored();
    // Carrying the ratio along lets the image be painted at the surface's logical size.
    captured_.setDevicePixelRatio(dpr);
}

QImage OpenGlApi::capture(const std::function<void()>& drawFrame) {
    // Cleared first, so that a frame which never gets to the read-back returns a null image and
    // not an earlier picture.
    captured_ = QImage();
    capturing_ = true;
    drawFrame();
    capturing_ = false;
    // Moves the picture out and leaves the member empty, so no pixels are held between captures.
    return std::exchange(captured_, QImage());
}

void OpenGlApi::viewport(int x, int y, int width, int height) {
    if (current_) glViewport(x, y, width, height);
}
void OpenGlApi::clearColor(float r, float g, float b, float a) {
    if (current_) glClearColor(r, g, b, a);
}
void OpenGlApi::clear(unsigned mask) {
    if (current_) glClear(mask);
}
void OpenGlApi::enable(unsigned cap) {
    if (current_) glEnable(cap);
}
void OpenGlApi::disable(unsigned cap) {
    if (current_) glDisable(cap);
}
void OpenGlApi::loadIdentity() {
    if (current_) glLoadIdentity();
}
void OpenGlApi::scalef(float x, float y, float z) {
    if (current_) glScalef(x, y, z);
}
void OpenGlApi::frustum(double left, double right, double bottom, double top, double zNear,
                        double zFar) {
    if (current_) glFrustum(left, right, bottom, top, zNear, zFar);
}
void OpenGlApi::translatef(float x, float y, float z) {
    if (current_) glTranslatef(x, y, z);
}
void OpenGlApi::lookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY,
                       double centerZ, double upX, double upY, double upZ) {
    if (current_) gluLookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
}
void OpenGlApi::begin(unsigned mode) {
    if (current_) glBegin(mode);
}
void OpenGlApi::end() {
    if (current_) glEnd();
}
void OpenGlApi::color3f(float r, float g, float b) {
    if (current_) glColor3f(r, g, b);
}
void OpenGlApi::vertex3f(float x, float y, float z) {
    if (current_) glVertex3f(x, y, z);
}
void OpenGlApi::lineWidth(float width) {
    if (current_) glLineWidth(width);
}

} // namespace cm
