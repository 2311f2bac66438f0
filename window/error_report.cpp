#include "window/error_report.h"

#include "window/app_title.h"
#include "window/field_mark.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>

namespace cm {

namespace {
QString ReportText(const std::string& message) {
    return QString::fromStdString(WithReportFullStop(message));
}
} // namespace

ErrorReport::ErrorReport(QString title, QWidget* parentWindow)
    : title_(std::move(title)), parentWindow_(parentWindow) {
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

ErrorReport::~ErrorReport() = default;

ErrorReport::StepScope::StepScope(ErrorReport& report, Step step)
    : report_(report), step_(step), previous_(report.active_), previousField_(report.activeField_),
      exceptionsAtEntry_(std::uncaught_exceptions()) {
    report_.active_ = step_;
    report_.activeField_ = nullptr;
}

ErrorReport::StepScope::~StepScope() {
    // While unwinding, the step and its field stay marked so the dispatcher
    // can tell what failed.
    if (std::uncaught_exceptions() > exceptionsAtEntry_) return;
    report_.active_ = previous_;
    report_.activeField_ = previousField_;
    if (field_) report_.fieldRead(field_);
    report_.succeeded(step_);
}

void ErrorReport::StepScope::setField(QWidget* field) {
    if (field_) report_.fieldRead(field_);
    field_ = field;
    report_.activeField_ = field;
}

void ErrorReport::dispatch(const std::function<void()>& handler) {
    std::optional<Failure> failure;
    const Step outer = active_;
    QWidget* const outerField = activeField_;
    try {
        handler();
    } catch (const std::exception& e) {
        failure = Failure{active_, activeField_, ReportText(e.what())};
    } catch (...) {
        failure = Failure{active_, activeField_, ReportText("Unknown error")};
    }
    // A handler that got through clears what it reported before, so the same
    // failure of a later action is shown again.
    if (!failure && outer == Step::Other) succeeded(Step::Other);
    active_ = outer;
    activeField_ = outerField;
    // Shown outside the catch: the box runs a nested event loop, and no
    // exception object should stay alive across it.
    if (failure) failed(std::move(*failure));
}

std::optional<ErrorReport::Reported>& ErrorReport::reportedFor(Step step) {
    return reported_[static_cast<int>(step)];
}

bool ErrorReport::alreadyReported(const Failure& failure) {
    const std::optional<Reported>& r = reportedFor(failure.step);
    if (!r) return false;
    return failure.field ? r->field == failure.field : r->text == failure.text;
}

void ErrorReport::reportActionFailure(std::string message) {
    reportedFor(Step::Other).reset();
    failed(Failure{Step::Other, nullptr, ReportText(message)});
}

void ErrorReport::succeeded(Step step) {
    reportedFor(step).reset();
    if (pending_ && pending_->step == step) pending_.reset();
}

void ErrorReport::fieldRead(QWidget* field) {
    // Runs for every field of every frame: nothing to do unless one is marked.
    if (marked_.empty()) return;
    const auto it = std::find(marked_.begin(), marked_.end(), field);
    if (it == marked_.end()) return;
    marked_.erase(it);
    UnmarkField(field);
}

void ErrorReport::failed(Failure failure) {
    if (failure.field) {
        MarkField(failure.field, failure.text);
        if (std::find(marked_.begin(), marked_.end(), failure.field) == marked_.end())
            marked_.emplace_back(failure.field);
    }
    if (alreadyReported(failure)) return;
    if (open_ || typing()) {
        pending_ = std::move(failure);
        return;
    }
    show(failure);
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
    if (open_ || !pending_ || typing()) return;
    const Failure failure = std::move(*pending_);
    pending_.reset();
    if (!alreadyReported(failure)) show(failure);
}

void ErrorReport::show(const Failure& first) {
    std::optional<Failure> next = first;
    while (next) {
        const Failure failure = std::move(*next);
        next.reset();
        reportedFor(failure.step) = Reported{failure.field, failure.text};
        open_ = true;
        ++shown_;
        emit reportOpened(failure.text);
        if (presenter_) {
            presenter_(title_, failure.text);
        } else {
            // Isolated left to right, so that no text quoted in it turns the
            // message around; plain text, so that none is taken for markup.
            QMessageBox box(QMessageBox::Critical, title_,
                            QChar(0x2066) + failure.text + QChar(0x2069), QMessageBox::Ok,
                            parentWindow_);
            box.setTextFormat(Qt::PlainText);
            box.exec();
        }
        open_ = false;
        // A failure that came in while the box was open and whose step has not
        // gone through since is shown now, unless it is the one just closed or
        // the user has gone back to typing.
        if (pending_ && !typing()) {
            if (!alreadyReported(*pending_)) next = std::move(pending_);
            pending_.reset();
        }
    }
}

} // namespace cm
