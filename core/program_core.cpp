/*
 * Turns field texts and user actions into the clock, laws, point and camera that a face shows.
 * Texts are stored unparsed and read only when a tick, a step or a frame needs them, so a bad one
 * throws there and not in its setter. Moving the clock leaves the laws and the point as they were
 * until readFrame runs. The setters of texts and point options raise changedSinceFailure_, which
 * tells a face that a failed frame may be tried again.
 */
#include "core/program_core.h"

#include "model/label_format.h"
#include "model/number_parser.h"

#include <cmath>
#include <utility>

namespace cm {

ProgramCore::ProgramCore(std::string separator) : separator_(std::move(separator)) {}

void ProgramCore::start() {
    orbit_.release();
    SetCameraStartValues(state_.camera);
}

void ProgramCore::setFieldText(FieldId id, std::string text) {
    std::string& held = texts_[static_cast<std::size_t>(id)];
    // An equal text must not raise the flag, or handing over the same texts again would make a
    // failing frame look worth retrying.
    if (held == text) return;
    held = std::move(text);
    changedSinceFailure_ = true;
}

void ProgramCore::setSeparator(std::string separator) {
    if (separator == separator_) return;
    separator_ = std::move(separator);
    changedSinceFailure_ = true;
}

long double ProgramCore::readRunLength() {
    FailureReports::StepScope step(reports_, Step::RunLength);
    step.setField(KeyOf(FieldId::Duration));
    return ParseNumber(fieldText(FieldId::Duration), separator_);
}

void ProgramCore::advanceClock() {
    // Lowered before the read, so a throw leaves it false, with the clock and the tick count
    // unmoved.
    clockDraws_ = false;
    const long double duration = readRunLength();
    clockDraws_ = true;
    state_.t = AdvanceClock(state_.t, duration, state_.coefficients.dt);
    ++clockTicks_;
}

void ProgramCore::setClock(float t) {
    state_.t = t;
}

void ProgramCore::stepForward() {
    const long double duration = readRunLength();
    setClock(AdvanceClock(state_.t, duration, state_.coefficients.dt));
}

void ProgramCore::stepBack() {
    // Needs no run length, so it works even while that field is unreadable.
    setClock(RetreatClock(state_.t, state_.coefficients.dt));
}

ProgramCore::MomentOutcome ProgramCore::goToMoment(std::string_view text,
                                                   const std::function<void(float)>& beforeMove) {
    const long double value = ParseNumber(text, separator_);
    const float t = static_cast<float>(value);
    // The negated comparison also refuses NaN. The check follows the narrowing, so 1e39, finite as
    // a long double, is refused as an infinite float.
    if (!(t >= 0) || !std::isfinite(t)) return MomentOutcome::OutOfRange;
    if (beforeMove) beforeMove(t);
    setClock(t);
    return MomentOutcome::Moved;
}

void ProgramCore::restart() {
    state_.t = 0;
    running_ = true;
}

void ProgramCore::readFrame() {
    // Known to fail until the read has gone through; a text changed from here
    // on may read.
    frameFailed_ = true;
    changedSinceFailure_ = false;
    // Locals keep the last complete frame's values if a read throws; the coefficients are written
    // straight into state_.
    PointParameters params;
    RelativeMotion motion;
    {
        FailureReports::StepScope step(reports_, Step::Parameters);
        params = ReadParameterSet(
            [&](Field position) -> const std::string& {
                const FieldId id = InfoOf(position).id;
                // Naming a field also clears the mark of the one before: if the third throws, the
                // first two have counted as read.
                step.setField(KeyOf(id));
                return fieldText(id);
            },
            separator_, state_.coefficients);
        // Read after the fields, as the panel that holds it comes after them;
        // while the point is fixed the law is not read and counts as read.
        step.setField(kRelativeLawField);
        if (movingPoint_) motion = RelativeMotion{path_, readRelativeLaw()};
    }
    frameFailed_ = false;
    state_.laws = EvaluateLaws(state_.t, state_.coefficients);
    state_.point = motion.on() ? MarkerPosition(state_.t, state_.coefficients, params, motion)
                               : UpdateTrackedPoint(state_.laws, params);
    pointParameters_ = params;
    motion_ = std::move(motion);
}

std::shared_ptr<const Formula> ProgramCore::readRelativeLaw() {
    if (!law_ || lawReadFrom_ != lawText_ || lawSeparator_ != separator_) {
        // Dropped first, so if Parse throws, returning to the earlier text parses it again.
        law_.reset();
        law_ = std::make_shared<const Formula>(Formula::Parse(lawText_, separator_));
        lawReadFrom_ = lawText_;
        lawSeparator_ = separator_;
    }
    return law_;
}

void ProgramCore::setMovingPoint(bool on) {
    if (on == movingPoint_) return;
    movingPoint_ = on;
    changedSinceFailure_ = true;
}

void ProgramCore::setRelativePath(RelativePath path) {
    if (path == path_) return;
    path_ = path;
    changedSinceFailure_ = true;
}

void ProgramCore::setRelativeLawText(std::string text) {
    if (text == lawText_) return;
    lawText_ = std::move(text);
    changedSinceFailure_ = true;
}

std::string ProgramCore::timeLabel() const {
    return FormatLabelNumber(state_.t, separator_);
}

std::array<std::string, 3> ProgramCore::pointLabels() const {
    // After a failed frame these still show the last complete one, though timeLabel may have moved
    // on.
    return {"x=" + FormatLabelNumber(state_.point.x, separator_),
            "y=" + FormatLabelNumber(state_.point.y, separator_),
            "z=" + FormatLabelNumber(state_.point.z, separator_)};
}

void ProgramCore::setCamera(double azimuth, double elevation) {
    state_.camera.azimuth = azimuth;
    state_.camera.elevation = elevation;
}

} // namespace cm
