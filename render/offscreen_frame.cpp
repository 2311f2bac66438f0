/*
 * Draws frames into a framebuffer that belongs to a private context and hands them back as images.
 * Target inherits the GL forwarding of OpenGlApi and replaces its frame bracket, while
 * OffscreenFrame passes its calls on to the Target it owns. A frame is drawn through gl() and then
 * fetched with read(); in between, its pixels stay in the colour renderbuffer. If setup stopped
 * early, the drawing calls are dropped and read() gives a black picture of the requested size.
 */
#include "render/offscreen_frame.h"

#include "render/opengl_api.h"
#include "render/scene_surface.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

namespace cm {

// The base's own surface pointer stays null here, so makeCurrent() and present() must both stay
// overridden: the base versions go through that pointer.
class OffscreenFrame::Target : public OpenGlApi {
  public:
    // Stops at the first step that fails and leaves the reason in failure_. On success the new
    // context stays current on the calling thread.
    explicit Target(QSize size) : size_(size) {
        surface_.setFormat(SceneFormat());
        surface_.create();
        context_.setFormat(SceneFormat());
        if (!context_.create()) {
            failure_ = NoContext;
            return;
        }
        if (!context_.makeCurrent(&surface_)) {
            failure_ = NotCurrent;
            return;
        }
        // The feature query and the GL calls below need a current context, so they come after
        // makeCurrent().
        QOpenGLFunctions* f = context_.functions();
        if (!f->hasOpenGLFeature(QOpenGLFunctions::Framebuffers)) {
            failure_ = NoFramebuffers;
            return;
        }
        // Colour without alpha, as the window's surface: every pixel reads
        // back opaque.
        f->glGenRenderbuffers(2, renderbuffers_);
        f->glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
        f->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, size.width(), size.height());
        f->glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
        // Without a depth attachment the depth test would pass for every fragment, and hidden
        // faces would show through.
        f->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width(),
                                 size.height());
        f->glGenFramebuffers(1, &framebuffer_);
        f->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                     renderbuffers_[0]);
        f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                     renderbuffers_[1]);
        // A size the driver refuses leaves a renderbuffer without storage, which shows up here as
        // an incomplete framebuffer. The status is formatted in hex, so an incomplete attachment
        // reads 0x8cd6.
        const GLenum status = f->glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            GLint largest = 0;
            f->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
            failure_ = Incomplete;
            detail_ = QStringLiteral("glCheckFramebufferStatus 0x%1, GL_MAX_RENDERBUFFER_SIZE %2")
                          .arg(status, 0, 16)
                          .arg(largest);
            return;
        }
        failure_ = None;
    }

    // The GL names can be deleted only with their context current. This body runs before the
    // members are destroyed, so the context still exists; names still at zero were never
    // generated.
    ~Target() override {
        if (!context_.isValid() || !context_.makeCurrent(&surface_)) return;
        QOpenGLFunctions* f = context_.functions();
        if (framebuffer_) f->glDeleteFramebuffers(1, &framebuffer_);
        if (renderbuffers_[0]) f->glDeleteRenderbuffers(2, renderbuffers_);
        context_.doneCurrent();
    }

    void makeCurrent() override {
        // The window's frames make their own context current each time, so
        // taking the thread's current context here costs them nothing.
        const bool current = valid() && context_.makeCurrent(&surface_);
        // Binding anew for each frame keeps the drawing out of the surface's default framebuffer,
        // whatever was bound before.
        if (current) context_.functions()->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        // With false, the inherited forwarding calls do nothing for this frame.
        setCurrent(current);
    }
    void present() override {}

    void read(QImage& into) {
        if (into.size() != size_ || into.format() != QImage::Format_RGBX8888)
            into = QImage(size_, QImage::Format_RGBX8888);
        if (!valid() || !context_.makeCurrent(&surface_)) {
            into.fill(Qt::black);
            return;
        }
        QOpenGLFunctions* f = context_.functions();
        f->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // OpenGL's rows run bottom to top.
        const int w = size_.width();
        const int h = size_.height();
        // Four bytes a pixel: the image's rows are as packed as OpenGL's.
        f->glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, into.bits());
        into.mirror(false, true);
    }

    bool valid() const { return failure_ == None; }
    // Starts as a failure, so valid() holds only once the constructor has run to its end.
    Failure failure_ = NoContext;
    QString detail_;

  private:
    QSize size_;
    // Declared before the context, so the context is destroyed first.
    QOffscreenSurface surface_;
    QOpenGLContext context_;
    GLuint framebuffer_ = 0;
    GLuint renderbuffers_[2] = {0, 0};
};

OffscreenFrame::OffscreenFrame(QSize size) : size_(size), target_(std::make_unique<Target>(size)) {}

// Defined here because the unique_ptr can delete Target only where that type is complete.
OffscreenFrame::~OffscreenFrame() = default;

OffscreenFrame::Failure OffscreenFrame::failure() const {
    return target_->failure_;
}

const QString& OffscreenFrame::detail() const {
    return target_->detail_;
}

GlApi& OffscreenFrame::gl() {
    return *target_;
}

void OffscreenFrame::read(QImage& into) {
    target_->read(into);
}

} // namespace cm
