#pragma once
// A two-cell digit field: a thin QLineEdit over MaskedCells. The cells are the
// field's only state; the line edit shows them and never edits its own text.
// Every way in (keys, input methods, paste, middle-click, drop, the context
// menu) is an edit of the cells; a key that would edit the text in any other
// way is refused. Whatever still sets the line edit's text from outside (the
// accessibility interface, a direct call of one of its slots) is taken in
// through the cells at once, so what is shown, the cells and what the program
// reads never differ.

#include "model/masked_cells.h"

#include <QLineEdit>

#include <vector>

namespace cm {

class MaskedEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit MaskedEdit(QWidget* parent = nullptr);

    // Loads a layout text: spaces become blank cells, other characters stay.
    // Starts a new edit history.
    void setLayoutText(const QString& text);
    // The text the program reads from the box.
    QString programText() const;
    const MaskedCells& cells() const { return cells_; }

  signals:
    // The cells were shown anew: the program's text may have changed.
    void cellsShown();

  public:

    // An input method is told the box holds two characters.
    using QLineEdit::inputMethodQuery;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // An edit of the cells at the widget's caret or selection: recorded for
    // undo when it changes a cell, then shown. Refused in a read-only box.
    template <class Change> void edit(Change&& change);
    template <class Change> void commit(Change&& change);
    void takeCaretFromWidget();
    void showCells();
    void takeOutsideText(const QString& text);

    void typeText(const QString& text);
    void pasteText(const QString& text);
    void cutSelection();
    void blankToStart();
    void blankToEnd();
    void undoCells();
    void redoCells();

    MaskedCells cells_;
    std::vector<MaskedCells> undo_;
    std::vector<MaskedCells> redo_;
    bool showing_ = false;
};

} // namespace cm
