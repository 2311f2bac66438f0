#pragma once
// The native window the scene is drawn into, and its OpenGL context.
//
// It is a child window covering only the strip between the two panels, so
// the rasteriser and the compositor touch only what can be seen; the frame
// shifts its viewport left by the strip's offset, so the picture in the strip
// is that of a viewport over the whole client area.

#include <QSurfaceFormat>
#include <QWindow>

#include <memory>

class QOpenGLContext;

namespace cm {

// What the scene's context asks for: a compatibility context for the
// immediate-mode scene, eight bits a colour, a 24-bit depth buffer, double
// buffered and swapped without waiting for the display. Frames drawn off
// screen ask for the same, so that they come out as the window's do.
QSurfaceFormat SceneFormat();

class SceneSurface : public QWindow {
    Q_OBJECT
  public:
    SceneSurface();
    ~SceneSurface() override;

    // The context lifecycle: made once, current at the start of every frame,
    // presented at the end of every complete frame, deleted at the end.
    void createContext();
    bool hasContext() const;
    bool makeCurrent();
    void swapBuffers();
    void deleteContext();

    // Where the strip's left edge lies in the client area, in client pixels;
    // mouse positions are reported in client pixels.
    void setClientOffset(int x) { clientOffsetX_ = x; }
    int clientOffset() const { return clientOffsetX_; }

  signals:
    void paintRequested();
    // A drawn frame is about to go on screen: what must show with it goes now.
    void aboutToPresent();
    void mousePressed(int x, int y);
    void mouseMoved(int x, int y);
    void mouseReleased(int x, int y);
    // Wheel turns, in eighths of a degree as the mouse reports them.
    void wheelTurned(int angleDelta);

  protected:
    void exposeEvent(QExposeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    std::unique_ptr<QOpenGLContext> context_;
    int clientOffsetX_ = 0;
};

} // namespace cm
