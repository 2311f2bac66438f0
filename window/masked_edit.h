#pragma once
// A two-cell digit field: a thin QLineEdit over MaskedCells. Every way text
// can get in (typing, input methods, paste, middle-click, drop) goes through
// the cells, so the box never holds what the cells would not.

#include "model/masked_cells.h"

#include <QLineEdit>

namespace cm {

class MaskedEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit MaskedEdit(QWidget* parent = nullptr);

    // Loads a layout text: spaces become blank cells, other characters stay.
    void setLayoutText(const QString& text);
    // The text the program reads from the box.
    QString programText() const;
    const MaskedCells& cells() const { return cells_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void takeCaretFromWidget();
    void showCells();
    void typeText(const QString& text);
    void pasteText(const QString& text);
    void cutSelection();

    MaskedCells cells_;
};

} // namespace cm
