#pragma once
// A GlApi that draws nothing and keeps every call, for tests of the frame, the
// scene and the window.

#include "render/gl_api.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cm {

// One recorded call: the GlApi method's name ("vertex3f", "begin", ...) and
// its arguments in order. Floats are widened to double, which is exact, so a
// float argument converts back to the very value that was passed.
struct GlCall {
    std::string name;
    std::vector<double> args;

    bool operator==(const GlCall&) const = default;
    // "vertex3f(1, 0, 1.4)", with enough digits to tell floats apart.
    std::string text() const;
};

// One begin..end pair, from the recording.
struct GlPrimitive {
    unsigned mode = 0;
    std::size_t beginIndex = 0; // index of the begin call in calls()
    std::size_t endIndex = 0;   // index of the end call; calls().size() if never ended
    std::vector<std::array<float, 3>> vertices;
    // The colour current at each vertex: the last color3f recorded before it,
    // anywhere in the recording; NaNs if none was.
    std::vector<std::array<float, 3>> colours;
};

class RecordingGl final : public GlApi {
  public:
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

    const std::vector<GlCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    // The names of all calls, in order.
    std::vector<std::string> names() const;
    // How many calls of this name were recorded.
    std::size_t count(std::string_view name) const;
    // The calls of this name, in order.
    std::vector<GlCall> callsNamed(std::string_view name) const;
    // The begin..end pairs in order. A begin while one is open, or an end with
    // none open, is a misuse of GL and throws std::logic_error.
    std::vector<GlPrimitive> primitives() const;
    // The vertices of all primitives, in order.
    std::vector<std::array<float, 3>> vertices() const;
    // Every call, one per line, for failure messages.
    std::string dump() const;

  private:
    void record(std::string_view name, std::vector<double> args);

    std::vector<GlCall> calls_;
};

} // namespace cm
