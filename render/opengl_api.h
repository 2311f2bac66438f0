#pragma once
// The drawing interface over the real OpenGL 1.1 and GLU of the scene surface.

#include "render/gl_api.h"

#include <QImage>

#include <functional>

namespace cm {

class SceneSurface;

class OpenGlApi : public GlApi {
  public:
    explicit OpenGlApi(SceneSurface& surface) : surface_(&surface) {}

    void makeCurrent() override;
    void present() override;
    // Runs `drawFrame`, which draws one frame through this interface, and
    // reads the frame back from the surface's back buffer in place of
    // presenting it: the scene's own pixels, whatever lies over the window on
    // screen or wherever the window is. Null when no frame could be drawn.
    QImage capture(const std::function<void()>& drawFrame);
    void viewport(int x, int y, int width, int height) override;
    void clearColor(float r, float g, float b, float a) override;
    void clear(unsigned mask) override;
    void enable(unsigned cap) override;
    void disable(unsigned cap) override;
    void loadIdentity() override;
    void scalef(float x, float y, float z) override;
    void frustum(double left, double right, double bottom, double top, double zNear,
                 double zFar) override;
    void translatef(float x, float y, float z) override;
    void lookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY,
                double centerZ, double upX, double upY, double upZ) override;
    void begin(unsigned mode) override;
    void end() override;
    void color3f(float r, float g, float b) override;
    void vertex3f(float x, float y, float z) override;
    void lineWidth(float width) override;

  protected:
    // For a target of its own, which brackets the frame in its place.
    OpenGlApi() = default;
    void setCurrent(bool current) { current_ = current; }

  private:
    SceneSurface* surface_ = nullptr;
    // Without a current context every GL call would go nowhere or worse; the
    // frame then runs its course and simply draws nothing.
    bool current_ = false;
    bool capturing_ = false;
    QImage captured_;
};

} // namespace cm
