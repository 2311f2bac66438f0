#pragma once
// The report of a relative law that does not read, in the interface's
// language. The model words its reports in Russian, as the core and the
// browser edition show them; here each Russian sentence is the source of a
// translated text, filled from the error's facts, so the English lives in the
// translations with every other text and, with no translation loaded, the
// report is the model's own sentence, letter for letter.

#include "model/formula.h"

#include <QString>

namespace cm {

QString FormulaReport(const FormulaError& error);

} // namespace cm
