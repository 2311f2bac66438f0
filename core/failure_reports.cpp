#include "core/failure_reports.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace cm {

std::string WithReportFullStop(std::string_view message) {
    std::string text(message);
    // UTF-8 lead and continuation bytes are all above '.', so the last byte
    // decides for any last character.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

FailureReports::StepScope::StepScope(FailureReports& reports, Step step)
    : reports_(reports), step_(step), previous_(reports.active_),
      previousField_(reports.activeField_), exceptionsAtEntry_(std::uncaught_exceptions()) {
    reports_.active_ = step_;
    reports_.activeField_ = kNoField;
}

FailureReports::StepScope::~StepScope() {
    // While unwinding, the step and its field stay marked so the dispatcher
    // can tell what failed.
    if (std::uncaught_exceptions() > exceptionsAtEntry_) return;
    reports_.active_ = previous_;
    reports_.activeField_ = previousField_;
    if (field_ != kNoField) reports_.fieldRead(field_);
    reports_.succeeded(step_);
}

void FailureReports::StepScope::setField(FieldKey field) {
    if (field_ != kNoField) reports_.fieldRead(field_);
    field_ = field;
    reports_.activeField_ = field;
}

void FailureReports::dispatch(const std::function<void()>& handler) {
    std::optional<Failure> failure;
    const Step outer = active_;
    const FieldKey outerField = activeField_;
    try {
        handler();
    } catch (const std::exception& e) {
        failure = Failure{active_, activeField_, WithReportFullStop(worded(e))};
    } catch (...) {
        failure = Failure{active_, activeField_, WithReportFullStop("Unknown error")};
    }
    if (!failure && outer == Step::Other) succeeded(Step::Other);
    active_ = outer;
    activeField_ = outerField;
    // Shown outside the catch: a face's report may run a nested event loop,
    // and no exception object should stay alive across it.
    if (failure) failed(std::move(*failure));
}

std::string FailureReports::worded(const std::exception& e) const {
    try {
        if (wording_) return wording_(e);
    } catch (...) {
        // The reader's own words, then.
    }
    return e.what();
}

bool FailureReports::alreadyReported(const Failure& failure) const {
    const std::optional<Reported>& r = reported_[static_cast<std::size_t>(failure.step)];
    if (!r) return false;
    return failure.field != kNoField ? r->field == failure.field : r->message == failure.message;
}

bool FailureReports::isMarked(FieldKey field) const {
    return std::find(marked_.begin(), marked_.end(), field) != marked_.end();
}

void FailureReports::failed(Failure failure) {
    if (failure.field != kNoField) {
        if (!isMarked(failure.field)) marked_.push_back(failure.field);
        // A new message on a marked field replaces the old one.
        if (face_) face_->markField(failure.field, failure.message);
    }
    if (alreadyReported(failure)) return;
    if (open_ || holds()) {
        pending_ = std::move(failure);
        return;
    }
    show(std::move(failure));
}

void FailureReports::succeeded(Step step) {
    reported_[static_cast<std::size_t>(step)].reset();
    if (pending_ && pending_->step == step) pending_.reset();
}

void FailureReports::fieldRead(FieldKey field) {
    // Runs for every field of every frame: nothing to do unless one is marked.
    if (marked_.empty()) return;
    const auto it = std::find(marked_.begin(), marked_.end(), field);
    if (it == marked_.end()) return;
    marked_.erase(it);
    if (face_) face_->unmarkField(field);
}

void FailureReports::actionFailed(std::string_view message) {
    reported_[static_cast<std::size_t>(Step::Other)].reset();
    failed(Failure{Step::Other, kNoField, WithReportFullStop(message)});
}

void FailureReports::showWaiting() {
    if (open_ || !pending_ || holds()) return;
    Failure failure = std::move(*pending_);
    pending_.reset();
    if (!alreadyReported(failure)) show(std::move(failure));
}

void FailureReports::show(Failure first) {
    std::optional<Failure> next = std::move(first);
    while (next) {
        const Failure failure = std::move(*next);
        next.reset();
        reported_[static_cast<std::size_t>(failure.step)] = Reported{failure.field, failure.message};
        open_ = true;
        ++shown_;
        if (face_) face_->present(failure);
        open_ = false;
        // A failure that came in while the report was open and whose step has
        // not gone through since is shown now, unless it is the one just
        // closed or the user has gone back to typing.
        if (pending_ && !holds()) {
            if (!alreadyReported(*pending_)) next = std::move(pending_);
            pending_.reset();
        }
    }
}

} // namespace cm
