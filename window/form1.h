#pragma once
// The main window: its components, the event wiring, and the program's state.

#include "input/orbit_control.h"
#include "model/parameters.h"
#include "model/simulation.h"
#include "render/camera.h"
#include "render/frame.h"
#include "window/error_report.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QMainWindow>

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

// The model's variables: they live as long as the window and start at zero.
struct ProgramState {
    float t = 0;
    Coefficients coefficients;
    Laws laws;
    TrackedPoint point;
    CameraState camera;
};

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    struct Options {
        QString applicationTitle = QStringLiteral("composite-motion");
        std::string separator = ",";
        // Draw through this instead of the real OpenGL surface (tests).
        std::unique_ptr<GlApi> gl;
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
    bool isRunning() const;

    // The client area: everything below the window's frame (and menu bar).
    QWidget* client() const { return client_; }
    int ClientWidth() const;
    int ClientHeight() const;
    float aspect() const { return aspect_; }
    float viewScale() const { return viewScale_; }

    ProgramState& state() { return state_; }
    // The point parameters the last complete model step read.
    const PointParameters& pointParameters() const { return pointParameters_; }
    const OrbitControl& orbit() const { return orbit_; }
    ErrorReport& errorReport() { return *report_; }
    SceneSurface* sceneSurface() const { return surface_; }
    QWidget* sceneContainer() const { return sceneContainer_; }
    const std::string& separator() const { return separator_; }
    void setSeparator(std::string separator) { separator_ = std::move(separator); }

    // Counters for measurement: ticks of the clock and frames presented.
    long long clockTicks() const { return clockTicks_; }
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
    double zoom() const { return zoom_; }
    void setZoom(double zoom) { zoom_ = zoom; }

  signals:
    void framePresented();
    // A frame has read the fields and brought the point and its labels up to date.
    void modelUpdated();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void bindComponents();
    void wireEvents();
    void localiseDefaultTexts();
    void layoutClient();
    QLineEdit* fieldWidget(Field field) const;
    std::string fieldText(Field field) const;
    void setCaption(QLabel* label, const std::string& text);
    void handle(const std::function<void()>& handler) { report_->dispatch(handler); }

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

    float aspect_ = 0;
    float viewScale_ = 0;
    ProgramState state_;
    PointParameters pointParameters_;
    OrbitControl orbit_{state_.camera.azimuth, state_.camera.elevation};
    std::string separator_;
    double layoutScale_ = 1;

    FrameInputs lastPresented_;
    // The clock's last tick got as far as its frame (the run length read).
    bool clockDraws_ = true;
    std::function<void(GlApi&)> overlay_;
    unsigned long overlayRevision_ = 0;
    double zoom_ = 1;
    bool pictureStale_ = true;
    long long clockTicks_ = 0;
    long long framesPresented_ = 0;
};

// The locale's decimal separator: its first character, or "." if it has none.
std::string ReadDecimalSeparator();

} // namespace cm
