#include "app/start_up_warm_up.h"

#include <QGuiApplication>
#include <QImageReader>

#include <dlfcn.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pthread.h>

namespace cm {

namespace {

// A library the toolkit itself brought in, or null: nothing new is loaded,
// and nothing is done where the toolkit works another way.
void* Loaded(const char* name) {
    return dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
}

template <typename Function> Function Symbol(void* library, const char* name) {
    return library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

struct XDisplay;

// The toolkit's X display, when it draws through X.
XDisplay* ToolkitDisplay() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? reinterpret_cast<XDisplay*>(x11->display()) : nullptr;
}

// Has the GL library set itself up for `display`, which loads the driver the
// display calls for and sets its screen up.
void SetUpGl(XDisplay* display) {
    void* x11 = Loaded("libX11.so.6");
    void* glx = Loaded("libGLX.so.0");
    auto screen = Symbol<int (*)(XDisplay*)>(x11, "XDefaultScreen");
    auto query = Symbol<const char* (*)(XDisplay*, int)>(glx, "glXQueryExtensionsString");
    if (screen && query) query(display, screen(display));
    // The toolkit holds both libraries, and the GL library holds its driver.
    if (glx) dlclose(glx);
    if (x11) dlclose(x11);
}

} // namespace

StartUpWarmUp::StartUpWarmUp() {
    XDisplay* display = ToolkitDisplay();
    if (!display) gl_ = Gl::LeftToMainThread;
    try {
        thread_ = std::thread([this, display] { run(display); });
    } catch (...) {
        // No thread to be had: the toolkit does it all itself, as it would.
        gl_ = Gl::LeftToMainThread;
    }
}

void StartUpWarmUp::beforeFirstGlCall() {
    std::unique_lock lock(mutex_);
    if (gl_ == Gl::NotBegun) {
        gl_ = Gl::LeftToMainThread;
        return;
    }
    changed_.wait(lock, [this] { return gl_ != Gl::Begun; });
}

void StartUpWarmUp::finish() {
    if (thread_.joinable()) thread_.join();
}

void StartUpWarmUp::run(void* display) {
    // Named, so that it can be told apart in a list of the process's threads.
    pthread_setname_np(pthread_self(), "cm-start-up");
    bool begin = false;
    {
        std::lock_guard lock(mutex_);
        if (gl_ == Gl::NotBegun) {
            gl_ = Gl::Begun;
            begin = true;
        }
    }
    // The driver first: the window makes its context before the menu bar
    // reads its first image.
    if (begin) {
        SetUpGl(static_cast<XDisplay*>(display));
        {
            std::lock_guard lock(mutex_);
            gl_ = Gl::Done;
        }
        changed_.notify_all();
    }
    QImageReader::supportedImageFormats();
#if defined(__GLIBC__)
    // What the thread allocated and freed for a while went to a heap of its
    // own, whose freed pages would stay resident for good.
    malloc_trim(0);
#endif
}

} // namespace cm
