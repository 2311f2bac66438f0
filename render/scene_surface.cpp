#include "render/scene_surface.h"

#include <QExposeEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWheelEvent>

namespace cm {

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

namespace {

// Under Wayland a window inside another is a subsurface, and the platform
// exposes it only when it is shown or moved while its parent is exposed. The
// whole window is shown at once and the top-level is exposed only later, by
// the compositor's first configure, so the scene would stay unexposed and
// never draw. Setting its geometry again once the parent is exposed makes the
// platform expose it; where the platform already did, nothing happens.
class SubsurfaceExposure : public QObject {
  public:
    explicit SubsurfaceExposure(QWindow& surface) : QObject(&surface), surface_(surface) {
        surface.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QWindow* parent = surface_.parent();
        if (watched == &surface_ && event->type() == QEvent::Show) {
            // The window container gives the surface its parent before showing it.
            if (parent) parent->installEventFilter(this);
        } else if (watched == parent && event->type() == QEvent::Expose) {
            if (parent->isExposed() && surface_.isVisible() && !surface_.isExposed()) {
                const QRect geometry = surface_.geometry();
                surface_.setGeometry(geometry.adjusted(0, 0, 1, 0));
                surface_.setGeometry(geometry);
            }
        }
        return false;
    }

  private:
    QWindow& surface_;
};
} // namespace

SceneSurface::SceneSurface() {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(SceneFormat());
    // Clicking the scene must not take the keyboard away from the fields, and
    // Tab must never get stuck in here.
    setFlag(Qt::WindowDoesNotAcceptFocus, true);
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        new SubsurfaceExposure(*this);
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
