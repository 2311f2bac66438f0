#pragma once
// The program behind the page: the fifteen fields, the clock, the frame's
// reading of the fields, the labels, the camera and the failures with the
// rule for reporting them. Plain C++ over model/, input/ and render/'s
// frame; the page only forwards events here and shows what comes back.

#include "input/orbit_control.h"
#include "model/fields.h"
#include "model/masked_cells.h"
#include "model/parameters.h"
#include "model/simulation.h"
#include "render/frame.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace cm {

// A two-cell box: its cells and the edits that can be undone.
class MaskedBox {
  public:
    explicit MaskedBox(std::u32string_view layoutText = U"") : cells_(layoutText) {}
    const MaskedCells& cells() const { return cells_; }
    // Places the caret or the selection as the page's box has it.
    void place(int start, int length);
    // Each returns whether the cells changed.
    bool type(std::u32string_view text, int* refused = nullptr);
    bool paste(std::u32string_view text);
    bool del();
    bool backspace();
    bool blankToStart();
    bool blankToEnd();
    bool blankAll();
    // An edit the page saw only as a replaced span: `length` characters from
    // `from` now read `text`.
    bool replace(int from, int length, std::u32string_view text);
    bool undo();
    bool redo();

  private:
    template <class Change> bool commit(Change&& change);
    MaskedCells cells_;
    std::vector<MaskedCells> undo_, redo_;
};

enum class ReportStep { Other, RunLength, Parameters, Count };

class PageProgram {
  public:
    explicit PageProgram(std::string separator);

    void setSeparator(std::string separator) { separator_ = std::move(separator); }
    const std::string& separator() const { return separator_; }

    // Texts as the boxes show them (a two-cell box's blank cells as '_').
    std::string shownText(FieldId id) const;
    // Texts as the program reads them.
    std::string readText(FieldId id) const;
    void setPlainText(FieldId id, std::string text);
    MaskedBox* box(FieldId id);

    // One slot of the 25 ms timers: the clock's tick while it runs, else a
    // redraw.
    void timerSlot();
    void tick();
    void paint();
    void toggleRunning();
    void restart();
    bool running() const { return running_; }
    float time() const { return t_; }
    long long ticks() const { return ticks_; }

    const std::string& timeLabel() const { return timeLabel_; }
    const std::array<std::string, 3>& pointLabels() const { return pointLabels_; }

    // The client area and the left panel in CSS pixels, and the device pixel
    // ratio; the scene's viewport covers the whole client area.
    void resize(int clientWidth, int clientHeight, int leftPanelWidth, double pixelRatio);
    void press(int x, int y) { orbit_.press(x, y); }
    void move(int x, int y) { orbit_.move(x, y); }
    void release() { orbit_.release(); }
    void wheel(int angleDelta);
    const CameraState& camera() const { return camera_; }
    double zoom() const { return zoom_; }

    void setGl(GlApi* gl) { gl_ = gl; }
    long long framesPresented() const { return framesPresented_; }
    FrameInputs frameInputs() const;

    // Reports: a failure to show, at most one at a time, none while the user
    // types into a field, once per step and field until its step goes through.
    struct Report {
        std::string text;
        std::optional<FieldId> field;
    };
    std::optional<Report> takeReport();
    void reportClosed();
    void setTyping(bool typing);
    // The message a field is marked with while it does not read.
    const std::string& mark(FieldId id) const { return marks_[static_cast<size_t>(id)]; }
    unsigned long marksRevision() const { return marksRevision_; }

  private:
    struct Failure {
        ReportStep step;
        std::optional<FieldId> field;
        std::string text;
    };
    void failed(Failure failure);
    void succeeded(ReportStep step);
    void fieldRead(FieldId id);
    bool alreadyReported(const Failure& f) const;
    void showWaiting();
    void setMark(FieldId id, const std::string& text);

    std::string separator_;
    std::array<std::string, kFieldIdCount> plain_{};
    std::array<std::optional<MaskedBox>, kFieldIdCount> boxes_{};

    float t_ = 0;
    long long ticks_ = 0;
    bool running_ = true;
    bool clockDraws_ = true;
    Coefficients coefficients_;
    TrackedPoint point_;
    std::string timeLabel_;
    std::array<std::string, 3> pointLabels_{"Label15", "Label16", "Label19"};

    CameraState camera_;
    OrbitControl orbit_{camera_.azimuth, camera_.elevation};
    double zoom_ = 1;
    int clientWidth_ = 0, clientHeight_ = 0, leftPanel_ = 0;
    double pixelRatio_ = 1;
    float aspect_ = 0;

    GlApi* gl_ = nullptr;
    bool pictureStale_ = true;
    FrameInputs lastPresented_;
    long long framesPresented_ = 0;

    std::array<std::optional<Failure>, static_cast<size_t>(ReportStep::Count)> reported_{};
    std::optional<Failure> pending_;
    std::optional<Report> outbox_;
    bool open_ = false;
    bool typing_ = false;
    std::array<std::string, kFieldIdCount> marks_{};
    unsigned long marksRevision_ = 0;
};

// The report's text: the message with a full stop, as the window shows it.
std::string WithFullStop(std::string message);

} // namespace cm
