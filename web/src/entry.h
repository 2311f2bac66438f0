#pragma once
// What every file of the page's C calls shares: the one program object, the
// text a call hands back, and the last guard around a handler.

#include "page_program.h"

#include "model/utf8.h"

#include <exception>
#include <string>

namespace cm::page {

using cm::FromUtf8;

// The program the page started (null before cm_start).
PageProgram* ThePage();

// The text a call hands back to the script; valid until the next such call.
const char* Answer(std::string text);

// What the last call that failed threw; the script asks with cm_last_error.
void NoteError(std::string text);

// Runs a handler so that nothing it throws reaches the browser's event loop.
template <class F> void Dispatch(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        NoteError(e.what());
    } catch (...) {
        NoteError("Unknown error");
    }
}

} // namespace cm::page
