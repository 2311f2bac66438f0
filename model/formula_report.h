#pragma once
// The report of a relative law that does not read, in the interface's
// language. The reader words its reports in Russian; here each Russian
// sentence is the source of a translated text (context "FormulaReport"),
// filled from the error's facts, so the English lives in the translations
// with every other text and, with no translation, the report is the reader's
// own sentence, letter for letter. Both faces word the report by this rule,
// each through its own catalogue.

#include "model/formula.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace cm {

// The text of `source` (UTF-8) in `context` in the interface's language, or
// `source` itself when there is none.
using TranslateText = std::function<std::string(const char* context, const char* source)>;

// `text` with each place %1 ... %9 filled by the value of that number, in one
// pass, so a value that holds "%1" stays as it is; a place without a value
// stays as written.
std::string FillPlaces(std::string_view text, std::initializer_list<std::string_view> values);

std::string FormulaReportText(const FormulaError& error, const TranslateText& translate);

} // namespace cm
