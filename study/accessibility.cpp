/*
 * Gives assistive technologies an object tree for widgets that paint their own content. A factory
 * registered at application start makes one interface per known widget, and the readout table's
 * interface hands out small cell interfaces addressed by child index. IndexOf and PlaceAt convert
 * between an index and a place and must stay exact inverses. Cells are made on first request, held
 * by Qt's accessibility cache, and remembered by id in the table's interface, which deletes them
 * when it goes. A changed readout is announced only through a cell that already exists.
 */
#include "study/accessibility.h"

#include "study/readout_table.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>

namespace cm {

namespace {

// Child order, as a reader walks it: the column heads, then each row as its
// name followed by its values.
struct Place {
    // The kind decides which of the two indices below mean anything: a head has only a column, a
    // row name only a row, a value both. The unused one stays -1.
    enum Kind { ColumnHead, RowName, Value } kind;
    int row = -1, column = -1;
};

// Each row takes columns + 1 indices, its name and then its values. With 4 columns, the name of
// row 1 is child 4 + 1 * 5 = 9 and its value in column 2 is 4 + 5 + 1 + 2 = 12. The place is not
// checked, so callers pass only places inside the table.
int IndexOf(const ReadoutTable& t, Place p) {
    const int columns = t.columnCount();
    switch (p.kind) {
    case Place::ColumnHead:
        return p.column;
    case Place::RowName:
        return columns + p.row * (columns + 1);
    case Place::Value:
        return columns + p.row * (columns + 1) + 1 + p.column;
    }
    return -1;
}

// Undoes IndexOf: with 4 columns, index 12 gives row (12 - 4) / 5 = 1 and remainder 3, which is
// the value in column 3 - 1 = 2. Remainder 0 is the row's name. On false, `out` is left untouched.
bool PlaceAt(const ReadoutTable& t, int index, Place* out) {
    const int columns = t.columnCount();
    // Must come first: a negative index would also pass the test below and come out as a column
    // head with a negative column.
    if (index < 0) return false;
    if (index < columns) {
        *out = {Place::ColumnHead, -1, index};
        return true;
    }
    const int row = (index - columns) / (columns + 1);
    const int at = (index - columns) % (columns + 1);
    // The only upper bound. With 4 columns and 2 rows there are 14 children, and index 14 gives
    // row 2, which is refused.
    if (row >= t.rowCount()) return false;
    *out = at == 0 ? Place{Place::RowName, row, -1} : Place{Place::Value, row, at - 1};
    return true;
}

class ReadoutTableInterface;

// One head or value of the table. It holds no text of its own: every question
// reads the widget, so nothing has to be kept up to date.
class ReadoutCellInterface : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    ReadoutCellInterface(ReadoutTable* table, Place place) : table_(table), place_(place) {}

