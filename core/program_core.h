#pragma once
// The program's state and behaviour, once, for every face that shows it.
//
// A face (the window, a web page) owns the widgets, the timers and the
// drawing; it hands the core what the user typed and did, and shows what the
// core says. A face's clock tick is, in this order:
//   advanceClock()          the run length is read, the clock moves a step
//   show timeLabel()
//   readFrame()             the thirteen fields are read, the point follows
//   show pointLabels(), draw the picture
// A step that fails throws (a ConversionError for a text that does not read),
// which abandons the rest of the tick, as it abandons any handler: a face runs
// each of its event handlers through reports().dispatch, its one dispatch
// point, which charges the failure to the step and field that were running
// and shows it through the face (see core/failure_reports.h).

#include "core/failure_reports.h"
#include "input/orbit_control.h"
#include "model/camera_state.h"
#include "model/fields.h"
#include "model/moving_point.h"
#include "model/parameters.h"
#include "model/simulation.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace cm {

// The relative law's field, for the reports: a key of the core's own, above
// the fields of the table and any box a face numbers after them.
inline constexpr FieldKey kRelativeLawField = 1 << 16;

// The model's variables: they live as long as the program and start at zero.
struct ProgramState {
    float t = 0;
    Coefficients coefficients;
    Laws laws;
    TrackedPoint point;
    CameraState camera;
};

class ProgramCore {
  public:
    // `separator`: the decimal separator the fields and labels use (one
    // character, UTF-8).
    explicit ProgramCore(std::string separator);
    ProgramCore(const ProgramCore&) = delete;
    ProgramCore& operator=(const ProgramCore&) = delete;

    // The program has started: the camera takes its start values.
    void start();

    // --- The fields: their texts as the face holds them (a two-cell box's
    // text as the program reads it), UTF-8.
    void setFieldText(FieldId id, std::string text);
    const std::string& fieldText(FieldId id) const { return texts_[static_cast<std::size_t>(id)]; }
    void setSeparator(std::string separator);
    const std::string& separator() const { return separator_; }

    // --- The clock.
    // A tick: reads the run length once; when it reads, the clock moves on
    // by one step (held at the run's end) and the tick counts.
    void advanceClock();
    // Whether the last tick got as far as the frame (its run length read):
    // while it does and the clock runs, a redraw between ticks is not needed.
    bool clockDraws() const { return clockDraws_; }
    long long clockTicks() const { return clockTicks_; }
    // Moves of the clock the user asks for, whether it runs or not. The face
    // shows the time label and a frame after each.
    void setClock(float t);
    // Forward as a tick takes it (the run length read, held at the run's end).
    void stepForward();
    // Back by one step, never below zero.
    void stepBack();
    enum class MomentOutcome { Moved, OutOfRange };
    // The clock at the moment the text names, read as the fields are (a text
    // that does not read throws, charged to no field). Before it moves,
    // `beforeMove` (when given) gets the moment, so a history can be brought
    // to it. OutOfRange (negative, not finite): the clock stays, and the face
    // reports it in its own words.
    MomentOutcome goToMoment(std::string_view text, const std::function<void(float)>& beforeMove);

    // --- Running, paused, restart.
    bool running() const { return running_; }
    void setRunning(bool running) { running_ = running; }
    void toggleRunning() { running_ = !running_; }
    // The clock back at zero and running; neither drawn nor labelled here.
    void restart();

    // --- The frame: reads the thirteen fields in their order, then the laws
    // and the point. A field that does not read throws; the coefficients
    // read before it stay stored. The frame has nothing to show afresh while
    // readFrame would fail as it did last: no text changed since.
    void readFrame();
    bool frameKnownToFail() const { return frameFailed_ && !changedSinceFailure_; }

    // --- The moving point. Off (as the program starts), the point stays
    // fixed on the disk. On, it moves along the disk by the relative law,
    // read by the frame after the thirteen fields as a formula in t with the
    // fields' decimal separator; a law that does not read throws a
    // FormulaError charged to kRelativeLawField, and the frame fails as for
    // a field.
    void setMovingPoint(bool on);
    bool movingPoint() const { return movingPoint_; }
    void setRelativePath(RelativePath path);
    RelativePath relativePath() const { return path_; }
    void setRelativeLawText(std::string text);
    const std::string& relativeLawText() const { return lawText_; }
    // What the last complete frame moved the point by: no law while off.
    const RelativeMotion& relativeMotion() const { return motion_; }

    // --- What the labels show.
    std::string timeLabel() const;
    // x=, y=, z= of the last frame.
    std::array<std::string, 3> pointLabels() const;

    // --- The camera: turned by a drag in client pixels, or set.
    void pressDrag(int x, int y) { orbit_.press(x, y); }
    void moveDrag(int x, int y) { orbit_.move(x, y); }
    void releaseDrag() { orbit_.release(); }
    const OrbitControl& orbit() const { return orbit_; }
    void setCamera(double azimuth, double elevation);
    double zoom() const { return zoom_; }
    void setZoom(double zoom) { zoom_ = zoom; }
    // The frame the camera rides in; the view's angles and zoom stay as they
    // are when it changes.
    ViewFrame viewFrame() const { return viewFrame_; }
    void setViewFrame(ViewFrame frame) { viewFrame_ = frame; }
    // How far along x the view's centre has moved with the frame: the cart's
    // F1 in its frame, zero on the ground.
    double viewShiftX() const { return viewFrame_ == ViewFrame::Cart ? state_.laws.F1 : 0.0; }

    const ProgramState& state() const { return state_; }
    // The point parameters the last complete frame read.
    const PointParameters& pointParameters() const { return pointParameters_; }

    FailureReports& reports() { return reports_; }
    const FailureReports& reports() const { return reports_; }

  private:
    // Reads the run length, charged to its step and field.
    long double readRunLength();
    // The relative law, read again only when its text or the separator changed.
    std::shared_ptr<const Formula> readRelativeLaw();

    std::string separator_;
    std::array<std::string, kFieldIdCount> texts_;
    ProgramState state_;
    PointParameters pointParameters_;
    bool movingPoint_ = false;
    RelativePath path_ = RelativePath::Rim;
    std::string lawText_ = "t";
    // The law read last and what it was read from, so that an unchanged text
    // is read once and a run's history keeps referring to the same law.
    std::shared_ptr<const Formula> law_;
    std::string lawReadFrom_, lawSeparator_;
    RelativeMotion motion_;
    OrbitControl orbit_{state_.camera.azimuth, state_.camera.elevation};
    double zoom_ = 1;
    ViewFrame viewFrame_ = ViewFrame::Fixed;
    bool running_ = true;
    bool clockDraws_ = true;
    bool frameFailed_ = false;
    bool changedSinceFailure_ = false;
    long long clockTicks_ = 0;
    FailureReports reports_;
};

} // namespace cm
