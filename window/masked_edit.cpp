#include "window/masked_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>

namespace cm {

namespace {

// Enough to step back through any edit a user remembers making.
constexpr std::size_t kHistoryLength = 100;

std::u32string ToU32(const QString& s) {
    const QList<uint> ucs4 = s.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}
QString FromU32(const std::u32string& s) {
    return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size()));
}

bool SameCells(const MaskedCells& a, const MaskedCells& b) {
    for (int i = 0; i < MaskedCells::kCells; ++i)
        if (a.cell(i) != b.cell(i)) return false;
    return true;
}

// The keys the line edit may still handle itself: they move the caret or the
// selection, copy, or end the edit; none of them touches the text.
bool LeavesTextAlone(const QKeyEvent* event) {
    using K = QKeySequence;
    static constexpr K::StandardKey kKeys[] = {
        K::MoveToNextChar,
        K::MoveToPreviousChar,
        K::MoveToNextWord,
        K::MoveToPreviousWord,
        K::MoveToStartOfLine,
        K::MoveToEndOfLine,
        K::MoveToStartOfBlock,
        K::MoveToEndOfBlock,
        K::MoveToStartOfDocument,
        K::MoveToEndOfDocument,
        K::SelectNextChar,
        K::SelectPreviousChar,
        K::SelectNextWord,
        K::SelectPreviousWord,
        K::SelectStartOfLine,
        K::SelectEndOfLine,
        K::SelectStartOfBlock,
        K::SelectEndOfBlock,
        K::SelectStartOfDocument,
        K::SelectEndOfDocument,
        K::SelectAll,
        K::Deselect,
        K::Copy,
    };
    for (const K::StandardKey key : kKeys)
        if (event->matches(key)) return true;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

bool HasCommandModifier(const QKeyEvent* event) {
    return (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

} // namespace

MaskedEdit::MaskedEdit(QWidget* parent) : QLineEdit(parent) {
    // No maximum length: the cells hold the length, and an outside insertion
    // must arrive whole to be taken in at the place it was made.
    setAcceptDrops(true);
    // Dragging text out would have the line edit remove it itself; the
    // selection is moved by the mouse instead, as with dragging off.
    setDragEnabled(false);
    setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
    connect(this, &QLineEdit::textChanged, this, &MaskedEdit::takeOutsideText);
    showCells();
}

void MaskedEdit::setLayoutText(const QString& text) {
    cells_ = MaskedCells(ToU32(text));
    undo_.clear();
    redo_.clear();
    showCells();
    setCursorPosition(0);
}

QString MaskedEdit::programText() const {
    return FromU32(MaskedFieldText(cells_));
}

void MaskedEdit::takeCaretFromWidget() {
    if (hasSelectedText()) {
        cells_.select(selectionStart(), selectionLength());
    } else {
        cells_.setCaret(cursorPosition());
    }
}

void MaskedEdit::showCells() {
    const QScopedValueRollback showing(showing_, true);
    const QString shown = FromU32(cells_.display());
    if (text() != shown) setText(shown);
    if (cells_.selectionLength() > 0) {
        setSelection(cells_.selectionStart(), cells_.selectionLength());
    } else {
        setCursorPosition(cells_.caret());
    }
    emit cellsShown();
}

template <class Change> void MaskedEdit::commit(Change&& change) {
    const MaskedCells before = cells_;
    change(cells_);
    if (!SameCells(before, cells_)) {
        undo_.push_back(before);
        if (undo_.size() > kHistoryLength) undo_.erase(undo_.begin());
        redo_.clear();
    }
    showCells();
}

template <class Change> void MaskedEdit::edit(Change&& change) {
    if (isReadOnly()) return;
    takeCaretFromWidget();
    commit(std::forward<Change>(change));
}

// Only the line edit's own setters get here (the accessibility interface, a
// direct call of clear(), insert() or the like); all we see is the text
// before and after. The span between the common start and the common end is
// taken as replaced by what now stands there: removed cells are blanked and
// inserted characters are pasted from that place, as the keys would do.
void MaskedEdit::takeOutsideText(const QString& text) {
    if (showing_) return;
    const std::u32string before = cells_.display();
    const std::u32string after = ToU32(text);
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const auto removed = static_cast<int>(before.size() - head - tail);
    const std::u32string inserted = after.substr(head, after.size() - head - tail);
    commit([&](MaskedCells& cells) {
        cells.select(static_cast<int>(head), removed);
        if (!inserted.empty()) {
            cells.paste(inserted);
        } else if (removed > 0) {
            cells.del();
        }
    });
}

void MaskedEdit::typeText(const QString& text) {
    edit([&](MaskedCells& cells) {
        for (const char32_t ch : ToU32(text))
            if (!cells.type(ch)) QApplication::beep();
    });
}

void MaskedEdit::pasteText(const QString& text) {
    edit([&](MaskedCells& cells) { cells.paste(ToU32(text)); });
}

void MaskedEdit::cutSelection() {
    if (!hasSelectedText() || isReadOnly()) return;
    copy();
    edit([](MaskedCells& cells) { cells.del(); });
}

// The two cells make one word, so the word deletes blank from the caret to
// the start or to the end, or the selection when there is one.
void MaskedEdit::blankToStart() {
    edit([](MaskedCells& cells) {
        if (cells.selectionLength() == 0) cells.select(0, cells.caret());
        if (cells.selectionLength() > 0) cells.del();
    });
}

void MaskedEdit::blankToEnd() {
    edit([](MaskedCells& cells) {
        if (cells.selectionLength() == 0)
            cells.select(cells.caret(), MaskedCells::kCells - cells.caret());
        if (cells.selectionLength() > 0) cells.del();
    });
}

void MaskedEdit::undoCells() {
    if (undo_.empty() || isReadOnly()) return;
    redo_.push_back(cells_);
    cells_ = undo_.back();
    undo_.pop_back();
    showCells();
}

void MaskedEdit::redoCells() {
    if (redo_.empty() || isReadOnly()) return;
    undo_.push_back(cells_);
    cells_ = redo_.back();
    redo_.pop_back();
    showCells();
}

void MaskedEdit::keyPressEvent(QKeyEvent* event) {
    using K = QKeySequence;
    const bool ctrlY = event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier;
    if (event->matches(K::Undo)) {
        undoCells();
    } else if (event->matches(K::Redo) || ctrlY) {
        redoCells();
    } else if (event->matches(K::Paste)) {
        pasteText(QApplication::clipboard()->text());
    } else if (event->matches(K::Cut)) {
        cutSelection();
    } else if (event->matches(K::DeleteCompleteLine)) {
        edit([](MaskedCells& cells) {
            cells.select(0, MaskedCells::kCells);
            cells.del();
        });
    } else if (event->matches(K::DeleteStartOfWord)) {
        blankToStart();
    } else if (event->matches(K::DeleteEndOfWord) || event->matches(K::DeleteEndOfLine)) {
        blankToEnd();
    } else if (event->matches(K::Delete) ||
               (event->key() == Qt::Key_Delete && !HasCommandModifier(event))) {
        edit([](MaskedCells& cells) { cells.del(); });
    } else if (event->matches(K::Backspace) ||
               (event->key() == Qt::Key_Backspace && !HasCommandModifier(event))) {
        edit([](MaskedCells& cells) { cells.backspace(); });
    } else if (LeavesTextAlone(event)) {
        QLineEdit::keyPressEvent(event);
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
               !HasCommandModifier(event)) {
        typeText(event->text());
    } else {
        // Any other binding of the line edit (Insert, the emacs-style keys, ...)
        // would edit the text behind the cells' back: refused, and left to the
        // window's shortcuts.
        event->ignore();
    }
}

void MaskedEdit::inputMethodEvent(QInputMethodEvent* event) {
    // A preedit string is never shown: the box shows its cells and nothing
    // else. What the input method commits is typed like keys, over the text it
    // says it replaces.
    const QString committed = event->commitString();
    const int from = event->replacementStart();
    const int length = event->replacementLength();
    if (!committed.isEmpty() || length > 0) {
        edit([&](MaskedCells& cells) {
            if (length > 0 && cells.selectionLength() == 0)
                cells.select(cells.caret() + from, length);
            if (committed.isEmpty()) {
                if (cells.selectionLength() > 0) cells.del();
                return;
            }
            for (const char32_t ch : ToU32(committed))
                if (!cells.type(ch)) QApplication::beep();
        });
    }
    event->accept();
}

QVariant MaskedEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImMaximumTextLength) return MaskedCells::kCells;
    return QLineEdit::inputMethodQuery(query);
}

void MaskedEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        const QClipboard* clip = QApplication::clipboard();
        if (clip->supportsSelection() && !isReadOnly()) {
            deselect();
            setCursorPosition(cursorPositionAt(event->position().toPoint()));
            pasteText(clip->text(QClipboard::Selection));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void MaskedEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText() && !isReadOnly()) event->acceptProposedAction();
}

void MaskedEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasText() && !isReadOnly()) event->acceptProposedAction();
}

void MaskedEdit::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasText() || isReadOnly()) return;
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    pasteText(event->mimeData()->text());
    event->acceptProposedAction();
}

void MaskedEdit::contextMenuEvent(QContextMenuEvent* event) {
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    QMenu menu(this);
    menu.addAction(tr("Отменить"), this, [this] { undoCells(); })
        ->setEnabled(editable && !undo_.empty());
    menu.addAction(tr("Повторить"), this, [this] { redoCells(); })
        ->setEnabled(editable && !redo_.empty());
    menu.addSeparator();
    menu.addAction(tr("Вырезать"), this, [this] { cutSelection(); })
        ->setEnabled(editable && selected);
    menu.addAction(tr("Копировать"), this, [this] { copy(); })->setEnabled(selected);
    menu.addAction(tr("Вставить"), this, [this] { pasteText(QApplication::clipboard()->text()); })
        ->setEnabled(editable && !QApplication::clipboard()->text().isEmpty());
    menu.addAction(tr("Удалить"), this, [this] { edit([](MaskedCells& cells) { cells.del(); }); })
        ->setEnabled(editable && selected);
    menu.addSeparator();
    menu.addAction(tr("Выделить всё"), this, [this] { selectAll(); });
    menu.exec(event->globalPos());
}

} // namespace cm
