/*
 * Fills the window's menu bar and keys, and ties each entry to the form, the recorder or a tool
 * window. On the form's update signal the current state goes to the recorder; when that reports a
 * change and an overlay is on, a redraw is requested, and the drawing callback reads the same
 * recorder. Menu ticks and the setters hold one state from two sides, so either may start a change
 * and the other follows. Tool windows are made on first use and reused while they live. Settings
 * and variants must exist before the menus, and the menus before anything that uses the tools
 * created along with them.
 */
#include "study/study_tools.h"

#include "model/csv_export.h"
#include "model/kinematics.h"
#include "model/kinematics_recorder.h"
#include "render/gl_api.h"
#include "render/overlay.h"
#include "render/scene_surface.h"
#include "study/analysis_window.h"
#include "study/class_set_dialog.h"
#include "study/csv_file.h"
#include "study/file_dialogs.h"
#include "study/instant_tools.h"
#include "study/moving_point_panel.h"
#include "study/overlay_legend.h"
#include "study/screenshot.h"
#include "model/moving_point.h"
#include "study/settings_store.h"
#include "study/solution_check_dialog.h"
#include "study/variant_actions.h"
#include "study/video_recorder.h"
#include "window/form1.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTimer>

#include <optional>
#include <stdexcept>

namespace cm {

namespace {

// In the order of OverlayItem.
const char* const kMenuTexts[StudyTools::OverlayCount] = {
    QT_TRANSLATE_NOOP("cm::StudyTools", "Траектория точки (абсолютная)"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "Траектория в системе тележки (относительная)"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "Скорость относительная"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "Скорость переносная"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "Скорость абсолютная"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "Ускорение относительное"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "Ускорение переносное"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "Ускорение абсолютное"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "Ускорение относительное касательное"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "Ускорение относительное нормальное"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "Ускорение Кориолиса"),
};

// A key as the note shows it: the arrows as arrows, the rest as the system
// names them ("Ctrl+Shift+R").
QString KeyText(const QKeySequence& key) {
    // The whole sequence is compared, so an arrow with a modifier, such as Ctrl+Right, does not
    // match here and gets the system's text.
    if (key == QKeySequence(Qt::Key_Right)) return QStringLiteral("→");
    if (key == QKeySequence(Qt::Key_Left)) return QStringLiteral("←");
    return key.toString(QKeySequence::NativeText);
}

// An action's menu text as the note's words: "Записать видео…" -> "записать видео".
QString ActionWords(QString text) {
    // Menu texts carry & before their access letter, which would otherwise show in the note.
    text.remove(QLatin1Char('&'));
    // The ellipsis is one character, U+2026, so chopping one removes it whole; three typed dots
    // would stay.
    if (text.endsWith(QChar(0x2026))) text.chop(1);
    // Only the first letter is lowered, so an abbreviation further on, such as CSV, keeps its
    // capitals. The test is needed because an empty text has no element 0.
    if (!text.isEmpty()) text[0] = text[0].toLower();
    return text;
}

QString ShortcutLine(const QKeySequence& key, const QString& words) {
    return KeyText(key) + QStringLiteral(" — ") + words;
}

// A note that does not stop the animation while it is read.
void ShowNote(QWidget* parent, const QString& title, const QString& text) {
    // Made on the heap because show() returns at once and the note outlives this call.
    // WA_DeleteOnClose frees it when it is closed; without that, each note read would stay with
    // its parent until the parent goes.
    auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("Note"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

} // namespace

// The form is the QObject parent, so this object is destroyed with it and the form_ reference does
// not outlast the window.
StudyTools::StudyTools(TForm1& form)
    : QObject(&form), form_(form), recorder_(std::make_unique<KinematicsRecorder>()) {
    // Read before the menus are built, so these are the sizes without a bar. A client area of 800
    // by 600 and a bar whose hint is 22 high give a window of 800 by 622.
    const int clientW = form_.ClientWidth();
    const int clientH = form_.ClientHeight();
    // Both come before buildMenus, which dereferences them: the file menu takes its first entries
    // from variants_, and the video recorder is given *settings_.
    settings_ = new SettingsStore(this);
    variants_ = new VariantActions(form_, *settings_, this);
    buildMenus();
    buildShortcuts();
    // The client area keeps its size; the window grows by the menu bar.
    form_.resize(clientW, clientH + form_.menuBar()->sizeHint().height());

    // Connected after buildMenus, so the handlers below can use instant_ without testing it.
    connect(&form_, &TForm1::modelUpdated, this, &StudyTools::modelUpdated);
    // A variant that asks for a check opens paused at its moment, with it.
    connect(variants_, &VariantActions::checkAsked, this,
            [this](const QString& moment, const QStringList& keys) {
                // toggleRunning flips the state, so the test is what makes this a pause; called on
                // a paused run it would start it. showSolutionCheck makes the same test later and
                // then finds nothing to do.
                if (form_.isRunning()) form_.toggleRunning();
                // The new coefficients are read before the run is laid to the moment.
                form_.errorReport().dispatch([this] { form_.FormPaint(); });
                instant_->goToMoment(moment);
                showSolutionCheck(keys);
            });
    // The record starts afresh together with the run, and the redraw request takes the old run's
    // traces off the picture.
    connect(&form_, &TForm1::restarted, this, [this] {
        recorder_->clear();
        form_.overlayChanged();
    });
    // With no scene surface the wheel is left unconnected and the zoom changes only through the
    // other callers of setZoom.
    if (SceneSurface* s = form_.sceneSurface()) {
        connect(s, &SceneSurface::wheelTurned, this,
                [this](int delta) { form_.setZoom(ZoomAfterWheel(form_.zoom(), delta)); });
    }
}

// Defined here, where KinematicsRecorder is a complete type: the header only declares it, and
// unique_ptr cannot delete an incomplete class.
StudyTools::~StudyTools() = default;

// Null until showAnalysis has made the window, and null again if the window is destroyed, because
// the QPointer clears itself.
AnalysisWindow* StudyTools::analysisWindow() const {
    return analysis_;
}

// Ownership of the settings passes to the store, which also gets the form and this object to work
// on.
void StudyTools::useSettings(std::unique_ptr<QSettings> settings) {
    settings_->attach(std::move(settings), form_, *this);
}

// Besides the menus this creates video_ and instant_ and fills the action arrays that the setters
// use to keep the ticks in step. Initial ticks are set before the signals are connected, so
// building the menus triggers none of the setters.
void StudyTools::buildMenus() {
    QMenuBar* bar = form_.menuBar();
    QMenu* file = bar->addMenu(tr("&Файл"));
    variants_->addTo(file);
    file->addSeparator();
    file->addAction(tr("Сохранить снимок экрана…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                    this, [this] {
                        const QString path = AskFileToSave(
                            &form_, tr("Сохранить снимок экрана"),
                            settings_->startPath(DialogFolder::Screenshot,
                                                 QStringLiteral("composite-motion.png")),
                            {tr("Изображения PNG (*.png)")});
                        // An empty path ends the action before the folder is remembered, so only a
                        // chosen file changes where the next dialog starts. The folder is stored
                        // before the write and therefore stays remembered even if saving fails.
                        if (path.isEmpty()) return;
                        settings_->rememberFolder(DialogFolder::Screenshot, path);
                        saveScreenshot(path);
                    });
    file->addAction(tr("Экспорт данных в CSV…"), this, [this] { askCsvExport(&form_); });
    file->addAction(tr("Набор вариантов…"), this, &StudyTools::showClassSet);
    // The switches and the style go in as callbacks, so the video recorder reads them as they are
    // when it asks, not as they were when the menu was built.
    video_ = new VideoRecorder(
        form_, [this] { return on_; }, [this] { return style_; }, *settings_, this);
    file->addAction(tr("Записать видео…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), video_,
                    &VideoRecorder::ask);
    file->addSeparator();
    // Closing the window, rather than quitting the application, sends it the usual close event. A
    // platform without a standard quit key leaves the action with no shortcut, and showShortcuts
    // then passes over it.
    file->addAction(tr("Выход"), QKeySequence::Quit, &form_, &QWidget::close);

    QMenu* view = bar->addMenu(tr("&Вид"));
    QMenu* camera = view->addMenu(tr("Положение камеры"));
    // The macro only marks these texts for the translation tools; the translation itself happens
    // in tr(text) below.
    const std::pair<const char*, ViewPreset> presets[] = {
        {QT_TRANSLATE_NOOP("cm::StudyTools", "Вдоль оси диска (x)"), ViewPreset::AlongDiskAxis},
        {QT_TRANSLATE_NOOP("cm::StudyTools", "Сбоку (y)"), ViewPreset::FromSide},
        {QT_TRANSLATE_NOOP("cm::StudyTools", "Сверху"), ViewPreset::FromAbove},
        {QT_TRANSLATE_NOOP("cm::StudyTools", "Изометрия"), ViewPreset::Isometric},
    };
    for (auto& [text, preset] : presets) {
        // The lambda outlives the local array, so it captures a value of its own instead of
        // referring to an element.
        const ViewPreset p = preset;
        camera->addAction(tr(text), this, [this, p] { applyPreset(p); });
    }
    view->addAction(tr("Исходный вид"), this, [this] { applyPreset(ViewPreset::Start); });
    QMenu* from = view->addMenu(tr("Смотреть &из"));
    // An action group is exclusive by default: ticking one frame clears the other without code
    // here.
    auto* frames = new QActionGroup(this);
    const std::pair<const char*, ViewFrame> frameTexts[] = {
        {QT_TRANSLATE_NOOP("cm::StudyTools", "&Неподвижной системы отсчёта"), ViewFrame::Fixed},
        {QT_TRANSLATE_NOOP("cm::StudyTools", "Системы отсчёта &тележки"), ViewFrame::Cart},
    };
    for (auto& [text, frame] : frameTexts) {
        const ViewFrame f = frame;
        QAction* a = from->addAction(tr(text));
        a->setCheckable(true);
        a->setChecked(f == ViewFrame::Fixed);
        frames->addAction(a);
        // triggered comes from the user's choice and not from setChecked, so setViewFrame can tick
        // the action without being called again.
        connect(a, &QAction::triggered, this, [this, f] { setViewFrame(f); });
        // The frame's numeric value is the index, so frameActions_ must have room for every
        // ViewFrame value; viewFrameAction reads it the same way.
        frameActions_[static_cast<int>(f)] = a;
    }
    view->addSeparator();
    // Depends on the enum's order: traces first, then velocities, then accelerations. Items 0 and
    // 1 go straight into the view menu, item 2 opens the velocity submenu and item 5 the
    // acceleration one, and later items join the submenu opened last.
    QMenu* vectors = nullptr;
    for (int i = 0; i < OverlayCount; ++i) {
        if (i == RelativeVelocity) vectors = view->addMenu(tr("Векторы скоростей"));
        if (i == RelativeAcceleration) vectors = view->addMenu(tr("Векторы ускорений"));
        QMenu* into = i < RelativeVelocity ? view : vectors;
        QAction* a = into->addAction(tr(kMenuTexts[i]));
        a->setCheckable(true);
        const auto which = static_cast<Overlay>(i);
        // toggled also fires when code calls setChecked, so ticking an action from anywhere runs
        // setOverlay; the comparison there ends the loop.
        connect(a, &QAction::toggled, this, [this, which](bool on) { setOverlay(which, on); });
        overlayActions_[i] = a;
    }
    QMenu* scale = view->addMenu(tr("&Масштаб векторов"));
    auto* scales = new QActionGroup(this);
    for (std::size_t i = 0; i < kVectorScales.size(); ++i) {
        const double k = kVectorScales[i];
        // %L1 writes the number with the locale's decimal sign.
        QAction* a = scale->addAction(QStringLiteral("×%L1").arg(k));
        a->setCheckable(true);
        // The tick at 1 matches the initial vectorScale in style_; the two have to change
        // together.
        a->setChecked(k == 1);
        scales->addAction(a);
        connect(a, &QAction::triggered, this, [this, k] { setVectorScale(k); });
        scaleActions_[i] = a;
    }
    namesAction_ = view->addAction(tr("Имена в&екторов"));
    namesAction_->setCheckable(true);
    namesAction_->setChecked(style_.names);
    connect(namesAction_, &QAction::toggled, this, &StudyTools::setVectorNames);
    view->addSeparator();
    QAction* remember = view->addAction(tr("Запоминать окно и вид"));
    remember->setCheckable(true);
    remember->setObjectName(QStringLiteral("RememberView"));
    // The tick and the store drive each other. This comes to rest because QAction::setChecked
    // emits nothing when the state is already the one asked for.
    connect(remember, &QAction::toggled, settings_, &SettingsStore::setRemembersView);
    connect(settings_, &SettingsStore::remembersViewChanged, remember, &QAction::setChecked);

    QMenu* analysis = bar->addMenu(tr("&Анализ"));
    // showAnalysis, showShortcuts and the checkAsked handler all dereference instant_ without a
    // test, so it has to be made here.
    instant_ = new InstantTools(form_, *recorder_, analysis->menuAction(), this);
    analysis->addAction(tr("Анализ движения…"), this, &StudyTools::showAnalysis);
    analysis->addAction(tr("Проверить решение…"), this, [this] {
        // The values the open variant asks for, else any.
        const std::optional<VariantCheckTexts> check = variants_->current().check;
        showSolutionCheck(check ? check->values : QStringList());
    });
    movingPointAction_ =
        analysis->addAction(tr("Движущаяся точка…"), this, &StudyTools::showMovingPoint);

    QMenu* help = bar->addMenu(tr("&Справка"));
    help->addAction(tr("Сочетания клавиш…"), this, &StudyTools::showShortcuts);
    help->addAction(tr("О программе…"), this, &StudyTools::showAbout);
}

void StudyTools::buildShortcuts() {
    // A line edit claims the keys it would type before a window shortcut
    // sees them, so none of these fires while it would edit. Space is not a
    // shortcut: a shortcut would also take it from a focused button, which
    // presses itself with Space. It is the window's key when nothing that
    // has the keyboard takes it (see eventFilter).
    form_.installEventFilter(this);
    // Both shortcuts are kept as members because showShortcuts reads their keys for the note.
    restartKey_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), &form_);
    connect(restartKey_, &QShortcut::activated, &form_, &TForm1::restart);
    helpKey_ = new QShortcut(QKeySequence(Qt::Key_F1), &form_);
    connect(helpKey_, &QShortcut::activated, this, &StudyTools::showShortcuts);
}

bool StudyTools::eventFilter(QObject* watched, QEvent* event) {
    // A key comes up to the window only when the widget with the keyboard
    // left it: a field types Space, a button presses itself with it.
    if (watched == &form_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be exactly none, so Shift+Space or Ctrl+Space passes on unhandled.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            // Held down, it would pause and resume at the repeat rate.
            if (!key->isAutoRepeat()) form_.toggleRunning();
            // Repeats are consumed too, though they toggle nothing; otherwise a held Space would
            // travel on to the window's own key handling.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void StudyTools::applyPreset(ViewPreset preset) {
    const PresetView v = PresetAngles(preset);
    form_.setCamera(v.azimuth, v.elevation);
    // Only the start view resets the zoom; the other presets turn the camera and leave the zoom
    // the user has set.
    if (preset == ViewPreset::Start) form_.setZoom(1);
}

void StudyTools::setOverlay(Overlay which, bool on) {
    // Stored before the action is touched, because setChecked emits toggled and re-enters this
    // method. Switching on an unticked item runs the nested call to its end with tick and value
    // already equal, and then the outer call finishes with the same values.
    on_[which] = on;
    if (overlayActions_[which] && overlayActions_[which]->isChecked() != on)
        overlayActions_[which]->setChecked(on);
    // The drawing callback is installed only while at least one item is on; an empty function
    // removes it when the last goes off.
    if (anyOverlay()) {
        form_.setOverlay([this](GlApi& gl) { drawOverlay(gl); });
    } else {
        form_.setOverlay({});
    }
    updateLegend();
}

QAction* StudyTools::vectorScaleAction(double scale) const {
    // Exact comparison of doubles works because callers pass values taken from the same table. A
    // value computed some other way may miss by its last bit and gives null.
    for (std::size_t i = 0; i < kVectorScales.size(); ++i)
        if (kVectorScales[i] == scale) return scaleActions_[i];
    return nullptr;
}

void StudyTools::setVectorScale(double scale) {
    QAction* a = vectorScaleAction(scale);
    // A scale outside the table is refused before anything changes, so the ticked action and
    // style_ stay in agreement.
    if (!a) return;
    if (!a->isChecked()) a->setChecked(true);
    style_.vectorScale = scale;
    form_.overlayChanged();
}

void StudyTools::setVectorNames(bool on) {
    // Set first for the same reason as in setOverlay: setChecked below re-enters this method
    // through toggled.
    style_.names = on;
    if (namesAction_ && namesAction_->isChecked() != on) namesAction_->setChecked(on);
    form_.overlayChanged();
}

// The form owns this value and no copy is kept here, so the two cannot disagree.
ViewFrame StudyTools::viewFrame() const {
    return form_.viewFrame();
}

QAction* StudyTools::viewFrameAction(ViewFrame frame) const {
    return frameActions_[static_cast<int>(frame)];
}

void StudyTools::setViewFrame(ViewFrame frame) {
    // The angles and the zoom are the camera's and stay; only its centre moves.
    form_.setViewFrame(frame);
    if (QAction* a = viewFrameAction(frame); a && !a->isChecked()) a->setChecked(true);
    form_.overlayChanged();
}

bool StudyTools::anyOverlay() const {
    return AnyOn(on_);
}

void StudyTools::updateLegend() {
    // Made at the first overlay change, so a session that never touches the overlays has no
    // legend. Later calls reuse it, also when all items are off, and take the readouts' width anew
    // each time.
    if (!legend_) {
        legend_ = new OverlayLegend(nullptr);
        form_.placeBelowReadouts(legend_);
    }
    legend_->showItems(on_);
    legend_->setFixedWidth(form_.readoutsWidth());
}

void StudyTools::modelUpdated() {
    // A hidden check is left alone; showSolutionCheck hands it its keys again before showing it.
    if (check_ && check_->isVisible()) check_->refresh();
    // record() stands left of && on purpose: it must run on every update, even with no overlay on,
    // because the analysis window and the CSV export read the same record. With the operands
    // swapped, time spent without an overlay would be lacking from it.
    const ProgramState& s = form_.state();
    // Both timers bring a frame every 25 ms, also while paused; an unchanged
    // sample must not count as a change, or the overlay would redraw a still
    // picture forever.
    if (recorder_->record(s.t, s.coefficients, form_.pointParameters(),
                          form_.core().relativeMotion()) &&
        anyOverlay())
        form_.overlayChanged();
}

void StudyTools::drawOverlay(GlApi& gl) const {
    // Before the first sample there is nothing to draw, and latest() is not asked for.
    if (!recorder_->hasLatest()) return;
    // style_ holds the user's scale and names; its camera and zoom are only initial values. The
    // copy gets the current ones at each drawing, so the arrows follow the camera without style_
    // being kept up to date.
    OverlayStyle style = style_;
    style.camera = form_.state().camera;
    style.zoom = form_.zoom();
    DrawKinematicsOverlay(gl, recorder_->latest(), recorder_->traces(), on_, style);
}

void StudyTools::reportError(const QString& text) {
    // Through the window's one error report, so it looks and behaves like
    // every other failure.
    form_.errorReport().reportActionFailure(text.toStdString());
}

QImage StudyTools::windowImage() const {
    return WindowPicture(form_);
}

void StudyTools::saveScreenshot(const QString& path) {
    QString reason;
    // The two-argument arg() fills both places in one pass, so a %2 that happens to be in the path
    // is not replaced by the reason.
    if (!SavePicture(windowImage(), path, &reason))
        reportError(tr("Не удалось сохранить снимок в файл «%1»: %2").arg(path, reason));
}

// The parent is the window the question belongs to: the main one from the menu, the analysis
// window from its own export button.
void StudyTools::askCsvExport(QWidget* parent) {
    const std::optional<CsvChoice> choice = AskCsvFile(
        parent, settings_->startPath(DialogFolder::Csv, QStringLiteral("composite-motion.csv")),
        *recorder_, form_.state().coefficients.dt, form_.separator());
    if (!choice) return;
    settings_->rememberFolder(DialogFolder::Csv, choice->path);
    exportCsv(choice->path, choice->format, choice->every);
}

void StudyTools::exportCsv(const QString& path, CsvFormat format, std::size_t every) {
    QString reason;
    // The reason is filled in by the writer and used only on failure; success is silent.
    if (!WriteCsvFile(path, *recorder_, format, every, &reason))
        reportError(tr("Не удалось записать данные в файл «%1»: %2").arg(path, reason));
}

void StudyTools::showAnalysis() {
    if (!analysis_) {
        // The separator is passed as a function, so a change made in the form later reaches the
        // window already open.
        analysis_ = new AnalysisWindow(
            *recorder_, [this] { return form_.separator(); }, &form_);
        connect(analysis_, &AnalysisWindow::exportRequested, this,
                [this] { askCsvExport(analysis_); });
        instant_->setAnalysisWindow(analysis_);
        // The panel's switched signal reports only changes made while this window exists, so the
        // present state has to be handed over once here.
        analysis_->setMovingPoint(form_.core().movingPoint());
    }
    analysis_->show();
    analysis_->raise();
}

SolutionCheckDialog* StudyTools::solutionCheck() const {
    return check_;
}

void StudyTools::showSolutionCheck(const QStringList& keys) {
    // The run is paused so that the moment being checked holds still while answers are typed.
    if (form_.isRunning()) form_.toggleRunning();
    if (!check_) {
        // The dialog gets functions rather than values: each evaluation reads the form's time,
        // coefficients and point parameters at that moment, which lets one dialog serve later
        // moments and variants.
        check_ = new SolutionCheckDialog(
            [this] {
                // The point as it moves, when it moves along the disk.
                return EvaluatePointKinematics(form_.state().t, form_.state().coefficients,
                                               form_.pointParameters(),
                                               form_.core().relativeMotion());
            },
            [this] { return form_.separator(); },
            [this](const std::function<void()>& handler) { form_.errorReport().dispatch(handler); },
            &form_);
    }
    // Called at each opening, not only the first, so a reused dialog asks for the new keys and not
    // for the previous ones.
    check_->ask(keys);
    check_->show();
    check_->raise();
    check_->activateWindow();
}

ClassSetDialog* StudyTools::classSet() const {
    return classSet_;
}

void StudyTools::showClassSet() {
    // Made once and then shown again; the current variant is fetched through a function, so the
    // dialog sees the one open when it asks.
    if (!classSet_)
        classSet_ = new ClassSetDialog(
            [this] { return variants_->current(); }, [this] { return form_.separator(); },
            *settings_,
            [this](const std::function<void()>& handler) { form_.errorReport().dispatch(handler); },
            &form_);
    classSet_->show();
    classSet_->raise();
    classSet_->activateWindow();
}

MovingPointPanel& StudyTools::movingPoint() {
    // Creates the panel on demand, so the returned reference is valid even before the panel has
    // ever been shown.
    if (!movingPoint_) {
        movingPoint_ = new MovingPointPanel(form_, &form_);
        // analysis_ is looked up when the signal arrives, so the panel and the analysis window may
        // be opened in either order; without a window there is nobody to tell.
        connect(movingPoint_, &MovingPointPanel::switched, this, [this](bool on) {
            if (analysis_) analysis_->setMovingPoint(on);
        });
    }
    return *movingPoint_;
}

void StudyTools::showMovingPoint() {
    MovingPointPanel& panel = movingPoint();
    panel.show();
    panel.raise();
    panel.activateWindow();
}

// Collects the lines from the live actions and shortcuts. Space is written out by hand because
// eventFilter handles it and no action or shortcut carries it.
void StudyTools::showShortcuts() {
    // Each key as its binding has it, so the note cannot fall behind one.
    QStringList lines{tr("Пробел — остановить или запустить"),
                      ShortcutLine(restartKey_->key(), tr("запустить сначала"))};
    const QAction* forward = instant_->stepForwardAction();
    const QAction* back = instant_->stepBackAction();
    const auto add = [&](const QAction* a) {
        // Actions without a key have no line. The step back is skipped because the forward step's
        // line names both keys.
        if (a->shortcut().isEmpty() || a == back) return;
        if (a == forward)
            lines << tr("%1 и %2 — шаг вперёд и назад, пока остановлено")
                         .arg(KeyText(forward->shortcut()), KeyText(back->shortcut()));
        else
            lines << ShortcutLine(a->shortcut(), ActionWords(a->text()));
    };
    // Walks each top menu and one level of submenus; a key on an action nested deeper would not be
    // listed.
    for (const QAction* menu : form_.menuBar()->actions())
        if (menu->menu())
            for (const QAction* a : menu->menu()->actions()) {
                if (a->menu())
                    for (const QAction* inner : a->menu()->actions())
                        add(inner);
                add(a);
            }
    lines << ShortcutLine(helpKey_->key(), tr("эта справка"));
    ShowNote(&form_, tr("Сочетания клавиш"),
             lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                 tr("Перетаскивание мышью над сценой поворачивает камеру, "
                    "колесо мыши приближает и удаляет.\n"
                    "Пока курсор в поле ввода, пробел вводит символ в поле."));
}

void StudyTools::showAbout() {
    ShowNote(&form_, tr("О программе"),
             tr("Сложное движение точки: тележка движется поступательно по закону F1, "
                "диск на ней вращается по закону F2.\n\n"
                "Абсолютное движение точки складывается из переносного (движение тележки) "
                "и относительного (вращение вокруг оси диска)."));
}

} // namespace cm
