#pragma once
// A grid of readouts: a name for each row, a head for each column and a text
// in each cell, painted in one widget. New values repaint only their cells and
// lay nothing out again, unless a value no longer fits its column. Screen
// readers see it as a table (study/accessibility).

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace cm {

class ReadoutTable : public QWidget {
    Q_OBJECT
  public:
    ReadoutTable(QStringList rows, QStringList columns, QWidget* parent = nullptr);

    void setCell(int row, int column, const QString& text);
    // Each row's unit, painted in a column of their own after the values
    // under `head`; not a value column, so a reader hears it with the value.
    void setUnits(const QString& head, const QStringList& units);
    const QString& unitsHead() const { return unitsHead_; }
    QString unit(int row) const { return units_.value(row); }
    const QString& cell(int row, int column) const { return cells_[index(row, column)]; }

    // What the values belong to (the moment they were taken at), for readers.
    void setCaption(QWidget* caption) { caption_ = caption; }
    QWidget* caption() const { return caption_; }

    int rowCount() const { return int(rows_.size()); }
    int columnCount() const { return int(columns_.size()); }
    const QString& rowName(int row) const { return rows_[row]; }
    const QString& columnName(int column) const { return columns_[column]; }

    // Where each part is painted, in the widget's coordinates.
    QRect cellRect(int row, int column) const { return gridRect(row + 1, column); }
    QRect columnHeadRect(int column) const { return gridRect(0, column); }
    QRect rowNameRect(int row) const;
    QRect unitRect(int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int index(int row, int column) const { return row * columnCount() + column; }
    int rowHeight() const { return fontMetrics().height() + 6; }
    // Grid row 0 holds the column heads; the value columns share what the
    // names leave.
    QRect gridRect(int gridRow, int column) const;

    QStringList rows_;
    QStringList columns_;
    QString unitsHead_;
    QStringList units_;
    int unitWidth_ = 0;
    std::vector<QString> cells_;
    QPointer<QWidget> caption_;
    int nameWidth_ = 0;
    int columnWidth_ = 0;
};

} // namespace cm
