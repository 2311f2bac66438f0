#pragma once
// The interface's words for the values the readouts list, shared by the
// check of a solution and the answer key: the vector as the analysis window
// names its row, the column, the unit.

#include "model/quantity_units.h"
#include "model/solution_check.h"

#include <QString>
#include <QStringList>

class QListWidget;
class QWidget;

namespace cm {

// The vector's name as the analysis window's row has it, untranslated (the
// row's key), and as shown.
const char* VectorSourceName(CheckedVector vector);
QString VectorName(CheckedVector vector);
QString ComponentName(CheckedComponent component);
QString UnitText(QuantityUnit unit);
// "Абсолютная скорость, x (м/с)".
QString ValueName(const CheckableValue& value);

// A list of every checkable value with a box to tick, for choosing the values
// a variant asks for: those of `keys` ticked, or, when null, the velocities'
// and accelerations' moduli, what a task usually asks for.
QListWidget* NewAskedValuesList(const QStringList* keys, QWidget* parent);
// The keys of the values ticked, in the list's order.
QStringList AskedKeys(const QListWidget& list);

} // namespace cm
