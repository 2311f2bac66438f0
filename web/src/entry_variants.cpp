// "Файл → Открыть вариант… / Сохранить вариант… / Сбросить к исходным" and
// "Поделиться ссылкой": the fifteen texts replaced all at once by a variant
// that reads, by the shared reader, or nothing changed and the fault
// reported in the window's words; the variant written by the shared writer,
// as a file or a link.

#include "entry.h"
#include "variant_link.h"

#include <emscripten/emscripten.h>

#include "model/variant_format.h"
#include "model/variant_wording.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using cm::page::ThePage;

// The variant's parts that live beside the fields, and the texts to reset to.
struct Held {
    std::string title, note;
    std::optional<cm::VariantCheck> check;
    std::optional<cm::VariantTexts> start;
};
Held held;

// The page's translation of a text, from its script (texts.mjs); the Russian
// source until the script hands one in.
EM_JS(char*, cm_translate_text, (const char* context, const char* source), {
    const c = UTF8ToString(context);
    const s = UTF8ToString(source);
    const t = Module.cmTranslate ? String(Module.cmTranslate(c, s)) : s;
    const size = lengthBytesUTF8(t) + 1;
    const p = _malloc(size);
    stringToUTF8(t, p, size);
    return p;
});

std::string Say(const cm::VariantWords& words) {
    return cm::SayVariantWords(words, [](std::string_view context, std::string_view source) {
        const std::string c(context), s(source);
        char* t = cm_translate_text(c.c_str(), s.c_str());
        std::string out = t ? t : s;
        free(t);
        return out;
    });
}

cm::VariantWords Words(const char* context, const char* source,
                       std::vector<cm::VariantWords> args) {
    return cm::VariantWords{source, false, std::move(args), context};
}

void Report(const std::string& text) {
    if (ThePage()) ThePage()->core().reports().actionFailed(text);
}

cm::VariantTexts Current() {
    cm::VariantTexts v;
    for (const cm::FieldInfo& f : cm::kFieldTable)
        v.text(f.id) = ThePage()->readText(f.id);
    v.title = held.title;
    v.note = held.note;
    v.check = held.check;
    return v;
}

// All fifteen in one call: no slot of the clock runs between two of them.
void Apply(const cm::VariantTexts& v) {
    cm::PageProgram& page = *ThePage();
    for (const cm::FieldInfo& f : cm::kFieldTable) {
        const std::string& text = v.text(f.id);
        if (cm::MaskedBox* box = page.box(f.id)) {
            *box = cm::MaskedBox(cm::page::FromUtf8(text.c_str()));
            page.boxChanged(f.id);
        } else {
            page.setPlainText(f.id, text);
        }
    }
    held.title = v.title;
    held.note = v.note;
    held.check = v.check;
}

// A variant that asks for a check opens paused at its moment, as the window
// opens it: the new texts read first, then the run laid to the moment.
// Returns 1 moved, 0 no check asked, -1 the moment is out of range, -2 it
// did not read (both reported).
int GoToCheck() {
    if (!held.check) return 0;
    cm::PageProgram& page = *ThePage();
    cm::ProgramCore& core = page.core();
    core.setRunning(false);
    page.timerSlot();
    // Through the page's own "go to a moment", so the record, the labels and
    // the picture follow as they do after the "Время" menu's.
    const auto moved = page.goToMoment(held.check->moment);
    const int result = moved == cm::PageProgram::MomentMove::Moved        ? 1
                       : moved == cm::PageProgram::MomentMove::OutOfRange ? -1
                                                                          : -2;
    if (result == -1)
        Report(Say(Words("cm::InstantTools",
                         "Момент времени должен быть конечным неотрицательным числом секунд: «%1»",
                         {cm::VerbatimWords(held.check->moment)})));
    return result;
}

std::string Opened() {
    return std::string(held.check ? "check" : "plain");
}

} // namespace

using cm::page::Answer;
using cm::page::Dispatch;

