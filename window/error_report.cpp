#include "window/error_report.h"

#include "window/field_mark.h"
#include "window/formula_report.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

namespace cm {

ErrorReport::ErrorReport(QString title, QWidget* parentWindow, FailureReports* reports)
    : title_(std::move(title)), parentWindow_(parentWindow) {
    if (!reports) {
        ownReports_ = std::make_unique<FailureReports>();
        reports = ownReports_.get();
    }
    reports_ = reports;
    reports_->setFace(this);
    typingQuiet_.setSingleShot(true);
    // A coarse timer may fire 5 % early, before the typing has paused 1.5 s.
    typingQuiet_.setTimerType(Qt::PreciseTimer);
    typingQuiet_.setInterval(kTypingQuietMs);
    connect(&typingQuiet_, &QTimer::timeout, this, &ErrorReport::showWaiting);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        connect(app, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { focusMoved(now); });
        focusMoved(QApplication::focusWidget());
    }
}

ErrorReport::~ErrorReport() {
    reports_->setFace(nullptr);
}

ErrorReport::StepScope::StepScope(ErrorReport& report, Step step)
    : report_(report), scope_(*report.reports_, step) {}

ErrorReport::StepScope::~StepScope() = default;

void ErrorReport::StepScope::setField(QWidget* field) {
    scope_.setField(field ? report_.keyOf(field) : kNoField);
}

void ErrorReport::setFieldWidget(FieldKey key, QWidget* widget) {
    for (auto& [k, w] : widgets_)
        if (k == key) {
            w = widget;
            return;
        }
    widgets_.emplace_back(key, widget);
}

FieldKey ErrorReport::keyOf(QWidget* widget) {
    for (const auto& [k, w] : widgets_)
        if (w == widget) return k;
    // A box of the window's own beyond the table of fields.
    FieldKey next = kFieldIdCount;
    for (const auto& entry : widgets_)
        next = std::max(next, entry.first + 1);
    widgets_.emplace_back(next, widget);
    return next;
}

QWidget* ErrorReport::widgetOf(FieldKey key) const {
    for (const auto& [k, w] : widgets_)
        if (k == key) return w;
    return nullptr;
}

void ErrorReport::dispatch(const std::function<void()>& handler) {
    reports_->dispatch([&handler] {
        // The law's report, worded by the model in Russian, goes on in the
        // interface's language: the box and the field's mark show this one.
        try {
            handler();
        } catch (const FormulaError& e) {
            throw std::runtime_error(FormulaReport(e).toStdString());
        }
    });
}

void ErrorReport::reportActionFailure(std::string message) {
    reports_->actionFailed(message);
}

bool ErrorReport::holdsReports() const {
    return typing();
}

void ErrorReport::present(const Failure& failure) {
    const QString text = QString::fromStdString(failure.message);
    emit reportOpened(text);
    if (presenter_) {
        presenter_(title_, text);
    } else {
        // Isolated left to right, so that no text quoted in it turns the
        // message around; plain text, so that none is taken for markup.
        QMessageBox box(QMessageBox::Critical, title_, QChar(0x2066) + text + QChar(0x2069),
                        QMessageBox::Ok, parentWindow_);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

void ErrorReport::markField(FieldKey field, const std::string& message) {
    if (QWidget* w = widgetOf(field)) MarkField(w, QString::fromStdString(message));
}

void ErrorReport::unmarkField(FieldKey field) {
    if (QWidget* w = widgetOf(field)) UnmarkField(w);
}

bool ErrorReport::typing() const {
    return typingIn_ && typingQuiet_.isActive();
}

void ErrorReport::focusMoved(QWidget* now) {
    const bool wasTyping = typing();
    disconnect(typingEdits_);
    typingQuiet_.stop();
    typingIn_ = qobject_cast<QLineEdit*>(now);
    // Any change of the text while the field has the keyboard is the user's:
    // keys, paste, drop, an input method, an assistive tool.
    if (typingIn_)
        typingEdits_ =
            connect(typingIn_, &QLineEdit::textChanged, &typingQuiet_, qOverload<>(&QTimer::start));
    // Not from inside the focus change: the box would take the keyboard while
    // the toolkit is still handing it over.
    if (wasTyping) QMetaObject::invokeMethod(this, &ErrorReport::showWaiting, Qt::QueuedConnection);
}

void ErrorReport::showWaiting() {
    reports_->showWaiting();
}

} // namespace cm
