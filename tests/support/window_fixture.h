#pragma once
// The window as the suites start it, written once: a suite derives from
// WindowSuite, calls startWindow() where it used to build the window by hand,
// and reaches the window, its tools and its reports by the same names.

#include "study/study_tools.h"
#include "tests/support/recording_gl.h"
#include "window/form1.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace cm::test {

// How far the window is brought before the suite goes on.
enum class Show {
    No,      // built only
    Exposed, // shown, and the window system has exposed it
    Drawn,   // ... and a frame has been presented
    // ... with the whole window on the screen and its scene exposed first, so
    // the screen's pixels can be read.
    ForPixels,
};

struct WindowStart {
    bool recordingGl = false; // draws into `gl` instead of OpenGL
    bool tools = false;       // the teaching tools and their menus, as the program has them
    bool keepReports = false; // the error report's texts go to `reports`; no box opens
    Show show = Show::No;
};

class WindowSuite : public QObject {
    Q_OBJECT

  protected:
    // The suites name them as their own.
    using Show = test::Show;
    using WindowStart = test::WindowStart;

    // A new window in place of the one before (which is closed first, so what
    // it remembers on closing is there for the new one). `reports` is kept:
    // a suite that starts the window twice sees the reports of both.
    void startWindow(WindowStart start = {});
    // Shows the window built by startWindow(); a wait that runs out fails the
    // test there.
    void showWindow(Show show = Show::Exposed);

    std::unique_ptr<TForm1> form;
    StudyTools* tools = nullptr; // the window's, when asked for
    RecordingGl* gl = nullptr;   // the window's, when asked for
    QStringList reports;
};

} // namespace cm::test
