/*
 * Covers a widget with a red frame and swaps its tooltip and accessible description for a message
 * until unmarked. The frame is a direct child found by object name and keeps the field's earlier
 * texts, so no separate list of marks exists. Repeated marking reuses that child; unmarking
 * restores the texts and deletes it.
 */
#include "window/field_mark.h"

#include <QEvent>
#include <QPainter>
#include <QString>
#include <QWidget>

namespace cm {

namespace {

const QColor kMarkRed(208, 0, 0);
constexpr int kMarkWidth = 2;

// Drawn over the field as a child of it, so it follows the field wherever the
// layout puts it and whatever style draws the field; it lets the mouse through.
class MarkFrame : public QWidget {
  public:
    MarkFrame(QWidget* field, QString savedToolTip, QString savedDescription)
        : QWidget(field), savedToolTip_(std::move(savedToolTip)),
          savedDescription_(std::move(savedDescription)) {
        setObjectName(QStringLiteral("FieldMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(field->rect());
        field->installEventFilter(this);
        show();
    }
    const QString& message() const { return message_; }
    void setMessage(const QString& message) { message_ = message; }
    const QString& savedToolTip() const { return savedToolTip_; }
    const QString& savedDescription() const { return savedDescription_; }

  protected:
    // A child does not resize with its parent, so the frame copies each new size; returning false
    // lets the field still handle the event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(kMarkRed);
        const int w = width(), h = height(), k = kMarkWidth;
        p.drawRect(0, 0, w, k);
        p.drawRect(0, h - k, w, k);
        // The sides leave out the corners: in a field 20 high they run 16 pixels down from y = 2.
        p.drawRect(0, k, k, h - 2 * k);
        p.drawRect(w - k, k, k, h - 2 * k);
    }

  private:
    QString savedToolTip_;
    QString savedDescription_;
    QString message_;
};

MarkFrame* MarkOf(const QWidget* field) {
    // Only a MarkFrame carries this name.
    return static_cast<MarkFrame*>(
        field->findChild<QWidget*>(QStringLiteral("FieldMark"), Qt::FindDirectChildrenOnly));
}

} // namespace

void MarkField(QWidget* field, const QString& message) {
    MarkFrame* mark = MarkOf(field);
    // The texts are saved only on creation; saving them on a later call would keep an error
    // message as the original.
    if (!mark) mark = new MarkFrame(field, field->toolTip(), field->accessibleDescription());
    if (mark->message() == message) return;
    mark->setMessage(message);
    field->setToolTip(message);
    field->setAccessibleDescription(message);
}

void UnmarkField(QWidget* field) {
    MarkFrame* mark = MarkOf(field);
    if (!mark) return;
    field->setToolTip(mark->savedToolTip());
    field->setAccessibleDescription(mark->savedDescription());
    // Deleted at once: after a deferred delete, MarkOf could still find the frame and MarkField
    // would reuse it.
    delete mark;
}

bool IsFieldMarked(const QWidget* field) {
    return MarkOf(field) != nullptr;
}

} // namespace cm
