/*
 * Runs the page's side of the program: masked two-cell fields with their undo history, the timer
 * slot that advances and paints, the moves of the paused clock, and the reports and marks the page
 * picks up. An edited box is handed to the core as text, and paint has the core read the fields,
 * records the kinematics sample and draws only if the frame's inputs differ from the last ones
 * presented. Revision counters tell of changes in the record, the overlay and the marks. The
 * clock's actions and the repaint after a resize run through the core's report dispatcher.
 */
#include "page_program.h"

#include "model/utf8.h"

#include "input/view_presets.h"
#include "model/label_format.h"

#include <algorithm>
#include <cmath>

namespace cm {

namespace {

constexpr std::size_t kHistoryLength = 100;

bool SameCells(const MaskedCells& a, const MaskedCells& b) {
    for (int i = 0; i < MaskedCells::kCells; ++i)
        if (a.cell(i) != b.cell(i)) return false;
    return true;
}

} // namespace

// Every edit of the cells goes through here, so one call makes one undo step however many
// characters it changes. Only cell contents are compared: an edit that merely moves the caret or
// selection keeps that move but returns false and leaves both histories alone. A real change drops
// the redo steps, and the 101st undo step pushes out the oldest.
template <class Change> bool MaskedBox::commit(Change&& change) {
    const MaskedCells before = cells_;
    change(cells_);
    if (SameCells(before, cells_)) return false;
    undo_.push_back(before);
    if (undo_.size() > kHistoryLength) undo_.erase(undo_.begin());
    redo_.clear();
    return true;
}

void MaskedBox::place(int start, int length) {
    if (length > 0)
        cells_.select(start, length);
    else
        cells_.setCaret(start);
}

bool MaskedBox::type(std::u32string_view text, int* refused) {
    return commit([&](MaskedCells& c) {
        // The character is typed before refused is tested, so a null pointer only turns the
        // counting off. The count is added to, not reset, so the caller sets its start value.
        for (const char32_t ch : text)
            if (!c.type(ch) && refused) ++*refused;
    });
}

bool MaskedBox::paste(std::u32string_view text) {
    return commit([&](MaskedCells& c) { c.paste(text); });
}

bool MaskedBox::del() {
    return commit([](MaskedCells& c) { c.del(); });
}

bool MaskedBox::backspace() {
    return commit([](MaskedCells& c) { c.backspace(); });
}

// The two cells make one word: the word deletes blank from the caret to the
// start or to the end, or the selection when there is one.
bool MaskedBox::blankToStart() {
    return commit([](MaskedCells& c) {
        // With the caret already at the start there is nothing to select, and the second test then
        // skips the deletion.
        if (c.selectionLength() == 0) c.select(0, c.caret());
        if (c.selectionLength() > 0) c.del();
    });
}

bool MaskedBox::blankToEnd() {
    return commit([](MaskedCells& c) {
        if (c.selectionLength() == 0) c.select(c.caret(), MaskedCells::kCells - c.caret());
        if (c.selectionLength() > 0) c.del();
    });
}

bool MaskedBox::blankAll() {
    return commit([](MaskedCells& c) {
        c.select(0, MaskedCells::kCells);
        c.del();
    });
}

bool MaskedBox::replace(int from, int length, std::u32string_view text) {
    return commit([&](MaskedCells& c) {
        // An empty text with a length of 0 only places the selection, so it makes no undo step.
        c.select(from, length);
        if (!text.empty())
            c.paste(text);
        else if (length > 0)
            c.del();
    });
}

bool MaskedBox::undo() {
    if (undo_.empty()) return false;
    // Undo and redo move snapshots between the two stacks without commit, which would clear redo_.
    // The total over both stacks does not grow, so redo needs no length check of its own.
    redo_.push_back(cells_);
    cells_ = undo_.back();
    undo_.pop_back();
    return true;
}

bool MaskedBox::redo() {
    if (redo_.empty()) return false;
    undo_.push_back(cells_);
    cells_ = redo_.back();
    redo_.pop_back();
    return true;
}

PageProgram::PageProgram(std::string separator) : core_(std::move(separator)) {
    for (const FieldInfo& f : kFieldTable)
        if (f.twoCell) {
            // Boxes exist only for two-cell fields; elsewhere the slot stays empty, and that
            // emptiness is how the other methods tell a plain field. The boxes' texts and the face
            // are set before start, so the core starts with both in place.
            boxes_[static_cast<size_t>(f.id)].emplace();
            boxChanged(f.id);
        }
    core_.reports().setFace(this);
    core_.start();
}

MaskedBox* PageProgram::box(FieldId id) {
    auto& b = boxes_[static_cast<size_t>(id)];
    return b ? &*b : nullptr;
}

// A box does not tell the core about its own edits, undo and redo included, so this must be called
// after each change. It does nothing for a field without a box.
void PageProgram::boxChanged(FieldId id) {
    if (const auto& b = boxes_[static_cast<size_t>(id)])
        core_.setFieldText(id, ToUtf8(MaskedFieldText(b->cells())));
}

std::string PageProgram::shownText(FieldId id) const {
    const auto& b = boxes_[static_cast<size_t>(id)];
    return b ? ToUtf8(b->cells().display()) : core_.fieldText(id);
}

void PageProgram::setPlainText(FieldId id, std::string text) {
    // A field with a box is left alone, since its text comes from the cells and the two would
    // otherwise disagree.
    if (!boxes_[static_cast<size_t>(id)]) core_.setFieldText(id, std::move(text));
}

void PageProgram::timerSlot() {
    // Both timers of the window fire in one slot, the clock's first; the
    // redraw draws only while the clock is off or its tick could not read
    // the run length.
    if (core_.running()) core_.reports().dispatch([this] { tick(); });
    // The clock's state is read again after the tick, so a tick that stopped the clock or left it
    // unable to draw still gets a paint in the same slot.
    if (!core_.running() || !core_.clockDraws()) core_.reports().dispatch([this] { paint(); });
}

void PageProgram::tick() {
    core_.advanceClock();
    timeLabel_ = core_.timeLabel();
    paint();
}

void PageProgram::restart() {
    core_.restart();
    // The traces belong to the old run and go with it; nothing is painted here, so the picture
    // follows at the next paint.
    recorder_.clear();
    ++recorderRevision_;
    ++overlayRevision_;
}

void PageProgram::paint() {
    // Reading comes first: if it throws, the labels, the record and the picture all stay as they
    // were.
    core_.readFrame();
    pointLabels_ = core_.pointLabels();
    // Both timers bring a frame every 25 ms, also while paused; an unchanged
    // sample is not a change, or the overlay would redraw a still picture.
    const ProgramState& s = core_.state();
    if (recorder_.record(s.t, s.coefficients, core_.pointParameters(), core_.relativeMotion())) {
        ++recorderRevision_;
        if (AnyOn(on_)) ++overlayRevision_;
    }
    // Labels and the record are already up to date here, so they keep following the clock without
    // a GL context or a visible area. pictureStale_ stays set until a draw succeeds.
    if (!gl_ || clientWidth_ <= 0 || clientHeight_ <= 0) return;
    const FrameInputs in = frameInputs();
    // A picture identical to the one on screen is not drawn again.
    if (!pictureStale_ && in == lastPresented_) return;
    draw(in);
    lastPresented_ = in;
    pictureStale_ = false;
    ++framesPresented_;
}

void PageProgram::draw(const FrameInputs& in) {
    if (!AnyOn(on_)) {
        DrawFrame(*gl_, in);
        return;
    }
    // Drawn under the frame's view, as the window's overlay is: the arrows'
    // names face the camera of that frame.
    DrawFrame(*gl_, in, [&](GlApi& gl) {
        if (!recorder_.hasLatest()) return;
        // A copy takes the frame's camera and zoom, so a repeated old frame is drawn with its own
        // view and style_ keeps only the user's choices.
        OverlayStyle style = style_;
        style.camera = in.camera;
        style.zoom = in.zoom;
        DrawKinematicsOverlay(gl, recorder_.latest(), recorder_.traces(), on_, style);
    });
}

void PageProgram::presentAgain() {
    // Before the first presented frame lastPresented_ holds no real picture to repeat.
    if (!gl_ || framesPresented_ == 0) return;
    draw(lastPresented_);
    pictureStale_ = false;
}

void PageProgram::showClock() {
    // Forces a draw even if the new moment gives the same inputs as the picture on screen.
    pictureStale_ = true;
    timeLabel_ = core_.timeLabel();
    paint();
}

void PageProgram::stepForward() {
    if (core_.running()) return;
    core_.reports().dispatch([this] {
        core_.stepForward();
        showClock();
    });
}

void PageProgram::stepBack() {
    if (core_.running()) return;
    core_.reports().dispatch([this] {
        const float to = RetreatClock(core_.state().t, core_.state().coefficients.dt);
        // The record is cut back before the clock is set, so that the paint in showClock records
        // the earlier moment onto a trace that ends there.
        recorder_.rewindTo(to);
        ++recorderRevision_;
        ++overlayRevision_;
        core_.setClock(to);
        showClock();
    });
}

PageProgram::MomentMove PageProgram::goToMoment(const std::string& text) {
    if (core_.running()) return MomentMove::Refused;
    // Failed stands unless the action reaches one of the assignments below, so an action that
    // breaks off halfway is returned as Failed. An out-of-range moment returns before showClock
    // and repaints nothing.
    MomentMove result = MomentMove::Failed;
    core_.reports().dispatch([&] {
        const auto outcome = core_.goToMoment(text, [this](float t) {
            recorder_.replayTo(t, core_.state().coefficients, core_.pointParameters(),
                               core_.relativeMotion());
            ++recorderRevision_;
            ++overlayRevision_;
        });
        if (outcome == ProgramCore::MomentOutcome::OutOfRange) {
            result = MomentMove::OutOfRange;
            return;
        }
        result = MomentMove::Moved;
        showClock();
    });
    return result;
}

std::string PageProgram::momentText() const {
    return FormatLabelNumber(core_.state().t, core_.separator());
}

void PageProgram::reportActionFailure(const std::string& message) {
    core_.reports().actionFailed(message);
}

void PageProgram::applyPreset(ViewPreset preset) {
    const PresetView v = PresetAngles(preset);
    core_.setCamera(v.azimuth, v.elevation);
    if (preset == ViewPreset::Start) core_.setZoom(1);
}

bool PageProgram::setZoom(double zoom) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(zoom >= kMinZoom && zoom <= kMaxZoom)) return false;
    core_.setZoom(zoom);
    return true;
}

