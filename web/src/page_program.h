#pragma once
// The program behind the page: the shared core with the page's face over
// it. Plain C++; the page's script only forwards events here and shows what
// comes back.

#include "core/program_core.h"
#include "model/fields.h"
#include "model/kinematics_recorder.h"
#include "model/masked_cells.h"
#include "model/parameters.h"
#include "model/simulation.h"
#include "input/view_presets.h"
#include "render/frame.h"
#include "render/overlay.h"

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

// The page's face of the program's core: the core holds the fields' texts,
// the clock, the frame's reading, the labels, the camera and the rule for
// reporting failures; this holds what only the page has (the two-cell boxes
// with their undo, the canvas's geometry, the picture on it) and the report
// the page is to show next. A report cannot hold the page up while it is
// open, so the core is told reports are held while one is open or the user
// types, and the page says when that ends.
class PageProgram : private FailureReports::Face {
  public:
    explicit PageProgram(std::string separator);

    void setSeparator(std::string separator) { core_.setSeparator(std::move(separator)); }
    const std::string& separator() const { return core_.separator(); }

    // Texts as the boxes show them (a two-cell box's blank cells as '_').
    std::string shownText(FieldId id) const;
    // Texts as the program reads them.
    const std::string& readText(FieldId id) const { return core_.fieldText(id); }
    void setPlainText(FieldId id, std::string text);
    MaskedBox* box(FieldId id);
    // A two-cell box has changed: the program reads what it now shows.
    void boxChanged(FieldId id);

    // One slot of the 25 ms timers: the clock's tick while it runs, else a
    // redraw. Each is one handler, dispatched through the core's reports.
    void timerSlot();
    void toggleRunning() { core_.toggleRunning(); }
    void restart();
    bool running() const { return core_.running(); }
    float time() const { return core_.state().t; }
    long long ticks() const { return core_.clockTicks(); }

    const std::string& timeLabel() const { return timeLabel_; }
    const std::array<std::string, 3>& pointLabels() const { return pointLabels_; }

    // The client area and the left panel in CSS pixels, and the device pixel
    // ratio; the scene's viewport covers the whole client area.
    void resize(int clientWidth, int clientHeight, int leftPanelWidth, double pixelRatio);
    void press(int x, int y) { core_.pressDrag(x, y); }
    void move(int x, int y) { core_.moveDrag(x, y); }
    void release() { core_.releaseDrag(); }
    void wheel(int angleDelta);
    const CameraState& camera() const { return core_.state().camera; }
    double zoom() const { return core_.zoom(); }
    // "Положение камеры" and "Исходный вид" (which also gives zoom 1).
    void applyPreset(ViewPreset preset);
    void setCamera(double azimuth, double elevation) { core_.setCamera(azimuth, elevation); }
    // Within the wheel's range; another value is refused.
    bool setZoom(double zoom);
    // "Смотреть из": the angles and the zoom stay, the view's centre moves.
    void setViewFrame(ViewFrame frame);
    ViewFrame viewFrame() const { return core_.viewFrame(); }

    // The overlay over the scene, as the window's tools draw it: what is on,
    // the arrows' scale (one of kVectorScales, another is refused) and
    // whether they carry their names (on at the start, as in the window).
    void setOverlay(OverlayItem item, bool on);
    bool overlay(OverlayItem item) const { return on_[item]; }
    const OverlaySwitches& overlaySwitches() const { return on_; }
    bool setVectorScale(double scale);
    double vectorScale() const { return style_.vectorScale; }
    void setVectorNames(bool on);
    bool vectorNames() const { return style_.names; }
    unsigned long overlayRevision() const { return overlayRevision_; }

    // "Время": moves of the clock while it is paused (refused while it runs),
    // each dispatched as one handler; the labels and the picture then show
    // the moment reached. Back rewinds the run's record to it; going to a
    // moment lays the record again up to it.
    void stepForward();
    void stepBack();
    enum class MomentMove { Moved, OutOfRange, Failed, Refused };
    // The moment the text names, read as the fields are: Failed when it does
    // not read (reported as the core reports it), OutOfRange when it reads
    // as a negative or endless time (the face words that report).
    MomentMove goToMoment(const std::string& text);
    // The clock's time as the moment dialog offers it.
    std::string momentText() const;
    // Something the user asked for failed: reported each time, as the
    // window reports a failed action (the full stop added here).
    void reportActionFailure(const std::string& message);

    // The core itself, for the tools that move the clock, the camera's frame
    // or the point; a face shows what they change after each call.
    ProgramCore& core() { return core_; }
    const ProgramCore& core() const { return core_; }
    // The run's kinematics, recorded from every frame read as the window's
    // tools record it: the readouts, plots, traces and exports read it.
    const KinematicsRecorder& recorder() const { return recorder_; }
    KinematicsRecorder& recorder() { return recorder_; }
    // Counts the recorder's changes, so the page redraws what shows them only then.
    unsigned long recorderRevision() const { return recorderRevision_; }

    void setGl(GlApi* gl) { gl_ = gl; }
    long long framesPresented() const { return framesPresented_; }
    FrameInputs frameInputs() const;

    struct Report {
        std::string text;
        std::optional<FieldId> field;
    };
    // The report to show now, once.
    std::optional<Report> takeReport();
    void reportClosed();
    void setTyping(bool typing);
    // The message a field is marked with while it does not read.
    const std::string& mark(FieldId id) const { return marks_[static_cast<size_t>(id)]; }
    // The same for the moving point's relative law.
    const std::string& lawMark() const { return lawMark_; }
    unsigned long marksRevision() const { return marksRevision_; }

  private:
    void tick();
    void paint();
    void presentAgain();
    void draw(const FrameInputs& in);
    // After a move the user asked for: the time label, and the picture drawn
    // now even where it is unchanged.
    void showClock();
    bool holdsReports() const override { return open_ || typing_; }
    void present(const Failure& failure) override;
    void markField(FieldKey field, const std::string& message) override;
    void unmarkField(FieldKey field) override;

    ProgramCore core_;
    KinematicsRecorder recorder_;
    unsigned long recorderRevision_ = 0;
    std::array<std::optional<MaskedBox>, kFieldIdCount> boxes_{};
    std::string timeLabel_;
    std::array<std::string, 3> pointLabels_{"Label15", "Label16", "Label19"};

    int clientWidth_ = 0, clientHeight_ = 0, leftPanel_ = 0;
    double pixelRatio_ = 1;
    float aspect_ = 0;

    OverlaySwitches on_{};
    OverlayStyle style_{.vectorScale = 1, .names = true, .camera = {}, .zoom = 1};
    unsigned long overlayRevision_ = 0;

    GlApi* gl_ = nullptr;
    bool pictureStale_ = true;
    FrameInputs lastPresented_;
    long long framesPresented_ = 0;

    std::optional<Report> outbox_;
    bool open_ = false;
    bool typing_ = false;
    std::array<std::string, kFieldIdCount> marks_{};
    std::string lawMark_;
    unsigned long marksRevision_ = 0;
};

} // namespace cm
