#pragma once
// Frames drawn where nobody sees them: a context and a framebuffer of their
// own, so that a recording draws every picture at a size of its choosing
// while the window's context, picture and pace stay as they are.

#include "render/gl_api.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace cm {

class OffscreenFrame {
  public:
    // Makes the context and the framebuffer; see isValid() and error().
    explicit OffscreenFrame(QSize size);
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    enum Failure {
        None,
        NoContext,      // no OpenGL context could be made
        NotCurrent,     // the context could not be made current
        NoFramebuffers, // the OpenGL has no framebuffer objects
        Incomplete,     // the framebuffer refused the size (see detail())
    };
    bool isValid() const { return failure() == None; }
    Failure failure() const;
    // The framebuffer's status and the largest size it takes, as OpenGL says.
    const QString& detail() const;
    QSize size() const { return size_; }

    // What DrawFrame draws through: the bracket binds this context and its
    // framebuffer, and the end of the frame presents nothing.
    GlApi& gl();
    // The picture of the frame just drawn, top row first, opaque RGB in four
    // bytes a pixel (Format_RGBX8888). Reads into `into` when it already has
    // the size and format, so a recording allocates it once.
    void read(QImage& into);

  private:
    class Target;
    QSize size_;
    std::unique_ptr<Target> target_;
};

} // namespace cm
