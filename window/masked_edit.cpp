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

namespace cm {

namespace {
std::u32string ToU32(const QString& s) {
    const QList<uint> ucs4 = s.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}
QString FromU32(const std::u32string& s) {
    return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

MaskedEdit::MaskedEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(MaskedCells::kCells);
    setAcceptDrops(true);
    showCells();
}

void MaskedEdit::setLayoutText(const QString& text) {
    cells_ = MaskedCells(ToU32(text));
    showCells();
    setCursorPosition(0);
}

QString MaskedEdit::programText() const {
    return FromU32(MaskedFieldText(cells_));
}

void MaskedEdit::takeCaretFromWidget() {
    if (hasSelectedText()) {
        cells_.select(selectionStart(), static_cast<int>(selectedText().size()));
    } else {
        cells_.setCaret(cursorPosition());
    }
}

void MaskedEdit::showCells() {
    const QString shown = FromU32(cells_.display());
    if (text() != shown) setText(shown);
    if (cells_.selectionLength() > 0) {
        setSelection(cells_.selectionStart(), cells_.selectionLength());
    } else {
        setCursorPosition(cells_.caret());
    }
}

void MaskedEdit::typeText(const QString& text) {
    takeCaretFromWidget();
    for (char32_t ch : ToU32(text)) {
        if (!cells_.type(ch)) QApplication::beep();
    }
    showCells();
}

void MaskedEdit::pasteText(const QString& text) {
    if (isReadOnly()) return;
    takeCaretFromWidget();
    cells_.paste(ToU32(text));
    showCells();
}

void MaskedEdit::cutSelection() {
    if (!hasSelectedText()) return;
    copy();
    takeCaretFromWidget();
    cells_.del();
    showCells();
}

void MaskedEdit::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Paste) {
        pasteText(QApplication::clipboard()->text());
        return;
    }
    if (event == QKeySequence::Cut) {
        cutSelection();
        return;
    }
    if (event == QKeySequence::Undo || event == QKeySequence::Redo ||
        event == QKeySequence::DeleteEndOfWord || event == QKeySequence::DeleteStartOfWord ||
        event == QKeySequence::DeleteEndOfLine) {
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        takeCaretFromWidget();
        cells_.backspace();
        showCells();
        return;
    case Qt::Key_Delete:
        takeCaretFromWidget();
        cells_.del();
        showCells();
        return;
    default:
        break;
    }
    const QString text = event->text();
    const bool printable =
        !text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (printable) {
        typeText(text);
        return;
    }
    // Navigation, selection, copy, focus keys: the line edit's own handling,
    // none of which changes the text.
    QLineEdit::keyPressEvent(event);
}

void MaskedEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) typeText(event->commitString());
    event->accept();
}

void MaskedEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        const QClipboard* clip = QApplication::clipboard();
        if (clip->supportsSelection()) {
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
    QMenu menu(this);
    QAction* cut = menu.addAction(QStringLiteral("Вырезать"), this, [this] { cutSelection(); });
    cut->setEnabled(hasSelectedText());
    QAction* copyAction = menu.addAction(QStringLiteral("Копировать"), this, [this] { copy(); });
    copyAction->setEnabled(hasSelectedText());
    menu.addAction(QStringLiteral("Вставить"), this,
                   [this] { pasteText(QApplication::clipboard()->text()); })
        ->setEnabled(!QApplication::clipboard()->text().isEmpty());
    QAction* del = menu.addAction(QStringLiteral("Удалить"), this, [this] {
        takeCaretFromWidget();
        cells_.del();
        showCells();
    });
    del->setEnabled(hasSelectedText());
    menu.addSeparator();
    menu.addAction(QStringLiteral("Выделить всё"), this, [this] { selectAll(); });
    menu.exec(event->globalPos());
}

} // namespace cm
