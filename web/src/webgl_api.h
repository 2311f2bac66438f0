#pragma once
// The drawing interface over WebGL 1. WebGL has no matrix stack, no
// begin/end, no quads or polygons and only one-pixel lines, so this keeps
// the matrix in single precision as the desktop's GL does, transforms each
// vertex itself, turns quads into two triangles and polygons into fans, and
// draws wide lines as quads, as GL draws aliased wide lines.

#include "gl_matrix.h"
#include "render/gl_api.h"

#include <array>
#include <string>
#include <vector>

namespace cm {

class WebGlApi : public GlApi {
  public:
    // Makes a WebGL context on the canvas found by `selector`.
    explicit WebGlApi(const std::string& selector);
    ~WebGlApi() override;
    bool valid() const { return context_ > 0; }

    void makeCurrent() override;
    void present() override;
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

    const GlMatrix& matrix() const { return matrix_; }

  private:
    struct Clip {
        float x, y, z, w;
    };
    Clip transform(float x, float y, float z) const;
    void emit(const Clip& c, const std::array<float, 3>& colour);
    void primitiveVertex(const Clip& c);
    void lineQuad(const Clip& a, const Clip& b, const std::array<float, 3>& colourA,
                  const std::array<float, 3>& colourB);
    void flush();

    int context_ = 0;
    unsigned program_ = 0;
    unsigned buffer_ = 0;
    GlMatrix matrix_;
    std::array<float, 3> colour_{1, 1, 1};
    float lineWidth_ = 1;
    int viewportWidth_ = 1, viewportHeight_ = 1;
    unsigned mode_ = 0;
    bool inside_ = false;
    // The vertices of the primitive being built, with their colours.
    std::vector<Clip> pending_;
    std::vector<std::array<float, 3>> pendingColours_;
    // Triangles ready to draw: x, y, z, w, r, g, b per vertex.
    std::vector<float> triangles_;
};

} // namespace cm
