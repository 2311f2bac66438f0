#pragma once
// Work of the start-up that the toolkit would do on the way to the first
// frame, done on a thread of its own while the main thread builds the window.
//
// - The font configuration: the first font the window asks for has the
//   toolkit read the system's font configuration and its caches. The library
//   reads it once per process for everyone, and two threads that start it
//   together each get a whole one, so it can be read ahead of the toolkit.
// - The image plugins: the first image the window reads from a file (the
//   menu bar's own, the window icon) has every image plugin loaded and asked
//   whether the file is theirs. The toolkit loads plugins from any thread and
//   hands their objects to the main thread.
// Whatever the thread has not finished when the main thread gets there, the
// main thread does or waits for, as it would have without the thread.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace cm {

class StartUpWarmUp {
  public:
    // Starts the thread on the font configuration, where the toolkit's font
    // library is loaded.
    StartUpWarmUp();
    // Waits for the thread to end; without applicationMade() the plugins are
    // left to the toolkit.
    ~StartUpWarmUp();
    StartUpWarmUp(const StartUpWarmUp&) = delete;
    StartUpWarmUp& operator=(const StartUpWarmUp&) = delete;

    // The application object exists: the image plugins may be loaded.
    void applicationMade();
    // Waits for the thread to end; to be called while the application object
    // still exists.
    void finish();

  private:
    void run(int (*initFonts)());

    std::mutex mutex_;
    std::condition_variable madeChanged_;
    bool made_ = false;
    bool cancelled_ = false;
    void* fontLibrary_ = nullptr;
    std::thread thread_;
};

} // namespace cm