void PageProgram::setViewFrame(ViewFrame frame) {
    core_.setViewFrame(frame);
    ++overlayRevision_;
}

void PageProgram::setOverlay(OverlayItem item, bool on) {
    if (item < 0 || item >= OverlayItemCount || on_[item] == on) return;
    on_[item] = on;
    ++overlayRevision_;
}

bool PageProgram::setVectorScale(double scale) {
    // The match is exact, so only a value taken from kVectorScales passes. Choosing the current
    // scale again succeeds without raising the revision.
    if (std::find(kVectorScales.begin(), kVectorScales.end(), scale) == kVectorScales.end())
        return false;
    if (style_.vectorScale != scale) ++overlayRevision_;
    style_.vectorScale = scale;
    return true;
}

void PageProgram::setVectorNames(bool on) {
    if (style_.names == on) return;
    style_.names = on;
    ++overlayRevision_;
}

FrameInputs PageProgram::frameInputs() const {
    FrameInputs in;
    const TrackedPoint& p = core_.state().point;
    in.point = ScenePoint{p.x, p.y, p.z};
    in.camera = core_.state().camera;
    in.aspect = aspect_;
    // The canvas is the strip between the panels; shifting the viewport left
    // by the strip's offset makes its picture that of the whole client area.
    in.viewportX = -static_cast<int>(std::lround(leftPanel_ * pixelRatio_));
    in.viewportY = 0;
    in.viewportWidth = static_cast<int>(std::lround(clientWidth_ * pixelRatio_));
    in.viewportHeight = static_cast<int>(std::lround(clientHeight_ * pixelRatio_));
    in.zoom = core_.zoom();
    in.frame = core_.viewFrame();
    in.shiftX = core_.viewShiftX();
    in.overlayRevision = overlayRevision_;
    return in;
}

