#pragma once
// The narrow drawing interface the scene and the frame speak. One
// implementation forwards to OpenGL, another records the calls for tests.

namespace cm {

// The values of the OpenGL enumerants we use, so this header needs no GL.
namespace gl {
inline constexpr unsigned kColorBufferBit = 0x00004000;
inline constexpr unsigned kDepthBufferBit = 0x00000100;
inline constexpr unsigned kDepthTest = 0x0B71;
inline constexpr unsigned kLines = 0x0001;
inline constexpr unsigned kLineStrip = 0x0003;
inline constexpr unsigned kQuads = 0x0007;
inline constexpr unsigned kPolygon = 0x0009;
} // namespace gl

class GlApi {
  public:
    virtual ~GlApi() = default;

    // Frame bracket: the first and the last call of every drawn frame.
    virtual void makeCurrent() = 0;
    virtual void present() = 0;

    virtual void viewport(int x, int y, int width, int height) = 0;
    virtual void clearColor(float r, float g, float b, float a) = 0;
    virtual void clear(unsigned mask) = 0;
    virtual void enable(unsigned cap) = 0;
    virtual void disable(unsigned cap) = 0;
    virtual void loadIdentity() = 0;
    virtual void scalef(float x, float y, float z) = 0;
    virtual void frustum(double left, double right, double bottom, double top, double zNear,
                         double zFar) = 0;
    virtual void translatef(float x, float y, float z) = 0;
    virtual void lookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY,
                        double centerZ, double upX, double upY, double upZ) = 0;
    virtual void begin(unsigned mode) = 0;
    virtual void end() = 0;
    virtual void color3f(float r, float g, float b) = 0;
    virtual void vertex3f(float x, float y, float z) = 0;
    virtual void lineWidth(float width) = 0;
};

} // namespace cm
