/*
 * Adds menus, shortcuts, trace and vector overlays, a legend, exports and the analysis window to
 * the main form. Each model update passes through modelUpdated, which evaluates the kinematics for
 * the form's current time and coefficients, hands a changed sample to the recorder and asks for a
 * redraw if an overlay is on. drawOverlay, the CSV export and the analysis window all read that
 * one recorder, so clearing it on a restart makes them begin again together. setOverlay keeps an
 * overlay's flag, menu mark, drawing callback and legend entry in step.
 */
#include "app/study_tools.h"

#include "app/analysis_window.h"
#include "app/form1.h"
#include "app/kinematics_recorder.h"
#include "model/csv_export.h"
#include "model/kinematics.h"
#include "render/gl_api.h"
#include "render/scene_surface.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace cm {

namespace {

// One overlay's texts and colour. The table below is indexed by StudyTools::Overlay, so its
// entries must stay in the order of that enum. Colour parts run from 0 to 1, as the GL calls take
// them; the legend scales them to 0..255.
struct OverlayStyle {
    const char* menuText;
    const char* legendText;
    float r, g, b;
};

// Distinct from the scene's own red, black, green, white, blue and the yellow
// ground.
const OverlayStyle kStyles[StudyTools::OverlayCount] = {
    {"Траектория точки (абсолютная)", "траектория абсолютная", 0.0f, 0.0f, 0.55f},
    {"Траектория в системе тележки (относительная)", "траектория относит.", 0.45f, 0.45f, 0.45f},
    {"Скорость относительная", "vr — относительная", 1.0f, 0.0f, 1.0f},
    {"Скорость переносная", "ve — переносная", 0.0f, 0.75f, 1.0f},
    {"Скорость абсолютная", "v — абсолютная", 1.0f, 0.5f, 0.0f},
    {"Ускорение относительное", "ar — относительное", 0.5f, 0.0f, 0.75f},
    {"Ускорение переносное", "ae — переносное", 0.0f, 0.45f, 0.45f},
    {"Ускорение абсолютное", "a — абсолютное", 0.55f, 0.27f, 0.07f},
};

// World units per unit of velocity and of acceleration: with the default
// coefficients the longest arrows are about one cart-width long.
constexpr double kVelocityScale = 0.25;
// So a speed of 2 and an acceleration of 5 both give an arrow 0.5 long.
constexpr double kAccelerationScale = 0.1;

Vec3d Plus(Vec3d a, Vec3d b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3d Times(Vec3d a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Length(Vec3d a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
bool Finite(Vec3d a) {
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

void Vertex(GlApi& gl, Vec3d p) {
    gl.vertex3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

// A shaft from `from` along `v`, with a two-stroke head.
void Arrow(GlApi& gl, Vec3d from, Vec3d v, const OverlayStyle& s) {
    const double len = Length(v);
    // Written as a negated comparison so that a NaN length is refused too. The lower limit also
    // keeps the division by len below away from zero.
    if (!(len > 1e-9) || !Finite(v) || !Finite(from)) return;
    const Vec3d tip = Plus(from, v);
    const Vec3d dir = Times(v, 1 / len);
    // Any direction across the shaft will do for the head's two strokes.
    Vec3d side = std::abs(dir.z) < 0.9 ? Vec3d{dir.y, -dir.x, 0} : Vec3d{0, dir.z, -dir.y};
    // The choice above keeps this divisor well away from zero: the first form has a length of at
    // least about 0.43 while |dir.z| < 0.9, the second at least 0.9. For dir = (1, 0, 0) the side
    // is (0, -1, 0).
    side = Times(side, 1 / Length(side));
    // Short arrows get a smaller head, so that it does not swallow the shaft: a length of 0.2
    // gives 0.07, a length of 1 gives the full 0.12.
    const double head = std::min(0.12, len * 0.35);
    const Vec3d back = Plus(tip, Times(dir, -head));
    // Each pair of vertices is a separate segment, which is why the tip is sent three times: for
    // the shaft and for both strokes of the head.
    gl.begin(gl::kLines);
    gl.color3f(s.r, s.g, s.b);
    Vertex(gl, from);
    Vertex(gl, tip);
    Vertex(gl, tip);
    Vertex(gl, Plus(back, Times(side, head * 0.5)));
    Vertex(gl, tip);
    Vertex(gl, Plus(back, Times(side, -head * 0.5)));
    gl.end();
}

// Draws the trace as line strips, moved by shiftX along x. A sample that is not finite ends the
// current strip and the next finite one starts another, so the samples A, B, NaN, C, D give the
// strips A-B and C-D with no line from B to C.
void Path(GlApi& gl, const Trace& trace, double shiftX, const OverlayStyle& s) {
    bool open = false;
    for (std::size_t i = 0; i < trace.Size(); ++i) {
        const TraceSample& p = trace[i];
        const Vec3d v{p.x + shiftX, p.y, p.z};
        if (!Finite(v)) { // a gap in the path
            if (open) gl.end();
            open = false;
            continue;
        }
        if (!open) {
            gl.begin(gl::kLineStrip);
            gl.color3f(s.r, s.g, s.b);
            open = true;
        }
        Vertex(gl, v);
    }
    // Only an open strip is ended: begin and end must pair up, also for an empty trace or one that
    // finishes with a gap.
    if (open) gl.end();
}

// A note that does not stop the animation while it is read.
void ShowNote(QWidget* parent, const QString& title, const QString& text) {
    // Not owned by the caller: show returns at once and the box deletes itself when closed.
    auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("Note"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

} // namespace

StudyTools::StudyTools(TForm1& form)
    : QObject(&form), form_(form), recorder_(std::make_unique<KinematicsRecorder>()) {
    // Measured before buildMenus adds the menu bar, since the resize below needs the size the
    // client area had without it.
    const int clientW = form_.ClientWidth();
    const int clientH = form_.ClientHeight();
    buildMenus();
    buildShortcuts();
    // The client area keeps its size; the window grows by the menu bar.
    form_.resize(clientW, clientH + form_.menuBar()->sizeHint().height());

    connect(&form_, &TForm1::modelUpdated, this, &StudyTools::modelUpdated);
    // Pressing Button2 starts a new history at once. Ctrl+R clicks the same button and so comes
    // through here as well.
    connect(form_.Button2, &QPushButton::clicked, this, [this] {
        recorder_->clear();
        form_.overlayChanged();
    });
    // Without a scene surface there is no wheel to listen to, and the rest of the tools work as
    // usual.
    if (SceneSurface* s = form_.sceneSurface()) {
        connect(s, &SceneSurface::wheelTurned, this,
                [this](int delta) { form_.setZoom(ZoomAfterWheel(form_.zoom(), delta)); });
    }
}

// Defined here, where KinematicsRecorder is a complete type, as unique_ptr needs in order to
// delete it.
StudyTools::~StudyTools() = default;

// Null until showAnalysis has made the window.
AnalysisWindow* StudyTools::analysisWindow() const {
    return analysis_;
}

void StudyTools::buildMenus() {
    QMenuBar* bar = form_.menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&Файл"));
    file->addAction(QStringLiteral("Сохранить снимок экрана…"), QKeySequence::Save, this, [this] {
        const QString path = QFileDialog::getSaveFileName(
            &form_, QStringLiteral("Сохранить снимок экрана"),
            QStringLiteral("composite-motion.png"), QStringLiteral("Изображения PNG (*.png)"));
        // An empty path means the dialog was cancelled.
        if (!path.isEmpty()) saveScreenshot(path);
    });
    file->addAction(QStringLiteral("Экспорт данных в CSV…"), this, [this] {
        const QString path = QFileDialog::getSaveFileName(&form_, QStringLiteral("Экспорт данных"),
                                                          QStringLiteral("composite-motion.csv"),
                                                          QStringLiteral("Таблицы CSV (*.csv)"));
        if (!path.isEmpty()) exportCsv(path);
    });
    file->addSeparator();
    file->addAction(QStringLiteral("Выход"), QKeySequence::Quit, &form_, &QWidget::close);

    QMenu* view = bar->addMenu(QStringLiteral("&Вид"));
    QMenu* camera = view->addMenu(QStringLiteral("Положение камеры"));
    const std::pair<const char*, ViewPreset> presets[] = {
        {"Вдоль оси диска (x)", ViewPreset::AlongDiskAxis},
        {"Сбоку (y)", ViewPreset::FromSide},
        {"Сверху", ViewPreset::FromAbove},
        {"Изометрия", ViewPreset::Isometric},
    };
    for (auto& [text, preset] : presets) {
        // The action fires long after this loop and its array are gone, so the lambda holds the
        // preset by value.
        const ViewPreset p = preset;
        camera->addAction(QString::fromUtf8(text), this, [this, p] { applyPreset(p); });
    }
    view->addAction(QStringLiteral("Исходный вид"), this,
                    [this] { applyPreset(ViewPreset::Start); });
    view->addSeparator();
    QMenu* vectors = nullptr;
    // Relies on the enum order: traces first, then velocities, then accelerations. Following
    // kStyles, entries 0 and 1 go straight into the view menu, 2 opens the velocity submenu and 5
    // the acceleration one. A new overlay has to be placed in its group in both the enum and the
    // table.
    for (int i = 0; i < OverlayCount; ++i) {
        if (i == RelativeVelocity) vectors = view->addMenu(QStringLiteral("Векторы скоростей"));
        if (i == RelativeAcceleration) vectors = view->addMenu(QStringLiteral("Векторы ускорений"));
        QMenu* into = i < RelativeVelocity ? view : vectors;
        QAction* a = into->addAction(QString::fromUtf8(kStyles[i].menuText));
        a->setCheckable(true);
        const auto which = static_cast<Overlay>(i);
        connect(a, &QAction::toggled, this, [this, which](bool on) { setOverlay(which, on); });
        overlayActions_[i] = a;
    }

    QMenu* analysis = bar->addMenu(QStringLiteral("&Анализ"));
    analysis->addAction(QStringLiteral("Анализ движения…"), this, &StudyTools::showAnalysis);

    QMenu* help = bar->addMenu(QStringLiteral("&Справка"));
    help->addAction(QStringLiteral("Сочетания клавиш…"), this, &StudyTools::showShortcuts);
    help->addAction(QStringLiteral("О программе…"), this, &StudyTools::showAbout);
}

void StudyTools::buildShortcuts() {
    // A line edit claims the keys it would type (Space among them) before a
    // window shortcut sees them, so none of these fires while it would edit.
    auto* pause = new QShortcut(QKeySequence(Qt::Key_Space), &form_);
    // Clicks the real button, so the key does exactly what the mouse does and does nothing while
    // the button is disabled.
    connect(pause, &QShortcut::activated, form_.Button1, &QPushButton::click);
    auto* restart = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), &form_);
    connect(restart, &QShortcut::activated, form_.Button2, &QPushButton::click);
    auto* keys = new QShortcut(QKeySequence(Qt::Key_F1), &form_);
    connect(keys, &QShortcut::activated, this, &StudyTools::showShortcuts);
}

// Only the starting view resets the zoom; the other presets turn the camera and keep the user's
// zoom.
void StudyTools::applyPreset(ViewPreset preset) {
    const PresetView v = PresetAngles(preset);
    form_.state().camera.azimuth = v.azimuth;
    form_.state().camera.elevation = v.elevation;
    if (preset == ViewPreset::Start) form_.setZoom(1);
}

// Serves both the menu and calls from code. When the menu mark differs, setChecked emits toggled
// and this method is entered a second time; by then the mark equals `on`, so the recursion stops
// there.
void StudyTools::setOverlay(Overlay which, bool on) {
    on_[which] = on;
    if (overlayActions_[which] && overlayActions_[which]->isChecked() != on)
        overlayActions_[which]->setChecked(on);
    if (anyOverlay()) {
        form_.setOverlay([this](GlApi& gl) { drawOverlay(gl); });
    } else {
        // With the last overlay off, an empty function takes the place of the callback, so
        // drawOverlay is no longer called.
        form_.setOverlay({});
    }
    updateLegend();
}

// Decides whether the drawing callback is installed, whether the legend is shown and whether a new
// sample asks for a redraw.
bool StudyTools::anyOverlay() const {
    for (bool b : on_)
        if (b) return true;
    return false;
}

// Builds the legend on first use with a row for every overlay, then merely shows or hides rows.
// Row i belongs to overlay i throughout, which is what lets the loop below find the widgets by
// position.
void StudyTools::updateLegend() {
    if (!legend_) {
        legend_ = new QFrame(form_.Panel2);
        legend_->setObjectName(QStringLiteral("Legend"));
        auto* grid = new QGridLayout(legend_);
        grid->setContentsMargins(6, 4, 6, 4);
        grid->setVerticalSpacing(2);
        for (int i = 0; i < OverlayCount; ++i) {
            auto* swatch = new QLabel(legend_);
            // The swatch follows the font: a font height of 18 gives 4 + 6 = 10 pixels.
            swatch->setFixedSize(14, 4 + form_.fontMetrics().height() / 3);
            swatch->setStyleSheet(QStringLiteral("background: rgb(%1,%2,%3);")
                                      .arg(int(kStyles[i].r * 255))
                                      .arg(int(kStyles[i].g * 255))
                                      .arg(int(kStyles[i].b * 255)));
            auto* text = new QLabel(QString::fromUtf8(kStyles[i].legendText), legend_);
            grid->addWidget(swatch, i, 0);
            grid->addWidget(text, i, 1);
        }
        const QWidget* above = form_.GroupBox6;
        legend_->move(above->x(), above->geometry().bottom() + 8);
    }
    auto* grid = static_cast<QGridLayout*>(legend_->layout());
    for (int i = 0; i < OverlayCount; ++i) {
        grid->itemAtPosition(i, 0)->widget()->setVisible(on_[i]);
        grid->itemAtPosition(i, 1)->widget()->setVisible(on_[i]);
    }
    legend_->setVisible(anyOverlay());
    // Comes after the rows were shown or hidden, because hidden widgets take no room in the layout
    // and the height must fit what is left. The width is then set to that of the group box above.
    legend_->adjustSize();
    legend_->setFixedWidth(form_.GroupBox6->width());
}

void StudyTools::modelUpdated() {
    const ProgramState& s = form_.state();
    const KinematicsSample k = EvaluateKinematics(s.t, s.coefficients, form_.pointParameters());
    // Both timers bring a frame every 25 ms, also while paused; an unchanged
    // sample must not count as a change, or the overlay would redraw a still
    // picture forever. Compared bit for bit, so NaNs compare equal.
    static_assert(std::is_trivially_copyable_v<KinematicsSample>);
    if (recorder_->hasLatest() && std::memcmp(&recorder_->latest(), &k, sizeof k) == 0) return;
    // Recorded with all overlays off as well, so a trace switched on later already has the points
    // gathered before.
    recorder_->record(k);
    if (anyOverlay()) form_.overlayChanged();
}

// Draws over the finished scene from the recorder's latest sample; after a clear it draws nothing
// until the next one arrives. Paths come first, so the arrows lie on top of them.
void StudyTools::drawOverlay(GlApi& gl) const {
    if (!recorder_->hasLatest()) return;
    const KinematicsSample& k = recorder_->latest();
    // Over the disk they stand on, the arrows would vanish into it.
    gl.disable(gl::kDepthTest);
    gl.lineWidth(2);
    if (on_[AbsoluteTrace]) Path(gl, recorder_->traces().absolute, 0, kStyles[AbsoluteTrace]);
    // The relative trace is stored in the cart's own frame, so it is moved by the cart's present
    // displacement F1 to appear around the disk.
    if (on_[RelativeTrace]) // rides on the cart
        Path(gl, recorder_->traces().relative, k.laws.F1, kStyles[RelativeTrace]);
    gl.lineWidth(3);
    const Vec3d at = k.position;
    // The relative acceleration is drawn as one arrow, the sum of its tangential and normal parts,
    // which the analysis window lists separately.
    const Vec3d relA = Plus(k.relativeTangentialAcceleration, k.relativeNormalAcceleration);
    const std::pair<Overlay, Vec3d> arrows[] = {
        {RelativeVelocity, Times(k.relativeVelocity, kVelocityScale)},
        {TransportVelocity, Times(k.transportVelocity, kVelocityScale)},
        {AbsoluteVelocity, Times(k.absoluteVelocity, kVelocityScale)},
        {RelativeAcceleration, Times(relA, kAccelerationScale)},
        {TransportAcceleration, Times(k.transportAcceleration, kAccelerationScale)},
        {AbsoluteAcceleration, Times(k.absoluteAcceleration, kAccelerationScale)},
    };
    // All arrows start at the point itself, and a zero or non-finite vector is dropped inside
    // Arrow.
    for (auto& [which, v] : arrows)
        if (on_[which]) Arrow(gl, at, v, kStyles[which]);
    // The previous values are not saved: whatever they were, the caller gets back a line width of
    // 4 and the depth test switched on.
    gl.lineWidth(4);
    gl.enable(gl::kDepthTest);
}

void StudyTools::reportError(const QString& text) {
    // Through the window's one error report, so it looks and behaves like
    // every other failure.
    form_.errorReport().reportActionFailure(text.toStdString());
}

// A missing screen yields a null pixmap and so ends in the same error message as a failed grab or
// save. The format is fixed as PNG, whatever extension the path has.
void StudyTools::saveScreenshot(const QString& path) {
    QScreen* screen = form_.screen();
    const QPixmap shot = screen ? screen->grabWindow(form_.winId()) : QPixmap();
    if (shot.isNull() || !shot.save(path, "PNG"))
        reportError(QStringLiteral("Не удалось сохранить снимок в файл «%1».").arg(path));
}

// Writes the whole stored history, oldest sample first and not thinned as the plots are. Only the
// last KinematicsRecorder::kHistoryCapacity samples exist to be written, so a long run loses its
// beginning.
void StudyTools::exportCsv(const QString& path) {
    std::string error;
    if (!WriteCsv(path.toStdString(), recorder_->history(), &error))
        reportError(
            QStringLiteral("Не удалось записать данные: %1").arg(QString::fromStdString(error)));
}

// The window is made once and reused: closing it merely hides it, and showing it again refreshes
// its contents.
void StudyTools::showAnalysis() {
    if (!analysis_) {
        // The separator is passed as a function, so the window asks the form anew at each refresh
        // instead of keeping the value from its creation.
        analysis_ = new AnalysisWindow(
            *recorder_, [this] { return form_.separator(); }, &form_);
        connect(analysis_, &AnalysisWindow::exportRequested, this, [this] {
            const QString path = QFileDialog::getSaveFileName(
                analysis_, QStringLiteral("Экспорт данных"), QStringLiteral("composite-motion.csv"),
                QStringLiteral("Таблицы CSV (*.csv)"));
            if (!path.isEmpty()) exportCsv(path);
        });
    }
    analysis_->show();
    // Brings the window forward when it was already open behind another one.
    analysis_->raise();
}

// The text is written by hand, so a key changed in buildShortcuts or buildMenus has to be changed
// here too.
void StudyTools::showShortcuts() {
    ShowNote(&form_, QStringLiteral("Сочетания клавиш"),
             QStringLiteral("Пробел — остановить или запустить\n"
                            "Ctrl+R — запустить сначала\n"
                            "F1 — эта справка\n"
                            "Ctrl+S — сохранить снимок экрана\n"
                            "Ctrl+Q — выход\n\n"
                            "Перетаскивание мышью над сценой поворачивает камеру, "
                            "колесо мыши приближает и удаляет.\n"
                            "Пока курсор в поле ввода, пробел вводит символ в поле."));
}

void StudyTools::showAbout() {
    ShowNote(
        &form_, QStringLiteral("О программе"),
        QStringLiteral("Сложное движение точки: тележка движется поступательно по закону F1, "
                       "диск на ней вращается по закону F2.\n\n"
                       "Абсолютное движение точки складывается из переносного (движение тележки) "
                       "и относительного (вращение вокруг оси диска)."));
}

} // namespace cm
