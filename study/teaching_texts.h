#pragma once
// The interface's words for the values the readouts list, shared by the
// check of a solution and the answer key: the vector as the analysis window
// names its row, the column, the unit.

#include "model/quantity_units.h"
#include "model/solution_check.h"

#include <QString>

namespace cm {

QString VectorName(CheckedVector vector);
QString ComponentName(CheckedComponent component);
QString UnitText(QuantityUnit unit);
// "Абсолютная скорость, x (м/с)".
QString ValueName(const CheckableValue& value);

} // namespace cm
