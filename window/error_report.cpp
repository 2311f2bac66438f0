#include "window/error_report.h"

#include "window/app_title.h"

#include <QMessageBox>
#include <QWidget>

namespace cm {

ErrorReport::ErrorReport(QString title, QWidget* parentWindow)
    : title_(std::move(title)), parentWindow_(parentWindow) {}

ErrorReport::StepScope::StepScope(ErrorReport& report, Step step)
    : report_(report), step_(step), previous_(report.active_),
      exceptionsAtEntry_(std::uncaught_exceptions()) {
    report_.active_ = step_;
}

ErrorReport::StepScope::~StepScope() {
    // While unwinding, the step stays marked so the dispatcher can tell which
    // step failed.
    if (std::uncaught_exceptions() > exceptionsAtEntry_) return;
    report_.active_ = previous_;
    report_.succeeded(step_);
}

void ErrorReport::dispatch(const std::function<void()>& handler) {
    std::optional<Failure> failure;
    const Step outer = active_;
    try {
        handler();
    } catch (const std::exception& e) {
        failure = Failure{active_, e.what()};
    } catch (...) {
        failure = Failure{active_, "Unknown error"};
    }
    // A handler that got through clears what it reported before, so the same
    // failure of a later action is shown again.
    if (!failure && outer == Step::Other) succeeded(Step::Other);
    active_ = outer;
    // Shown outside the catch: the box runs a nested event loop, and no
    // exception object should stay alive across it.
    if (failure) failed(failure->step, std::move(failure->message));
}

std::optional<std::string>& ErrorReport::reportedFor(Step step) {
    return reported_[static_cast<int>(step)];
}

void ErrorReport::reportActionFailure(std::string message) {
    reportedFor(Step::Other).reset();
    failed(Step::Other, std::move(message));
}

void ErrorReport::succeeded(Step step) {
    reportedFor(step).reset();
    if (pending_ && pending_->step == step) pending_.reset();
}

void ErrorReport::failed(Step step, std::string message) {
    if (reportedFor(step) == message) return;
    if (open_) {
        pending_ = Failure{step, std::move(message)};
        return;
    }
    show(Failure{step, std::move(message)});
}

void ErrorReport::show(const Failure& first) {
    std::optional<Failure> next = first;
    while (next) {
        const Failure failure = *next;
        next.reset();
        reportedFor(failure.step) = failure.message;
        const QString text = QString::fromStdString(WithReportFullStop(failure.message));
        open_ = true;
        ++shown_;
        emit reportOpened(text);
        if (presenter_) {
            presenter_(title_, text);
        } else {
            QMessageBox box(QMessageBox::Critical, title_, text, QMessageBox::Ok, parentWindow_);
            box.exec();
        }
        open_ = false;
        // A failure that came in while the box was open and whose step has not
        // gone through since is shown now, unless it is the one just closed.
        if (pending_) {
            if (reportedFor(pending_->step) != pending_->message) next = pending_;
            pending_.reset();
        }
    }
}

} // namespace cm
