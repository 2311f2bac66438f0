#pragma once
// Work of the start-up that the GL library and the toolkit would do on the
// way to the first frame, done on a thread of its own while the main thread
// builds the window.
//
// - The GL library's set-up for the toolkit's X display: the first GL call
//   for a display has the library load its driver for the screen (the
//   largest library of the process) and set the screen up. The thread makes
//   that call on the toolkit's own display connection, so the set-up is made
//   once, for the connection the window draws on; the main thread's first GL
//   call waits for it to be over (the library would otherwise set the
//   display up a second time, in parallel, and throw one away).
// - The image plugins: the first image the window reads from a file (the
//   menu bar's own, the window icon) has every image plugin loaded and asked
//   whether the file is theirs. The toolkit loads plugins from any thread and
//   hands their objects to the main thread.
//
// The thread starts once the application object exists, not before: until
// then the toolkit loads its platform plugins, and the driver loading on the
// thread meanwhile would hold up every one of them (the dynamic loader loads
// one library at a time). The font configuration is left to the toolkit:
// read on the thread while the toolkit connected to the display, it made the
// connection about 3 ms slower, and with it the start of the GL set-up.
// Whatever the thread has not begun when the main thread gets there, the
// main thread does itself, as it would have without the thread.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace cm {

class StartUpWarmUp {
  public:
    // To be made once the application object exists, and ended (finish or
    // the destructor) while it still does: the thread uses its display.
    StartUpWarmUp();
    ~StartUpWarmUp() { finish(); }
    StartUpWarmUp(const StartUpWarmUp&) = delete;
    StartUpWarmUp& operator=(const StartUpWarmUp&) = delete;

    // To be called by the main thread right before its first GL call:
    // returns once the thread has set the display up, or at once, leaving
    // the set-up to the caller, when the thread has not begun it.
    void beforeFirstGlCall();
    // Waits for the thread to be done.
    void finish();

  private:
    enum class Gl { NotBegun, LeftToMainThread, Begun, Done };
    void run(void* display);

    std::mutex mutex_;
    std::condition_variable changed_;
    Gl gl_ = Gl::NotBegun;
    std::thread thread_;
};

} // namespace cm
