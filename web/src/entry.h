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

// The text of `source` in `context` in the page's language (the catalogue
// the script handed over), or `source` itself.
std::string Translate(const char* context, const char* source);

// What a handler threw, as its report says it in the page's language.
std::string Worded(const std::exception& e);

// Runs a handler so that nothing it throws reaches the browser's event loop.
template <class F> void Dispatch(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        NoteError(Worded(e));
    } catch (...) {
        NoteError("Unknown error");
    }
}

} // namespace cm::page
