#pragma once
// Work of the start-up that the toolkit and the GL driver would do on the way
// to the first frame, done on a thread of its own while the main thread
// connects to the window system and builds the window.
//
// - The font configuration: the first font the window asks for has the
//   toolkit read the system's font configuration and its caches. The library
//   reads it once per process for everyone, and two threads that start it
//   together each get a whole one, so it can be read ahead of the toolkit.
// - The GL driver: the first GL context has the system's GL library load
//   its driver for the screen, the largest library of the process and a
//   good part of the start-up. The thread opens a connection of its own to
//   the same display and has the GL library set itself up there, which loads
//   the same driver, the one the display calls for; the window's context then
//   finds it loaded. The connection is closed once the first frame is shown.
// - The image plugins: the first image the window reads from a file (the
//   menu bar's own, the window icon) has every image plugin loaded and asked
//   whether the file is theirs. The toolkit loads plugins from any thread and
//   hands their objects to the main thread.
// Whatever the thread has not finished when the main thread gets there, the
// main thread does or waits for, as it would have without the thread.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace cm {

class StartUpWarmUp {
  public:
    // Starts the thread on the font configuration, where the toolkit's font
    // library is loaded.
    StartUpWarmUp();
    ~StartUpWarmUp() { finish(); }
    StartUpWarmUp(const StartUpWarmUp&) = delete;
    StartUpWarmUp& operator=(const StartUpWarmUp&) = delete;

    // The application object exists: the GL driver and the image plugins
    // may be loaded.
    void applicationMade();
    // The first frame is on screen: the thread's own connection is closed.
    void firstFramePresented();
    // Stops the thread where it is and waits for it; to be called while the
    // application object still exists.
    void finish();

  private:
    enum class Stage { Started, Made, Presented, Finished };
    void run(int (*initFonts)());
    void advance(Stage stage);
    // Waits for `stage` or a later one; false when that is Finished.
    bool waitFor(Stage stage);

    std::mutex mutex_;
    std::condition_variable changed_;
    Stage stage_ = Stage::Started;
    // The X display the toolkit uses, when it draws through X.
    std::string display_;
    std::thread thread_;
};

} // namespace cm