extern "C" {

// The fields' texts as they are now are the ones "Сбросить к исходным" brings back.
EMSCRIPTEN_KEEPALIVE void cm_variant_remember_start() {
    if (ThePage()) Dispatch([] { held.start = Current(); });
}

// Opens `length` bytes of a file of `size` bytes named `name` (only the first
// kMaxVariantFileBytes + 1 need be given). Returns 1 when it opened.
EMSCRIPTEN_KEEPALIVE int cm_variant_open_file(const char* bytes, int length, double size,
                                              const char* name) {
    if (!ThePage()) return 0;
    int opened = 0;
    Dispatch([&] {
        cm::VariantTexts read;
        cm::VariantReadFault why;
        std::optional<cm::VariantWords> fault;
        if (size > static_cast<double>(cm::kMaxVariantFileBytes))
            fault = cm::VariantFileTooLargeWords(static_cast<std::int64_t>(size));
        else if (!cm::ReadVariantJson(std::string_view(bytes, static_cast<std::size_t>(length)),
                                      read, why))
            fault = cm::VariantFaultWords(why);
        if (fault) {
            Report(Say(Words("cm::VariantActions", "Вариант не открыт: файл «%1» — %2",
                             {cm::VerbatimWords(name), *fault})));
            return;
        }
        Apply(read);
        opened = 1;
    });
    return opened;
}

// A file the browser could not read, for the reason it gave.
EMSCRIPTEN_KEEPALIVE void cm_variant_unreadable(const char* name, const char* reason) {
    if (ThePage())
        Dispatch([&] {
            Report(Say(Words("cm::VariantActions", "Вариант не открыт: файл «%1» — %2",
                             {cm::VerbatimWords(name), cm::VariantFileUnreadableWords(reason)})));
        });
}

// Opens the variant a link's fragment (without '#') carries. Returns 1 when
// it opened.
EMSCRIPTEN_KEEPALIVE int cm_variant_open_link(const char* fragment) {
    if (!ThePage()) return 0;
    int opened = 0;
    Dispatch([&] {
        cm::VariantTexts read;
        cm::VariantWords fault;
        if (!cm::page::ReadVariantLink(fragment, read, fault)) {
            Report(Say(Words("cm::Page", "Вариант из ссылки не открыт: %1", {fault})));
            return;
        }
        Apply(read);
        opened = 1;
    });
    return opened;
}

// After a variant opened: lays the run to its check's moment (see GoToCheck).
EMSCRIPTEN_KEEPALIVE int cm_variant_go_to_check() {
    int result = -2;
    if (ThePage()) Dispatch([&] { result = GoToCheck(); });
    return result;
}

// 0: the title, 1: the note, 2: the check's moment, 3: the keys it asks for,
// one a line, 4: "check" when a check is asked, else "plain".
EMSCRIPTEN_KEEPALIVE const char* cm_variant_part(int which) {
    switch (which) {
    case 0:
        return Answer(held.title);
    case 1:
        return Answer(held.note);
    case 2:
        return Answer(held.check ? held.check->moment : "");
    case 3: {
        std::string keys;
        if (held.check)
            for (const std::string& k : held.check->values)
                keys += (keys.empty() ? "" : "\n") + k;
        return Answer(keys);
    }
    default:
        return Answer(Opened());
    }
}

// The file's bytes for the fields as they stand with this title and note,
// which become the variant's; empty, reported, when it would not fit.
EMSCRIPTEN_KEEPALIVE const char* cm_variant_save(const char* title, const char* note,
                                                 const char* name) {
    std::string bytes;
    if (ThePage())
        Dispatch([&] {
            cm::VariantTexts v = Current();
            v.title = title;
            v.note = note;
            std::string written = cm::WriteVariantJson(v);
            if (static_cast<std::int64_t>(written.size()) > cm::kMaxVariantFileBytes) {
                Report(Say(Words("cm::VariantActions", "Вариант не сохранён: файл «%1» — %2",
                                 {cm::VerbatimWords(name), cm::VariantTooLargeToSaveWords()})));
                return;
            }
            held.title = v.title;
            held.note = v.note;
            bytes = std::move(written);
        });
    return Answer(std::move(bytes));
}

// The fragment (without '#') carrying the fields as they stand, with the
// title and note; empty, reported, when it would be too long.
EMSCRIPTEN_KEEPALIVE const char* cm_variant_link() {
    std::string fragment;
    if (ThePage())
        Dispatch([&] {
            cm::VariantWords fault;
            fragment = cm::page::VariantLinkFragment(Current(), fault);
            if (fragment.empty())
                Report(Say(Words("cm::Page", "Ссылка не создана: %1", {fault})));
        });
    return Answer(std::move(fragment));
}

// The texts the page started with; the title, note and check are cleared.
EMSCRIPTEN_KEEPALIVE void cm_variant_reset() {
    if (ThePage() && held.start)
        Dispatch([] {
            Apply(*held.start);
            held.title.clear();
            held.note.clear();
            held.check.reset();
        });
}

} // extern "C"
