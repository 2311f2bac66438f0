#pragma once
// Start-up and shut-down of the program, shared by the executable and by the
// measuring build of it.

#include <functional>

namespace cm {

class TForm1;

// Checks the floating-point environment, makes the application object, reads
// the locale's separator, creates and shows the main window and runs the event
// loop until it is closed. `instrument`, when given, is called once the window
// exists and before it is shown. Returns the process's exit code.
int RunProgram(int argc, char** argv, const std::function<void(TForm1&)>& instrument = {});

} // namespace cm
