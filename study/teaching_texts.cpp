#include "study/teaching_texts.h"

#include <QCoreApplication>

namespace cm {

namespace {

// The analysis window's own row and column names, in the readouts' order.
const char* const kVectorNames[kCheckedVectorCount] = {
    QT_TRANSLATE_NOOP("cm::AnalysisWindow", "Положение точки"),
    QT_TRANSLATE_NOOP("cm::AnalysisWindow", "Относительная скорость"),
    QT_TRANSLATE_NOOP("cm::AnalysisWindow", "Переносная скорость"),
    QT_TRANSLATE_NOOP("cm::AnalysisWindow", "Абсолютная скорость"),
    QT_TRANSLATE_NOOP("cm::AnalysisWindow", "Относительное касательное ускорение"),
    QT_TRANSLATE_NOOP("cm::AnalysisWindow", "Относительное нормальное ускорение"),
    QT_TRANSLATE_NOOP("cm::AnalysisWindow", "Переносное ускорение"),
    QT_TRANSLATE_NOOP("cm::AnalysisWindow", "Кориолисово ускорение"),
    QT_TRANSLATE_NOOP("cm::AnalysisWindow", "Абсолютное ускорение"),
};

const char* const kComponentNames[kCheckedComponentCount] = {
    "x", "y", "z", QT_TRANSLATE_NOOP("cm::AnalysisWindow", "модуль")};

const char* const kUnits[] = {
    QT_TRANSLATE_NOOP("cm::Units", "м"),
    QT_TRANSLATE_NOOP("cm::Units", "м/с"),
    QT_TRANSLATE_NOOP("cm::Units", "м/с²"),
};

} // namespace

QString VectorName(CheckedVector vector) {
    return QCoreApplication::translate("cm::AnalysisWindow",
                                       kVectorNames[static_cast<int>(vector)]);
}

QString ComponentName(CheckedComponent component) {
    return QCoreApplication::translate("cm::AnalysisWindow",
                                       kComponentNames[static_cast<int>(component)]);
}

QString UnitText(QuantityUnit unit) {
    return QCoreApplication::translate("cm::Units", kUnits[static_cast<int>(unit)]);
}

QString ValueName(const CheckableValue& value) {
    return QStringLiteral("%1, %2 (%3)")
        .arg(VectorName(value.vector), ComponentName(value.component), UnitText(value.unit));
}

} // namespace cm