void PageProgram::resize(int clientWidth, int clientHeight, int leftPanelWidth, double pixelRatio) {
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    leftPanel_ = leftPanelWidth;
    pixelRatio_ = pixelRatio;
    // A height of zero keeps the previous aspect instead of dividing by it.
    if (clientHeight > 0)
        aspect_ = static_cast<float>(static_cast<long double>(clientWidth) /
                                     static_cast<long double>(clientHeight));
    pictureStale_ = true;
    // A resized canvas is blank: while the frame cannot be built, the last
    // picture is put back rather than the fields read again.
    core_.reports().dispatch([this] {
        if (core_.frameKnownToFail()) {
            presentAgain();
            return;
        }
        try {
            paint();
        } catch (...) {
            // The old picture goes back only if this attempt showed that the frame cannot be
            // built; the exception then goes on to the dispatcher.
            if (core_.frameKnownToFail()) presentAgain();
            throw;
        }
    });
}

void PageProgram::wheel(int angleDelta) {
    core_.setZoom(ZoomAfterWheel(core_.zoom(), angleDelta));
}

void PageProgram::present(const Failure& failure) {
    // A field number outside the table gives a report without a field, not an invalid FieldId.
    std::optional<FieldId> field;
    if (failure.field >= 0 && failure.field < kFieldIdCount)
        field = static_cast<FieldId>(failure.field);
    outbox_ = Report{failure.message, field};
    // Open from now until the page says it closed; the core keeps what comes
    // in meanwhile.
    open_ = true;
}

void PageProgram::markField(FieldKey field, const std::string& message) {
    if (field != kRelativeLawField && (field < 0 || field >= kFieldIdCount)) return;
    std::string& m = field == kRelativeLawField ? lawMark_ : marks_[static_cast<size_t>(field)];
    // An unchanged message leaves marksRevision_ alone. An empty message means no mark, so
    // unmarking a field that has none changes nothing either.
    if (m == message) return;
    m = message;
    ++marksRevision_;
}

void PageProgram::unmarkField(FieldKey field) {
    markField(field, std::string());
}

std::optional<PageProgram::Report> PageProgram::takeReport() {
    std::optional<Report> r = std::move(outbox_);
    // A moved-from optional still counts as holding a value, so without the reset the next call
    // would return an emptied report.
    outbox_.reset();
    return r;
}

void PageProgram::reportClosed() {
    // Cleared before the call, because showing a waiting report can set it again through present.
    open_ = false;
    core_.reports().showWaiting();
}

void PageProgram::setTyping(bool typing) {
    const bool was = typing_;
    typing_ = typing;
    // Only the change from typing to not typing releases waiting reports; repeated false calls do
    // nothing.
    if (was && !typing) core_.reports().showWaiting();
}

} // namespace cm
