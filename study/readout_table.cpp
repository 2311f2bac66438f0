/*
 * Keeps the texts of a table and paints them straight from a computed geometry, with no child
 * widgets. Cells, heads and units all take their place from gridRect, so painting, partial updates
 * and outside callers of the rectangles agree. Column width is shared by all value columns and
 * only grows, which keeps the table from jumping as values change length.
 */
#include "study/readout_table.h"

#include "study/accessibility.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace cm {

// cells_ is sized from the members, since the parameters have been moved from; rows_ and columns_
// must therefore stay declared before it.
ReadoutTable::ReadoutTable(QStringList rows, QStringList columns, QWidget* parent)
    : QWidget(parent), rows_(std::move(rows)), columns_(std::move(columns)),
      cells_(std::size_t(rows_.size() * columns_.size())) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    for (const QString& name : std::as_const(rows_))
        nameWidth_ = std::max(nameWidth_, fontMetrics().horizontalAdvance(name));
    columnWidth_ = fontMetrics().horizontalAdvance(QStringLiteral("-0000,00")) + 24;
}

void ReadoutTable::setCell(int row, int column, const QString& text) {
    QString& cell = cells_[index(row, column)];
    if (cell == text) return;
    cell = text;
    // Only a listening screen reader is told, so the readouts cost nothing more
    // without one.
    if (QAccessible::isActive()) NotifyReadoutChanged(this, row, column);
    // A text 70 pixels wide needs 94: if columns are 80 wide, all of them widen to 94 and move,
    // hence the full repaint.
    const int w = fontMetrics().horizontalAdvance(text) + 24;
    if (w > columnWidth_) {
        columnWidth_ = w;
        updateGeometry();
        update();
        return;
    }
    // Only what changed: the names and the heads stay as painted.
    update(cellRect(row, column));
}

void ReadoutTable::setUnits(const QString& head, const QStringList& units) {
    unitsHead_ = head;
    units_ = units;
    unitWidth_ = 0;
    // The head is measured along with the units. Of the 16 extra pixels, unitRect leaves 12 as the
    // gap after the values.
    for (const QString& u : units_ + QStringList{unitsHead_})
        unitWidth_ = std::max(unitWidth_, fontMetrics().horizontalAdvance(u) + 16);
    updateGeometry();
    update();
}

QSize ReadoutTable::sizeHint() const {
    return {nameWidth_ + 16 + columnCount() * columnWidth_ + unitWidth_,
            rowHeight() * (rowCount() + 1)};
}

// Row -1 is allowed and gives the place of the units' head, level with the column heads. QRect's
// right() is the last pixel inside, hence the + 1.
QRect ReadoutTable::unitRect(int row) const {
    const QRect last = gridRect(row + 1, columnCount() - 1);
    return QRect(last.right() + 1 + 12, last.top(), unitWidth_ - 12, rowHeight());
}

QRect ReadoutTable::rowNameRect(int row) const {
    return QRect(0, (row + 1) * rowHeight(), nameWidth_, rowHeight());
}

// Spare width is split evenly, but a column never gets narrower than columnWidth_. With width 400,
// names 84, units 40 and 3 columns, (400 - 84 - 16 - 40) / 3 = 86; if columnWidth_ is 80, cw is 86
// and column 1 starts at 186. The max with 1 avoids dividing by zero without columns.
QRect ReadoutTable::gridRect(int gridRow, int column) const {
    const int cw = std::max(columnWidth_,
                            (width() - nameWidth_ - 16 - unitWidth_) / std::max(1, columnCount()));
    return QRect(nameWidth_ + 16 + column * cw, gridRow * rowHeight(), cw, rowHeight());
}

void ReadoutTable::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setPen(palette().windowText().color());
    const QRect dirty = event->rect();
    for (int c = 0; c < columnCount(); ++c)
        if (columnHeadRect(c).intersects(dirty))
            p.drawText(columnHeadRect(c), Qt::AlignRight | Qt::AlignVCenter, columns_[c]);
    for (int r = 0; r < rowCount(); ++r) {
        if (rowNameRect(r).intersects(dirty))
            p.drawText(rowNameRect(r), Qt::AlignLeft | Qt::AlignVCenter, rows_[r]);
        for (int c = 0; c < columnCount(); ++c)
            if (cellRect(r, c).intersects(dirty))
                p.drawText(cellRect(r, c), Qt::AlignRight | Qt::AlignVCenter, cell(r, c));
        // A row beyond the end of units_ gets an empty text from unit(), so a short list is
        // allowed.
        if (!units_.isEmpty() && unitRect(r).intersects(dirty))
            p.drawText(unitRect(r), Qt::AlignLeft | Qt::AlignVCenter, unit(r));
    }
    if (!unitsHead_.isEmpty()) {
        const QRect head = unitRect(-1);
        if (head.intersects(dirty)) p.drawText(head, Qt::AlignLeft | Qt::AlignVCenter, unitsHead_);
    }
}

} // namespace cm
