/*
 * Lends Qt's translator to the model's report builder as a callback.
 */
#include "window/formula_report.h"

#include "model/formula_report.h"

#include <QCoreApplication>

namespace cm {

QString FormulaReport(const FormulaError& error) {
    return QString::fromStdString(
        FormulaReportText(error, [](const char* context, const char* source) {
            // Without a matching translation, the source text comes back unchanged.
            return QCoreApplication::translate(context, source).toStdString();
        }));
}

} // namespace cm
