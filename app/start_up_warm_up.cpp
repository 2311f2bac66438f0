#include "app/start_up_warm_up.h"

#include <QImageReader>

#include <dlfcn.h>

namespace cm {

StartUpWarmUp::StartUpWarmUp() {
    // Only the font library the toolkit itself brought in: no new dependency,
    // and no font work where the toolkit draws its text another way.
    fontLibrary_ = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    int (*initFonts)() = nullptr;
    if (fontLibrary_) initFonts = reinterpret_cast<int (*)()>(dlsym(fontLibrary_, "FcInit"));
    try {
        thread_ = std::thread([this, initFonts] { run(initFonts); });
    } catch (...) {
        // No thread to be had: the toolkit does it all itself, as it would.
    }
}

StartUpWarmUp::~StartUpWarmUp() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    madeChanged_.notify_all();
    finish();
    if (fontLibrary_) dlclose(fontLibrary_);
}

void StartUpWarmUp::finish() {
    if (thread_.joinable()) thread_.join();
}

void StartUpWarmUp::applicationMade() {
    {
        std::lock_guard lock(mutex_);
        made_ = true;
    }
    madeChanged_.notify_all();
}

void StartUpWarmUp::run(int (*initFonts)()) {
    if (initFonts) initFonts();
    std::unique_lock lock(mutex_);
    madeChanged_.wait(lock, [this] { return made_ || cancelled_; });
    if (cancelled_) return;
    lock.unlock();
    QImageReader::supportedImageFormats();
}

} // namespace cm
