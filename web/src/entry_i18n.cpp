// The page's language on the C++ side: the catalogue of the language the
// page shows (handed over by the script from the texts generated out of
// translations/*.ts), and the wording of reports through it by the model's
// own rules, as the window words them through its installed catalogue.

#include "entry.h"

#include "model/formula.h"
#include "model/formula_report.h"

#include <emscripten/emscripten.h>

#include <string>
#include <unordered_map>

namespace {

// context, U+0004, source -> text; empty for the texts' own language.
std::unordered_map<std::string, std::string> catalogue;

std::string Key(const char* context, const char* source) {
    std::string key(context);
    key += '\x04';
    key += source;
    return key;
}

} // namespace

namespace cm::page {

std::string Translate(const char* context, const char* source) {
    const auto it = catalogue.find(Key(context, source));
    return it == catalogue.end() ? std::string(source) : it->second;
}

std::string Worded(const std::exception& e) {
    if (const auto* law = dynamic_cast<const FormulaError*>(&e))
        return FormulaReportText(*law, Translate);
    return e.what();
}

} // namespace cm::page

extern "C" {

// The catalogue is replaced whole when the language changes: cleared, then
// each text added. From then on the program's reports are worded in it.
EMSCRIPTEN_KEEPALIVE void cm_texts_clear() {
    catalogue.clear();
    if (cm::PageProgram* p = cm::page::ThePage())
        p->core().reports().setWording([](const std::exception& e) { return cm::page::Worded(e); });
}

EMSCRIPTEN_KEEPALIVE void cm_texts_add(const char* context, const char* source, const char* text) {
    cm::page::Dispatch([&] {
        if (*text) catalogue[Key(context, source)] = text;
    });
}

// The report the page gives a relative law that does not read, in its
// language and with the report's full stop, or an empty text when the law
// reads (for the page checks).
EMSCRIPTEN_KEEPALIVE const char* cm_law_report(const char* law) {
    std::string report;
    cm::page::Dispatch([&] {
        const cm::PageProgram* p = cm::page::ThePage();
        try {
            cm::Formula::Parse(law, p ? p->separator() : std::string(","));
        } catch (const cm::FormulaError& e) {
            report = cm::WithReportFullStop(cm::page::Worded(e));
        }
    });
    return cm::page::Answer(report);
}

} // extern "C"
