#pragma once
// The failures of the program's steps, and which of them a face shows.
//
// Frames fail every 25 ms while a field is unreadable, and a modal report
// keeps dispatching ticks, so a report per failure would pile up without end
// and the user could never reach the field. Hence: at most one report is open,
// and a failure already reported is not shown again until its step has once
// gone through. A failure is known by its step and the field that failed, not
// by its message: typing on into a bad field changes the message with every
// key and is still the one error, while another field failing with the same
// text is a new one. A failure outside any field (a typed moment, say) is
// known by its message.
//
// The face decides when a report may be shown (not while the user is typing,
// for instance) and how; it tells these reports when the moment has come.

#include "model/fields.h"

#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cm {

// The steps a failure is charged to: anything else, the clock's reading of
// the run length, the frame's reading of the thirteen parameters.
enum class Step : int { Other, RunLength, Parameters, Count };
inline constexpr int kStepCount = static_cast<int>(Step::Count);

// What failed within a step: one of the fields of the table (its FieldId), a
// box of a face's own (a key the face chooses above them), or nothing.
using FieldKey = int;
inline constexpr FieldKey kNoField = -1;
constexpr FieldKey KeyOf(FieldId id) {
    return static_cast<FieldKey>(id);
}

struct Failure {
    Step step = Step::Other;
    FieldKey field = kNoField;
    // The text the report shows, full stop included.
    std::string message;
};

// The message followed by "." unless it is empty or already ends in a
// character whose code is not above that of the full stop ('.', ' ', ',',
// '-', ')' and so on).
std::string WithReportFullStop(std::string_view message);

class FailureReports {
  public:
    // What a face does for the reports.
    class Face {
      public:
        virtual ~Face() = default;
        // Whether a report must wait for now (the user is typing, say).
        virtual bool holdsReports() const = 0;
        // Shows the report and returns once it is closed; failures that come
        // in meanwhile wait for it.
        virtual void present(const Failure& failure) = 0;
        // The field does not read, with this message; marked until it reads.
        virtual void markField(FieldKey field, const std::string& message) = 0;
        virtual void unmarkField(FieldKey field) = 0;
    };

    FailureReports() = default;
    FailureReports(const FailureReports&) = delete;
    FailureReports& operator=(const FailureReports&) = delete;

    // Without a face nothing is shown, yet everything is kept as if it were.
    void setFace(Face* face) { face_ = face; }

    // How what a handler threw is worded for its report and mark (a reader's
    // Russian sentence in the interface's language, say); what() when none
    // is set, or when the wording itself fails.
    using Wording = std::function<std::string(const std::exception&)>;
    void setWording(Wording wording) { wording_ = std::move(wording); }

    // Runs one event handler of a face: the face's one dispatch point. An
    // exception that escapes it abandons it at the point of failure and is
    // reported, charged to the step and field that were running; nothing
    // crosses the face's event loop. A handler that got through clears what
    // it reported outside any step before, so the same failure of a later
    // action is shown again.
    void dispatch(const std::function<void()>& handler);

    // Marks the step that is running, so a failure is charged to it; when the
    // scope ends normally the step counts as having gone through.
    class StepScope {
      public:
        StepScope(FailureReports& reports, Step step);
        ~StepScope();
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;

        // The field the step reads next: a failure from here on is charged to
        // it, and the field named before has read well.
        void setField(FieldKey field);

      private:
        FailureReports& reports_;
        Step step_;
        Step previous_;
        FieldKey field_ = kNoField;
        FieldKey previousField_;
        int exceptionsAtEntry_;
    };

    // A step failed: the report is shown now, kept for later, or passed over
    // when this failure has already been reported.
    void failed(Failure failure);
    // A step went through: its failure, reported or waiting, is forgotten.
    void succeeded(Step step);
    // A field has read well.
    void fieldRead(FieldKey field);
    // The failure of something the user just asked for (a save, an export):
    // shown every time, as it does not repeat by itself. The message is
    // given without its full stop.
    void actionFailed(std::string_view message);
    // The face's moment to show what waits (the typing has paused).
    void showWaiting();

    bool isOpen() const { return open_; }
    bool isWaiting() const { return pending_.has_value(); }
    const std::optional<Failure>& waiting() const { return pending_; }
    int reportsShown() const { return shown_; }
    bool isMarked(FieldKey field) const;

  private:
    struct Reported {
        FieldKey field;
        std::string message;
    };
    std::string worded(const std::exception& e) const;
    bool alreadyReported(const Failure& failure) const;
    bool holds() const { return face_ && face_->holdsReports(); }
    void show(Failure first);

    Face* face_ = nullptr;
    Wording wording_;
    bool open_ = false;
    int shown_ = 0;
    Step active_ = Step::Other;
    FieldKey activeField_ = kNoField;
    // Per step, the failure reported last, until the step goes through.
    std::array<std::optional<Reported>, kStepCount> reported_;
    std::optional<Failure> pending_;
    std::vector<FieldKey> marked_;
};

} // namespace cm
