/*
 * Turns the enums of the solution check into the words the interface shows, and builds and reads
 * the tick list of values a variant can ask for. The tables are indexed by enum value, so their
 * order must follow the enums. Each list item carries its value's key beside the visible name, and
 * the reader returns those keys, so the choice does not depend on the language.
 */
#include "study/teaching_texts.h"

#include <QCoreApplication>
#include <QListWidget>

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

// The axis letters are not marked for translation; translate() gives a text back unchanged when it
// finds no entry.
const char* const kComponentNames[kCheckedComponentCount] = {
    "x", "y", "z", QT_TRANSLATE_NOOP("cm::AnalysisWindow", "модуль")};

// One entry per QuantityUnit value, in the enum's order; a new unit needs its text at the same
// position.
const char* const kUnits[] = {
    QT_TRANSLATE_NOOP("cm::Units", "м"),
    QT_TRANSLATE_NOOP("cm::Units", "м/с"),
    QT_TRANSLATE_NOOP("cm::Units", "м/с²"),
    QT_TRANSLATE_NOOP("cm::Units", "с"),
};

} // namespace

const char* VectorSourceName(CheckedVector vector) {
    return kVectorNames[static_cast<int>(vector)];
}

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

// A null pointer and an empty list differ: null ticks the default choice, an empty list ticks
// nothing.
QListWidget* NewAskedValuesList(const QStringList* keys, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setAccessibleName(QCoreApplication::translate("cm::Units", "Спрашиваемые значения"));
    for (const CheckableValue& v : CheckableValues()) {
        const QString key = QString::fromStdString(v.key);
        // Passing the list to the constructor appends the item and gives the list ownership of it.
        auto* item = new QListWidgetItem(ValueName(v), list);
        item->setData(Qt::UserRole, key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // With null keys the modulus of the absolute velocity is ticked, but not its x component,
        // nor the position's modulus.
        const bool ticked = keys ? keys->contains(key)
                                 : v.component == CheckedComponent::Modulus &&
                                       v.vector != CheckedVector::Position;
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    // Room for about eight lines of text, however large the font.
    list->setMinimumHeight(list->fontMetrics().height() * 8);
    return list;
}

QStringList AskedKeys(const QListWidget& list) {
    QStringList keys;
    // Only fully checked items count, and walking by row keeps the list's order.
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->checkState() == Qt::Checked)
            keys << list.item(i)->data(Qt::UserRole).toString();
    return keys;
}

} // namespace cm
