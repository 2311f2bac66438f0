/*
 * Carries immediate-mode drawing (matrix calls, begin, colours, vertices, end) over to WebGL 1.
 * Each vertex is transformed on the processor, assembled into triangles by primitive mode and
 * gathered in triangles_, which flush() uploads and draws in one call. Whatever changes how or
 * where gathered triangles would land, such as the viewport, a capability or a clear, flushes
 * first, so the drawing order of the calls is kept. The program, buffer and attribute arrays set
 * up in the constructor stay bound for every flush.
 */
#include "webgl_api.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <cmath>

namespace cm {

namespace {

// Positions arrive already in clip space, so there is no matrix uniform to keep in step with
// matrix_.
constexpr char kVertexShader[] = R"(
attribute vec4 position;
attribute vec3 colour;
varying vec3 shade;
void main() {
    gl_Position = position;
    shade = colour;
}
)";

// The precision line is required: GLSL ES gives fragment shaders no default precision for floats.
constexpr char kFragmentShader[] = R"(
precision mediump float;
varying vec3 shade;
void main() {
    gl_FragColor = vec4(shade, 1.0);
}
)";

unsigned Compile(unsigned type, const char* source) {
    const unsigned shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

} // namespace

WebGlApi::WebGlApi(const std::string& selector) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    // The desktop's picture is opaque and not multisampled; the buffer is
    // kept after the frame so that a test can read the picture back.
    attrs.alpha = false;
    attrs.antialias = false;
    attrs.depth = true;
    attrs.stencil = false;
    attrs.preserveDrawingBuffer = true;
    attrs.majorVersion = 1;
    context_ = emscripten_webgl_create_context(selector.c_str(), &attrs);
    // A handle of zero or less means that no context was made; flush() tests the same condition
    // and then draws nothing.
    if (context_ <= 0) return;
    emscripten_webgl_make_context_current(context_);
    program_ = glCreateProgram();
    glAttachShader(program_, Compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program_, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
    // Locations take effect only at linking, so they are bound before it. The numbers 0 and 1 are
    // the ones flush() describes to the attribute pointers.
    glBindAttribLocation(program_, 0, "position");
    glBindAttribLocation(program_, 1, "colour");
    glLinkProgram(program_);
    glUseProgram(program_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
}

WebGlApi::~WebGlApi() {
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

// GL calls go to whichever context is current, so this comes before drawing when another context
// has been in use.
void WebGlApi::makeCurrent() {
    if (context_ > 0) emscripten_webgl_make_context_current(context_);
}

void WebGlApi::present() {
    // The browser shows the canvas once the task that drew it ends.
    flush();
}

void WebGlApi::viewport(int x, int y, int width, int height) {
    flush();
    // Kept at 1 or more because lineQuad() divides by these sizes.
    viewportWidth_ = width > 0 ? width : 1;
    viewportHeight_ = height > 0 ? height : 1;
    glViewport(x, y, width, height);
}

void WebGlApi::clearColor(float r, float g, float b, float a) {
    glClearColor(r, g, b, a);
}

void WebGlApi::clear(unsigned mask) {
    // Without this, triangles issued before the clear would be drawn after it and show on top.
    flush();
    glClear(mask);
}

void WebGlApi::enable(unsigned cap) {
    // Triangles already gathered must be drawn under the old setting, for example without a depth
    // test that is only now switched on.
    flush();
    glEnable(cap);
}

void WebGlApi::disable(unsigned cap) {
    flush();
    glDisable(cap);
}

// Matrix changes need no flush: the vertices gathered so far were transformed when they were
// given.
void WebGlApi::loadIdentity() {
    matrix_.loadIdentity();
}

void WebGlApi::scalef(float x, float y, float z) {
    matrix_.scale(x, y, z);
}

void WebGlApi::translatef(float x, float y, float z) {
    matrix_.translate(x, y, z);
}

void WebGlApi::frustum(double left, double right, double bottom, double top, double zNear,
                       double zFar) {
    matrix_.frustum(left, right, bottom, top, zNear, zFar);
}

void WebGlApi::lookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY,
                      double centerZ, double upX, double upY, double upZ) {
    matrix_.lookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
}

WebGlApi::Clip WebGlApi::transform(float x, float y, float z) const {
    const std::array<float, 4> c = matrix_.transform(x, y, z);
    return {c[0], c[1], c[2], c[3]};
}

// Vertices left from an unfinished primitive are dropped, so they cannot join the new one.
void WebGlApi::begin(unsigned mode) {
    mode_ = mode;
    inside_ = true;
    pending_.clear();
    pendingColours_.clear();
}

void WebGlApi::end() {
    // The polygon becomes a fan around its first vertex, which suits convex outlines: five
    // vertices give 0-1-2, 0-2-3 and 0-3-4. Quads and lines were already emitted as their vertices
    // came.
    if (mode_ == gl::kPolygon && pending_.size() >= 3) {
        for (size_t i = 1; i + 1 < pending_.size(); ++i) {
            emit(pending_[0], pendingColours_[0]);
            emit(pending_[i], pendingColours_[i]);
            emit(pending_[i + 1], pendingColours_[i + 1]);
        }
    }
    inside_ = false;
    pending_.clear();
    pendingColours_.clear();
}

void WebGlApi::color3f(float r, float g, float b) {
    colour_ = {r, g, b};
}

void WebGlApi::vertex3f(float x, float y, float z) {
    if (!inside_) return;
    primitiveVertex(transform(x, y, z));
}

void WebGlApi::primitiveVertex(const Clip& c) {
    pending_.push_back(c);
    // The current colour is stored with each vertex, so a colour change within a primitive blends
    // across it.
    pendingColours_.push_back(colour_);
    const size_t n = pending_.size();
    switch (mode_) {
    case gl::kQuads:
        if (n == 4) {
            // Split along the diagonal 0-2; both triangles keep the winding of the quad.
            for (size_t i : {0u, 1u, 2u, 0u, 2u, 3u})
                emit(pending_[i], pendingColours_[i]);
            pending_.clear();
            pendingColours_.clear();
        }
        break;
    case gl::kLines:
        if (n == 2) {
            lineQuad(pending_[0], pending_[1], pendingColours_[0], pendingColours_[1]);
            pending_.clear();
            pendingColours_.clear();
        }
        break;
    case gl::kLineStrip:
        if (n == 2) {
            lineQuad(pending_[0], pending_[1], pendingColours_[0], pendingColours_[1]);
            // The second vertex stays as the start of the next segment, so every further vertex
            // brings the count back to 2 and draws one line.
            pending_.erase(pending_.begin());
            pendingColours_.erase(pendingColours_.begin());
        }
        break;
    default:
        break; // polygons are drawn at end()
    }
}

void WebGlApi::emit(const Clip& c, const std::array<float, 3>& colour) {
    // Seven floats a vertex, the layout kStride describes. w is kept so that the GPU does the
    // clipping and the perspective division.
    triangles_.insert(triangles_.end(), {c.x, c.y, c.z, c.w, colour[0], colour[1], colour[2]});
}

void WebGlApi::lineQuad(const Clip& a, const Clip& b, const std::array<float, 3>& colourA,
                        const std::array<float, 3>& colourB) {
    if (a.w <= 0 || b.w <= 0) return; // behind the eye: the scene never puts a line there
    // An aliased wide line widens across its minor axis on screen: a mostly
    // horizontal line grows up and down, a mostly vertical one left and right.
    const float dx = (b.x / b.w - a.x / a.w) * static_cast<float>(viewportWidth_);
    // Device coordinates span 2 units, so dx and dy are twice the pixel distances; both are
    // doubled alike and the comparison below holds.
    const float dy = (b.y / b.w - a.y / a.w) * static_cast<float>(viewportHeight_);
    const float half = lineWidth_ / 2;
    float ox = 0, oy = 0; // in normalised device units
    // A width of 3 in a viewport 600 high gives an offset of 2 * 1.5 / 600 = 0.005 each way, 0.01
    // in all, which is 3 pixels at 300 pixels a unit.
    if (std::fabs(dx) >= std::fabs(dy))
        oy = 2 * half / static_cast<float>(viewportHeight_);
    else
        ox = 2 * half / static_cast<float>(viewportWidth_);
    // The offset is multiplied by w because the GPU divides by it later; this keeps the width
    // constant on screen at any depth.
    auto shifted = [&](const Clip& c, float s) {
        return Clip{c.x + s * ox * c.w, c.y + s * oy * c.w, c.z, c.w};
    };
    const Clip a0 = shifted(a, -1), a1 = shifted(a, 1), b0 = shifted(b, -1), b1 = shifted(b, 1);
    emit(a0, colourA);
    emit(b0, colourB);
    emit(b1, colourB);
    emit(a0, colourA);
    emit(b1, colourB);
    emit(a1, colourA);
}

void WebGlApi::lineWidth(float width) {
    // Read when a segment is completed, so lines already gathered keep their width and no flush is
    // needed.
    lineWidth_ = width;
}

void WebGlApi::flush() {
    if (triangles_.empty() || context_ <= 0) return;
    constexpr int kStride = 7 * sizeof(float);
    // The whole batch replaces the buffer's contents. With a buffer bound, the pointer arguments
    // below are byte offsets into it: position at 0, colour after four floats.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles_.size() * sizeof(float)),
                 triangles_.data(), GL_STREAM_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles_.size() / 7));
    // Emptied after drawing, so the next flush does not draw these again; vertices of a primitive
    // still open wait in pending_ and are unaffected.
    triangles_.clear();
}

} // namespace cm
