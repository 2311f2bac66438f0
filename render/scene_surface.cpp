#include "render/scene_surface.h"

#include <QExposeEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWheelEvent>

namespace cm {

namespace {
QSurfaceFormat SceneFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(24);
    // The clock keeps its own 25 ms pace; waiting for the display's refresh on
    // every swap would only make ticks late.
    format.setSwapInterval(0);
    return format;
}
} // namespace

SceneSurface::SceneSurface() {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(SceneFormat());
    // Clicking the scene must not take the keyboard away from the fields, and
    // Tab must never get stuck in here.
    setFlag(Qt::WindowDoesNotAcceptFocus, true);
}

SceneSurface::~SceneSurface() = default;

void SceneSurface::createContext() {
    if (!handle()) create();
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(format());
    // A failure leaves an invalid context behind; frames then draw nothing and
    // the rest of the window goes on working.
    context_->create();
}

bool SceneSurface::hasContext() const {
    return context_ && context_->isValid();
}

bool SceneSurface::makeCurrent() {
    return hasContext() && context_->makeCurrent(this);
}

void SceneSurface::swapBuffers() {
    if (!hasContext() || !isExposed()) return;
    emit aboutToPresent();
    context_->swapBuffers(this);
}

void SceneSurface::deleteContext() {
    if (context_ && context_->isValid()) context_->doneCurrent();
    context_.reset();
}

void SceneSurface::exposeEvent(QExposeEvent*) {
    if (isExposed()) emit paintRequested();
}

void SceneSurface::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit mousePressed(p.x() + clientOffsetX_, p.y());
}

void SceneSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void SceneSurface::wheelEvent(QWheelEvent* event) {
    emit wheelTurned(event->angleDelta().y());
    event->accept();
}

void SceneSurface::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit mouseMoved(p.x() + clientOffsetX_, p.y());
}

void SceneSurface::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit mouseReleased(p.x() + clientOffsetX_, p.y());
}

} // namespace cm