    // An assistive technology may still hold this interface after the widget is destroyed. The
    // guarded pointer is null by then, and the methods that read the table test it first.
    bool isValid() const override { return !table_.isNull(); }
    // A cell has no QObject behind it, so clients reach it only through its parent table and its
    // registered id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QAccessibleInterface* p = parent();
        return p ? p->window() : nullptr;
    }
    // Looked up at each call instead of stored, so the cell never keeps a pointer to an interface
    // that has been deleted.
    QAccessibleInterface* parent() const override {
        return table_ ? QAccessible::queryAccessibleInterface(table_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // Answers two kinds of question, the name and the description; other kinds get an empty
    // string. The name is the bare text, and the description adds the unit.
    QString text(QAccessible::Text t) const override {
        if (!table_) return {};
        if (t == QAccessible::Description) {
            // The value with its unit, and a row's unit, as a reader says them.
            const QString unit = table_->unit(place_.row);
            // A value whose row has no unit fails this test and the next, and so has no
            // description: its name already says everything.
            if (place_.kind == Place::Value && !unit.isEmpty())
                return table_->cell(place_.row, place_.column).trimmed() + QLatin1Char(' ') + unit;
            if (place_.kind == Place::RowName) return unit;
            return {};
        }
        if (t != QAccessible::Name) return {};
        switch (place_.kind) {
        case Place::ColumnHead:
            return table_->columnName(place_.column);
        case Place::RowName:
            return table_->rowName(place_.row);
        case Place::Value:
            // The padding only lines the numbers up on screen.
            return table_->cell(place_.row, place_.column).trimmed();
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    // The table gives its rectangles in its own coordinates, while accessibility clients expect
    // screen coordinates, so the corner is mapped and the size kept.
    QRect rect() const override {
        if (!table_) return {};
        const QRect local = place_.kind == Place::ColumnHead ? table_->columnHeadRect(place_.column)
                            : place_.kind == Place::RowName
                                ? table_->rowNameRect(place_.row)
                                : table_->cellRect(place_.row, place_.column);
        return QRect(table_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override {
        switch (place_.kind) {
        case Place::ColumnHead:
            return QAccessible::ColumnHeader;
        case Place::RowName:
            return QAccessible::RowHeader;
        case Place::Value:
            return QAccessible::Cell;
        }
        return QAccessible::Cell;
    }
    // The cell is reported invisible both when the table is hidden and when it no longer exists.
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        if (!table_ || !table_->isVisible()) s.invisible = true;
        return s;
    }
    // Only values offer the cell interface, where row and column are both real. Heads and row
    // names answer null, so a client never reads their -1 as a position through it.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface && place_.kind == Place::Value)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface, for the values.
    bool isSelected() const override { return false; }
    // These two are defined after ReadoutTableInterface because they call its at(), which needs
    // the complete type.
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override { return place_.column; }
    int rowIndex() const override { return place_.row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

  private:
    QPointer<ReadoutTable> table_;
    Place place_;
};

class ReadoutTableInterface : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit ReadoutTableInterface(ReadoutTable* table)
        : QAccessibleWidget(table, QAccessible::Table) {}
    // The cells are the cache's; they go with the table.
    ~ReadoutTableInterface() override {
        for (QAccessible::Id id : std::as_const(ids_))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Adds the table interface to what the base class offers. The cast matters: with multiple
    // inheritance the table part lies at another address than `this`, and the caller gets only a
    // void pointer.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    int childCount() const override {
        // Must agree with the layout in IndexOf: the heads, then columns + 1 children for each
        // row.
        return grid().columnCount() + grid().rowCount() * (grid().columnCount() + 1);
    }
    QAccessibleInterface* child(int index) const override {
        Place p;
        return PlaceAt(grid(), index, &p) ? at(p) : nullptr;
    }
    // Compares against the cells made so far, so the search creates nothing. An interface this
    // table has not handed out gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = ids_.cbegin(); it != ids_.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
        return -1;
    }
    // Takes screen coordinates, as rect() gives them. Heads are tried first, then each row's name
    // before its values; a point in a gap between them gives null.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = grid().mapFromGlobal(QPoint(x, y));
        for (int c = 0; c < grid().columnCount(); ++c)
            if (grid().columnHeadRect(c).contains(local)) return at({Place::ColumnHead, -1, c});
        for (int r = 0; r < grid().rowCount(); ++r) {
            if (grid().rowNameRect(r).contains(local)) return at({Place::RowName, r, -1});
            for (int c = 0; c < grid().columnCount(); ++c)
                if (grid().cellRect(r, c).contains(local)) return at({Place::Value, r, c});
        }
        return nullptr;
    }

    // An interface already made for a value, or null.
    QAccessibleInterface* existing(int row, int column) const {
        // A lookup that never inserts, unlike at(), so a changed value does not bring a cell into
        // being.
        const auto it = ids_.constFind(IndexOf(grid(), {Place::Value, row, column}));
        return it == ids_.cend() ? nullptr : QAccessible::accessibleInterface(it.value());
    }
    // Returns the one cell for a place, making it on the first request. Later requests find the
    // same id, so a client sees a stable object. The place must lie inside the table.
    QAccessibleInterface* at(Place p) const {
        const int index = IndexOf(grid(), p);
        auto it = ids_.constFind(index);
        // Registering hands the new interface to Qt's cache, which owns it from then on; only its
        // id is kept here, for lookup and for the destructor.
        if (it == ids_.cend())
            it = ids_.insert(index, QAccessible::registerAccessibleInterface(
                                        new ReadoutCellInterface(&grid(), p)));
        return QAccessible::accessibleInterface(it.value());
    }

    // QAccessibleTableInterface: a fixed grid that nothing selects.
    QAccessibleInterface* caption() const override {
        QWidget* c = grid().caption();
        return c ? QAccessible::queryAccessibleInterface(c) : nullptr;
    }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        // at() does not check its place, and a wrong column would alias another child: with 4
        // columns, row 0 and column 4 give index 9, the name of row 1.
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
        return at({Place::Value, row, column});
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override {
        return column >= 0 && column < columnCount() ? grid().columnName(column) : QString();
    }
    QString rowDescription(int row) const override {
        return row >= 0 && row < rowCount() ? grid().rowName(row) : QString();
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return grid().columnCount(); }
    int rowCount() const override { return grid().rowCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

  private:
    // The cast holds because the constructor accepts nothing but a ReadoutTable.
    ReadoutTable& grid() const { return *static_cast<ReadoutTable*>(widget()); }

    // Mutable because the const queries of the accessibility API fill it on demand.
    mutable QHash<int, QAccessible::Id> ids_; // by child index
};

QList<QAccessibleInterface*> ReadoutCellInterface::columnHeaderCells() const {
    // The cast gives null when the table is gone or its interface is of another class; the list is
    // then empty.
    auto* t = dynamic_cast<ReadoutTableInterface*>(parent());
    if (!t) return {};
    return {t->at({Place::ColumnHead, -1, place_.column})};
}

QList<QAccessibleInterface*> ReadoutCellInterface::rowHeaderCells() const {
    auto* t = dynamic_cast<ReadoutTableInterface*>(parent());
    if (!t) return {};
    return {t->at({Place::RowName, place_.row, -1})};
}

// Qt calls this with an object's class name and, if it gets null, goes on to its base classes and
// other factories. The keys must be the full names with namespace, and each static_cast relies on
// its key.
QAccessibleInterface* Factory(const QString& key, QObject* object) {
    if (key == QLatin1String("cm::ReadoutTable"))
        return new ReadoutTableInterface(static_cast<ReadoutTable*>(object));
    // Painted plots: a chart is what a reader should announce.
    if (key == QLatin1String("cm::TimePlot"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
    // A top-level QWidget is otherwise announced as a bare panel.
    if (key == QLatin1String("cm::AnalysisWindow"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

void InstallFactory() {
    QAccessible::installFactory(Factory);
}

} // namespace

// Installed as the application object is made, before any window exists. This
// file is linked wherever a ReadoutTable is, since the table calls
// NotifyReadoutChanged.
Q_COREAPP_STARTUP_FUNCTION(InstallFactory)

void NotifyReadoutChanged(ReadoutTable* table, int row, int column) {
    // Tested first so that, with no assistive technology running, a changed readout costs one call
    // and creates no interface.
    if (!QAccessible::isActive()) return;
    auto* t = dynamic_cast<ReadoutTableInterface*>(QAccessible::queryAccessibleInterface(table));
    if (!t) return;
    // A value's text is its accessible name, so a new number is announced as a change of name. A
    // cell never asked for has no listener to tell.
    if (QAccessibleInterface* cell = t->existing(row, column)) {
        QAccessibleEvent event(cell, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace cm
