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

// Has the GL library set itself up for `display` on a connection of the
// thread's own, which loads the driver the display calls for; the connection
// stays open until `keep` returns, since closing it would unload the driver
// before the window's context holds it.
template <typename Keep> void LoadGlDriver(const std::string& display, Keep keep) {
    void* x11 = Loaded("libX11.so.6");
    void* glx = Loaded("libGLX.so.0");
    auto open = Symbol<XDisplay* (*)(const char*)>(x11, "XOpenDisplay");
    auto close = Symbol<int (*)(XDisplay*)>(x11, "XCloseDisplay");
    auto screen = Symbol<int (*)(XDisplay*)>(x11, "XDefaultScreen");
    auto query = Symbol<const char* (*)(XDisplay*, int)>(glx, "glXQueryExtensionsString");
    if (open && close && screen && query) {
        if (XDisplay* connection = open(display.c_str())) {
            query(connection, screen(connection));
            keep();
            close(connection);
        }
    }
    if (glx) dlclose(glx);
    if (x11) dlclose(x11);
}

} // namespace

StartUpWarmUp::StartUpWarmUp() {
    void* fonts = Loaded("libfontconfig.so.1");
    auto initFonts = Symbol<int (*)()>(fonts, "FcInit");
    try {
        thread_ = std::thread([this, initFonts] { run(initFonts); });
    } catch (...) {
        // No thread to be had: the toolkit does it all itself, as it would.
    }
    // The thread's calls keep the library in place; the toolkit holds it.
    if (fonts) dlclose(fonts);
}

void StartUpWarmUp::applicationMade() {
    std::string display;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        void* library = Loaded("libX11.so.6");
        auto name = Symbol<const char* (*)(Display*)>(library, "XDisplayString");
        if (x11 && x11->display() && name) {
            if (const char* n = name(x11->display())) display = n;
        }
        if (library) dlclose(library);
    }
    {
        std::lock_guard lock(mutex_);
        display_ = std::move(display);
    }
    advance(Stage::Made);
}

void StartUpWarmUp::firstFramePresented() {
    advance(Stage::Presented);
}

void StartUpWarmUp::finish() {
    advance(Stage::Finished);
    if (thread_.joinable()) thread_.join();
}

void StartUpWarmUp::advance(Stage stage) {
    {
        std::lock_guard lock(mutex_);
        if (stage_ >= stage) return;
        stage_ = stage;
    }
    changed_.notify_all();
}

bool StartUpWarmUp::waitFor(Stage stage) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stage_ >= stage; });
    return stage_ != Stage::Finished;
}

void StartUpWarmUp::run(int (*initFonts)()) {
    // Named, so that it can be told apart in a list of the process's threads.
    pthread_setname_np(pthread_self(), "cm-start-up");
    if (initFonts) initFonts();
    if (!waitFor(Stage::Made)) return;
    std::string display;
    {
        std::lock_guard lock(mutex_);
        display = display_;
    }
    // The driver first: the window makes its context before the menu bar
    // reads its first image.
    if (!display.empty()) {
        LoadGlDriver(display, [this] {
            QImageReader::supportedImageFormats();
            waitFor(Stage::Presented);
        });
    } else {
        QImageReader::supportedImageFormats();
    }
#if defined(__GLIBC__)
    // What the thread allocated for a while (the driver's set-up for its own
    // connection) went to a heap of its own, whose freed pages would stay
    // resident for good.
    malloc_trim(0);
#endif
}

} // namespace cm
