#include "page_program.h"

#include "input/view_presets.h"
#include "model/label_format.h"
#include "model/number_parser.h"
#include "render/camera.h"

#include <cmath>

namespace cm {

namespace {

constexpr std::size_t kHistoryLength = 100;

bool SameCells(const MaskedCells& a, const MaskedCells& b) {
    for (int i = 0; i < MaskedCells::kCells; ++i)
        if (a.cell(i) != b.cell(i)) return false;
    return true;
}

std::string ToUtf8(std::u32string_view s) {
    std::string out;
    for (const char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

std::string WithFullStop(std::string message) {
    // UTF-8 lead and continuation bytes are all above '.', so the last byte
    // decides for any last character.
    if (!message.empty() &&
        static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        message += '.';
    return message;
}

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
        c.select(from, length);
        if (!text.empty())
            c.paste(text);
        else if (length > 0)
            c.del();
    });
}

bool MaskedBox::undo() {
    if (undo_.empty()) return false;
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

PageProgram::PageProgram(std::string separator) : separator_(std::move(separator)) {
    for (const FieldInfo& f : kFieldTable)
        if (f.twoCell) boxes_[static_cast<size_t>(f.id)].emplace();
    SetCameraStartValues(camera_);
}

MaskedBox* PageProgram::box(FieldId id) {
    auto& b = boxes_[static_cast<size_t>(id)];
    return b ? &*b : nullptr;
}

std::string PageProgram::shownText(FieldId id) const {
    const auto& b = boxes_[static_cast<size_t>(id)];
    return b ? ToUtf8(b->cells().display()) : plain_[static_cast<size_t>(id)];
}

std::string PageProgram::readText(FieldId id) const {
    const auto& b = boxes_[static_cast<size_t>(id)];
    return b ? ToUtf8(MaskedFieldText(b->cells())) : plain_[static_cast<size_t>(id)];
}

void PageProgram::setPlainText(FieldId id, std::string text) {
    if (!boxes_[static_cast<size_t>(id)]) plain_[static_cast<size_t>(id)] = std::move(text);
}

void PageProgram::timerSlot() {
    // Both timers of the window fire in one slot, the clock's first; the
    // redraw draws only while the clock is off or its tick could not read
    // the run length.
    if (running_) tick();
    if (!running_ || !clockDraws_) paint();
}

void PageProgram::tick() {
    long double duration;
    clockDraws_ = false;
    try {
        duration = ParseNumber(readText(FieldId::Duration), separator_);
    } catch (const ConversionError& e) {
        failed({ReportStep::RunLength, FieldId::Duration, WithFullStop(e.what())});
        return;
    }
    fieldRead(FieldId::Duration);
    succeeded(ReportStep::RunLength);
    clockDraws_ = true;
    t_ = AdvanceClock(t_, duration, coefficients_.dt);
    ++ticks_;
    timeLabel_ = FormatLabelNumber(t_, separator_);
    paint();
}

void PageProgram::paint() {
    PointParameters params;
    std::optional<FieldId> reading;
    try {
        params = ReadParameterSet(
            [&](Field f) {
                if (reading) fieldRead(*reading);
                reading = InfoOf(f).id;
                return readText(*reading);
            },
            separator_, coefficients_);
    } catch (const ConversionError& e) {
        failed({ReportStep::Parameters, reading, WithFullStop(e.what())});
        return;
    }
    if (reading) fieldRead(*reading);
    succeeded(ReportStep::Parameters);
    point_ = UpdateTrackedPoint(EvaluateLaws(t_, coefficients_), params);
    pointLabels_[0] = "x=" + FormatLabelNumber(point_.x, separator_);
    pointLabels_[1] = "y=" + FormatLabelNumber(point_.y, separator_);
    pointLabels_[2] = "z=" + FormatLabelNumber(point_.z, separator_);

    if (!gl_ || clientWidth_ <= 0 || clientHeight_ <= 0) return;
    const FrameInputs in = frameInputs();
    // A picture identical to the one on screen is not drawn again.
    if (!pictureStale_ && in == lastPresented_) return;
    DrawFrame(*gl_, in);
    lastPresented_ = in;
    pictureStale_ = false;
    ++framesPresented_;
}

FrameInputs PageProgram::frameInputs() const {
    FrameInputs in;
    in.point = ScenePoint{point_.x, point_.y, point_.z};
    in.camera = camera_;
    in.aspect = aspect_;
    // The canvas is the strip between the panels; shifting the viewport left
    // by the strip's offset makes its picture that of the whole client area.
    in.viewportX = -static_cast<int>(std::lround(leftPanel_ * pixelRatio_));
    in.viewportY = 0;
    in.viewportWidth = static_cast<int>(std::lround(clientWidth_ * pixelRatio_));
    in.viewportHeight = static_cast<int>(std::lround(clientHeight_ * pixelRatio_));
    in.zoom = zoom_;
    return in;
}

void PageProgram::toggleRunning() {
    running_ = !running_;
}

void PageProgram::restart() {
    t_ = 0;
    running_ = true;
}

void PageProgram::resize(int clientWidth, int clientHeight, int leftPanelWidth,
                         double pixelRatio) {
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    leftPanel_ = leftPanelWidth;
    pixelRatio_ = pixelRatio;
    if (clientHeight > 0)
        aspect_ = static_cast<float>(static_cast<long double>(clientWidth) /
                                     static_cast<long double>(clientHeight));
    pictureStale_ = true;
    paint();
}

void PageProgram::wheel(int angleDelta) {
    zoom_ = ZoomAfterWheel(zoom_, angleDelta);
}

bool PageProgram::alreadyReported(const Failure& f) const {
    const auto& r = reported_[static_cast<size_t>(f.step)];
    if (!r) return false;
    return f.field ? r->field == f.field : r->text == f.text;
}

void PageProgram::setMark(FieldId id, const std::string& text) {
    std::string& m = marks_[static_cast<size_t>(id)];
    if (m == text) return;
    m = text;
    ++marksRevision_;
}

void PageProgram::fieldRead(FieldId id) {
    setMark(id, std::string());
}

void PageProgram::succeeded(ReportStep step) {
    reported_[static_cast<size_t>(step)].reset();
    if (pending_ && pending_->step == step) pending_.reset();
}

void PageProgram::failed(Failure failure) {
    if (failure.field) setMark(*failure.field, failure.text);
    if (alreadyReported(failure)) return;
    if (open_ || typing_) {
        pending_ = std::move(failure);
        return;
    }
    reported_[static_cast<size_t>(failure.step)] = failure;
    open_ = true;
    outbox_ = Report{failure.text, failure.field};
}

std::optional<PageProgram::Report> PageProgram::takeReport() {
    std::optional<Report> r = std::move(outbox_);
    outbox_.reset();
    return r;
}

void PageProgram::reportClosed() {
    open_ = false;
    showWaiting();
}

void PageProgram::setTyping(bool typing) {
    const bool was = typing_;
    typing_ = typing;
    if (was && !typing) showWaiting();
}

void PageProgram::showWaiting() {
    if (open_ || !pending_ || typing_) return;
    Failure f = std::move(*pending_);
    pending_.reset();
    if (!alreadyReported(f)) failed(std::move(f));
}

} // namespace cm
