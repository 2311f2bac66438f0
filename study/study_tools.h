#pragma once
// What the program offers beyond the animation itself: the menu bar, view
// presets and zoom, keyboard shortcuts, the kinematics of the tracked point
// as vectors and traces in the scene, the analysis window and the exports.
// All of it is off until asked for, so the window behaves as it always did.

#include "input/view_presets.h"
#include "model/csv_export.h"
#include "render/overlay.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <cstddef>
#include <memory>

class QAction;
class QImage;
class QMenu;
class QSettings;
class QShortcut;
class QWidget;

namespace cm {

class TForm1;
class AnalysisWindow;
class InstantTools;
class KinematicsRecorder;
class MovingPointPanel;
class OverlayLegend;
class SettingsStore;
class SolutionCheckDialog;
class ClassSetDialog;
class VariantActions;
class VideoRecorder;

class StudyTools : public QObject {
    Q_OBJECT
  public:
    // Adds the menu bar and the shortcuts to `form`; the client area keeps its
    // size, the window grows by the menu bar.
    explicit StudyTools(TForm1& form);
    ~StudyTools() override;

    void applyPreset(ViewPreset preset);
    void saveScreenshot(const QString& path);
    // Every `every`-th tick of the record, as the export dialog offers.
    void exportCsv(const QString& path, CsvFormat format = kCsvPoint, std::size_t every = 1);
    // Asks for the file and the format, then exports.
    void askCsvExport(QWidget* parent);
    void showAnalysis();
    // "Проверить решение…": pauses the run and shows the check for the
    // moment shown, of the values named by `keys` (all when empty).
    void showSolutionCheck(const QStringList& keys = {});
    SolutionCheckDialog* solutionCheck() const;
    // "Набор вариантов…".
    void showClassSet();
    ClassSetDialog* classSet() const;
    // "Анализ → Движущаяся точка…": the panel of the point that moves along
    // the disk, made on first use.
    void showMovingPoint();
    MovingPointPanel& movingPoint();
    QAction* movingPointAction() const { return movingPointAction_; }
    void showShortcuts();
    void showAbout();

    // Overlay switches, also reachable from the "Вид" menu: the items the
    // scene's overlay draws, named here as StudyTools::AbsoluteTrace and so on.
    using Overlay = OverlayItem;
    using enum OverlayItem;
    static constexpr int OverlayCount = OverlayItemCount;
    void setOverlay(Overlay which, bool on);
    bool overlay(Overlay which) const { return on_[which]; }
    QAction* overlayAction(Overlay which) const { return overlayActions_[which]; }

    // "Масштаб векторов": one of kVectorScales (another value is refused).
    void setVectorScale(double scale);
    double vectorScale() const { return style_.vectorScale; }
    QAction* vectorScaleAction(double scale) const;
    // "Имена векторов": each arrow's name at its tip (on at the start).
    void setVectorNames(bool on);
    bool vectorNames() const { return style_.names; }
    QAction* vectorNamesAction() const { return namesAction_; }
    // "Смотреть из": the ground or the cart.
    void setViewFrame(ViewFrame frame);
    ViewFrame viewFrame() const;
    QAction* viewFrameAction(ViewFrame frame) const;

    const KinematicsRecorder& recorder() const { return *recorder_; }
    InstantTools& instant() const { return *instant_; }
    VideoRecorder& video() const { return *video_; }
    AnalysisWindow* analysisWindow() const;

    // Variants: "Открыть вариант…", "Сохранить вариант…", "Сбросить к исходным".
    VariantActions& variants() const { return *variants_; }
    // From now on remembers the window, the camera, the tools and the file
    // dialogs' folders in `settings`, after restoring what it already holds.
    void useSettings(std::unique_ptr<QSettings> settings);
    SettingsStore& settings() const { return *settings_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The window as it shows itself, in device pixels.
    QImage windowImage() const;
    void buildMenus();
    void buildShortcuts();
    void updateLegend();
    void modelUpdated();
    void drawOverlay(GlApi& gl) const;
    bool anyOverlay() const;
    void reportError(const QString& text);

    TForm1& form_;
    std::unique_ptr<KinematicsRecorder> recorder_;
    QPointer<AnalysisWindow> analysis_;
    QPointer<SolutionCheckDialog> check_;
    QPointer<ClassSetDialog> classSet_;
    QPointer<MovingPointPanel> movingPoint_;
    QAction* movingPointAction_ = nullptr;
    InstantTools* instant_ = nullptr;
    VideoRecorder* video_ = nullptr;
    OverlayLegend* legend_ = nullptr;
    QShortcut* restartKey_ = nullptr;
    QShortcut* helpKey_ = nullptr;
    SettingsStore* settings_ = nullptr;
    VariantActions* variants_ = nullptr;
    OverlaySwitches on_ = {};
    QAction* overlayActions_[OverlayCount] = {};
    OverlayStyle style_{.vectorScale = 1, .names = true, .camera = {}, .zoom = 1};
    QAction* namesAction_ = nullptr;
    QAction* scaleActions_[kVectorScales.size()] = {};
    QAction* frameActions_[2] = {};
};

} // namespace cm
