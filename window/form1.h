#pragma once
// The main window: its components and the event wiring. It is a face of the
// program's core (core/program_core.h): it forwards what the user does to the
// core and shows what the core says.

#include "core/program_core.h"
#include "model/fields.h"
#include "render/camera.h"
#include "render/frame.h"
#include "window/error_report.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace cm {

class GlApi;
class MaskedEdit;
class OpenGlApi;
class PanelScroller;
class SceneSurface;

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    struct Options {
        QString applicationTitle = QStringLiteral("composite-motion");
        std::string separator = ",";
        // Draw through this instead of the real OpenGL surface (tests).
        std::unique_ptr<GlApi> gl;
        // Called once on the real surface, right before the window's first
        // call into the GL library: the start-up may still be setting the
        // library up for the display on another thread.
        std::function<void()> beforeFirstGlCall;
    };
    explicit TForm1(Options options);
    ~TForm1() override;

    // Components, in the order the layout declares them.
    QTimer* Timer1 = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* MaskEdit4 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label8 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    MaskedEdit* Edit4 = nullptr;
    MaskedEdit* Edit3 = nullptr;
    MaskedEdit* Edit2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    MaskedEdit* MaskEdit1 = nullptr;
    MaskedEdit* MaskEdit2 = nullptr;
    MaskedEdit* MaskEdit3 = nullptr;
    MaskedEdit* MaskEdit6 = nullptr;
    MaskedEdit* MaskEdit7 = nullptr;
    MaskedEdit* MaskEdit8 = nullptr;
    MaskedEdit* MaskEdit5 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label19 = nullptr;
    QTimer* Timer2 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label21 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLabel* Label22 = nullptr;
    MaskedEdit* MaskEdit9 = nullptr;
    QLabel* Label23 = nullptr;

    // Event handlers.
    void FormCreate();
    void FormDestroy();
    void FormPaint();
    void FormResize();
    void FormMouseDown(int x, int y);
    void FormMouseMove(int x, int y);
    void FormMouseUp(int x, int y);
    void Timer1Timer();
    void Timer2Timer();
    void Button1Click();
    void Button2Click();

    // Puts the clock at t as a tick would: the time label and the frame for
    // t follow at once, also while paused.
    void setClock(float t);
    // One step of the clock while paused: forward as a tick takes it (held at
    // the run's end), or back by the same step, never below zero.
    void stepClock(bool forward);
    // The clock at the moment the text names (see ProgramCore::goToMoment),
    // then shown as setClock shows it.
    ProgramCore::MomentOutcome goToMoment(const QString& text,
                                          const std::function<void(float)>& beforeMove = {});
    bool isRunning() const;
    // What the two buttons do, for the window's keys and menus.
    void toggleRunning();
    void restart();

    // The client area: everything below the window's frame (and menu bar).
    QWidget* client() const { return client_; }
    int ClientWidth() const;
    int ClientHeight() const;
    float aspect() const { return aspect_; }
    float viewScale() const { return viewScale_; }

    const ProgramCore& core() const { return core_; }
    const ProgramState& state() const { return core_.state(); }
    // The point parameters the last complete model step read.
    const PointParameters& pointParameters() const { return core_.pointParameters(); }
    const OrbitControl& orbit() const { return core_.orbit(); }
    // The camera's two angles, in units of pi; the next frame shows them.
    void setCamera(double azimuth, double elevation) { core_.setCamera(azimuth, elevation); }
    ErrorReport& errorReport() { return *report_; }
    SceneSurface* sceneSurface() const { return surface_; }
    QWidget* sceneContainer() const { return sceneContainer_; }
    const std::string& separator() const { return core_.separator(); }
    void setSeparator(std::string separator) { core_.setSeparator(std::move(separator)); }

    // A field's text as the program reads it, and a new text for it (a
    // two-cell box takes it as a layout text, with a new edit history).
    QString fieldText(FieldId id) const;
    void setFieldText(FieldId id, const QString& text);
    // The moving point (see ProgramCore): the next frame follows.
    void setMovingPoint(bool on) { core_.setMovingPoint(on); }
    void setRelativePath(RelativePath path) { core_.setRelativePath(path); }
    void setRelativeLawText(const QString& text) { core_.setRelativeLawText(text.toStdString()); }
    // Puts a widget of the teaching tools on the right panel, under the
    // readouts, as wide as they are.
    void placeBelowReadouts(QWidget* widget);
    int readoutsWidth() const;

    // Counters for measurement: ticks of the clock and frames presented.
    long long clockTicks() const { return core_.clockTicks(); }
    long long framesPresented() const { return framesPresented_; }
    // Forces the next frame to draw even if its picture is unchanged.
    void invalidatePicture() { pictureStale_ = true; }

    // The inputs the next drawn frame would use, and those of the picture on
    // screen.
    FrameInputs currentFrameInputs() const;
    const FrameInputs& presentedFrameInputs() const { return lastPresented_; }
    // The picture on screen drawn once more and read back from OpenGL, in
    // device pixels, without presenting anything; null without a real surface.
    QImage sceneImage();

    // Extra drawing after the scene, under the same view; off when empty.
    void setOverlay(std::function<void(GlApi&)> overlay);
    // Tells the frame that what the overlay draws has changed.
    void overlayChanged() { ++overlayRevision_; }
    double zoom() const { return core_.zoom(); }
    void setZoom(double zoom) { core_.setZoom(zoom); }
    ViewFrame viewFrame() const { return core_.viewFrame(); }
    void setViewFrame(ViewFrame frame) { core_.setViewFrame(frame); }

  signals:
    void framePresented();
    // A frame has read the fields and brought the point and its labels up to date.
    void modelUpdated();
    // The clock was started or paused.
    void runningChanged(bool running);
    // The run began again at zero.
    void restarted();
    // The user moved the clock (a step, a moment); its label and frame follow.
    void clockMoved();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void bindComponents();
    void wireEvents();
    void localiseDefaultTexts();
    void layoutClient();
    QLineEdit* fieldWidget(FieldId id) const;
    void takeFieldText(FieldId id);
    void showClock();
    void followRunning(bool wasRunning);
    void presentAgain();
    void setCaption(QLabel* label, const std::string& text);
    void handle(const std::function<void()>& handler) { report_->dispatch(handler); }

    // First in, last out: the report shows the core's failures.
    ProgramCore core_;
    QWidget* client_ = nullptr;
    PanelScroller* leftScroll_ = nullptr;
    PanelScroller* rightScroll_ = nullptr;
    SceneSurface* surface_ = nullptr;
    QWidget* sceneContainer_ = nullptr;
    std::unique_ptr<ErrorReport> report_;
    std::unique_ptr<GlApi> gl_;
    OpenGlApi* openGl_ = nullptr; // gl_, when it draws on the real surface
    bool ownSurface_ = true;
    bool created_ = false;
    bool contextMade_ = false;
    std::function<void()> beforeFirstGlCall_;

    float aspect_ = 0;
    float viewScale_ = 0;
    double layoutScale_ = 1;
    std::array<QLineEdit*, kFieldIdCount> fields_{};

    FrameInputs lastPresented_;
    std::function<void(GlApi&)> overlay_;
    unsigned long overlayRevision_ = 0;
    bool pictureStale_ = true;
    long long framesPresented_ = 0;
};

// The locale's decimal separator: its first character, or "." if it has none.
std::string ReadDecimalSeparator();

} // namespace cm
