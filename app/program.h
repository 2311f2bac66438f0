#pragma once
// Start-up and shut-down of the program, shared by the executable and by the
// measuring build of it.

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <functional>
#include <optional>

namespace cm {

class TForm1;

// What the command line asks for. It is read before anything needs a
// display, so --help and --version also answer on a console without one.
struct CommandLine {
    // Set when the process ends here: 0 after --help or --version, 2 after an
    // argument that cannot be used (the message has gone to `err`).
    std::optional<int> exitCode;
    // The one positional argument the command line may carry: a variant file
    // to open once the window is up, as the system's bytes (a name made on
    // another system need not be in the locale's encoding, and is used as
    // given).
    QByteArray file;
};

// Reads the program's own options (-h/--help, -v/--version) and lets the
// toolkit's (-platform NAME, -display NAME, -style NAME, -reverse and the
// like) through to it. Help and version go to `out`, complaints to `err`.
CommandLine ReadCommandLine(int argc, char** argv, std::FILE* out = stdout,
                            std::FILE* err = stderr);

// Checks the floating-point environment, makes the application object, reads
// the locale's separator, creates and shows the main window and runs the event
// loop until it is closed. `instrument`, when given, is called once the window
// exists and before it is shown; `variantFile`, when given, is opened as the
// event loop starts. Returns the process's exit code.
int RunProgram(int argc, char** argv, const std::function<void(TForm1&)>& instrument = {},
               const QByteArray& variantFile = {});

} // namespace cm
