#pragma once
// The report of a relative law that does not read, in the window's language:
// the model's rule (model/formula_report.h) worded through the window's
// installed translations.

#include "model/formula.h"

#include <QString>

namespace cm {

QString FormulaReport(const FormulaError& error);

} // namespace cm
