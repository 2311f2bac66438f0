#include "study/study_tools.h"

#include "model/csv_export.h"
#include "model/kinematics.h"
#include "model/kinematics_recorder.h"
#include "render/gl_api.h"
#include "render/overlay.h"
#include "render/scene_surface.h"
#include "study/analysis_window.h"
#include "study/instant_tools.h"
#include "study/moving_point_panel.h"
#include "study/save_file.h"
#include "study/settings_store.h"
#include "study/variant_actions.h"
#include "study/video_recorder.h"
#include "window/form1.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QSettings>
#include <QShortcut>
#include <QTimer>

#include <stdexcept>

namespace cm {

namespace {

struct OverlayText {
    const char* menuText;
    const char* legendText;
};

// In the order of OverlayItem.
const OverlayText kTexts[StudyTools::OverlayCount] = {
    {QT_TRANSLATE_NOOP("cm::StudyTools", "Траектория точки (абсолютная)"),
     QT_TRANSLATE_NOOP("cm::StudyTools", "траектория абсолютная")},
    {QT_TRANSLATE_NOOP("cm::StudyTools", "Траектория в системе тележки (относительная)"),
     QT_TRANSLATE_NOOP("cm::StudyTools", "траектория относит.")},
    {QT_TRANSLATE_NOOP("cm::StudyTools", "Скорость относительная"),
     QT_TRANSLATE_NOOP("cm::StudyTools", "vr — относительная")},
    {QT_TRANSLATE_NOOP("cm::StudyTools", "Скорость переносная"),
     QT_TRANSLATE_NOOP("cm::StudyTools", "ve — переносная")},
    {QT_TRANSLATE_NOOP("cm::StudyTools", "Скорость абсолютная"),
     QT_TRANSLATE_NOOP("cm::StudyTools", "v — абсолютная")},
    {QT_TRANSLATE_NOOP("cm::StudyTools", "Ускорение относительное"),
     QT_TRANSLATE_NOOP("cm::StudyTools", "ar — относительное")},
    {QT_TRANSLATE_NOOP("cm::StudyTools", "Ускорение переносное"),
     QT_TRANSLATE_NOOP("cm::StudyTools", "ae — переносное")},
    {QT_TRANSLATE_NOOP("cm::StudyTools", "Ускорение абсолютное"),
     QT_TRANSLATE_NOOP("cm::StudyTools", "a — абсолютное")},
    {QT_TRANSLATE_NOOP("cm::StudyTools", "Ускорение кориолисово"),
     QT_TRANSLATE_NOOP("cm::StudyTools", "ac — кориолисово")},
};

// A note that does not stop the animation while it is read.
void ShowNote(QWidget* parent, const QString& title, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("Note"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

} // namespace

StudyTools::StudyTools(TForm1& form)
    : QObject(&form), form_(form), recorder_(std::make_unique<KinematicsRecorder>()) {
    const int clientW = form_.ClientWidth();
    const int clientH = form_.ClientHeight();
    settings_ = new SettingsStore(this);
    variants_ = new VariantActions(form_, *settings_, this);
    buildMenus();
    buildShortcuts();
    // The client area keeps its size; the window grows by the menu bar.
    form_.resize(clientW, clientH + form_.menuBar()->sizeHint().height());

    connect(&form_, &TForm1::modelUpdated, this, &StudyTools::modelUpdated);
    connect(&form_, &TForm1::restarted, this, [this] {
        recorder_->clear();
        form_.overlayChanged();
    });
    if (SceneSurface* s = form_.sceneSurface()) {
        connect(s, &SceneSurface::wheelTurned, this,
                [this](int delta) { form_.setZoom(ZoomAfterWheel(form_.zoom(), delta)); });
    }
}

StudyTools::~StudyTools() = default;

AnalysisWindow* StudyTools::analysisWindow() const {
    return analysis_;
}

void StudyTools::useSettings(std::unique_ptr<QSettings> settings) {
    settings_->attach(std::move(settings), form_, *this);
}

void StudyTools::buildMenus() {
    QMenuBar* bar = form_.menuBar();
    QMenu* file = bar->addMenu(tr("&Файл"));
    variants_->addTo(file);
    file->addSeparator();
    file->addAction(tr("Сохранить снимок экрана…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                    this, [this] {
                        const QString path = QFileDialog::getSaveFileName(
                            &form_, tr("Сохранить снимок экрана"),
                            settings_->startPath(DialogFolder::Screenshot,
                                                 QStringLiteral("composite-motion.png")),
                            tr("Изображения PNG (*.png)"));
                        if (path.isEmpty()) return;
                        settings_->rememberFolder(DialogFolder::Screenshot, path);
                        saveScreenshot(path);
                    });
    file->addAction(tr("Экспорт данных в CSV…"), this, [this] { askCsvExport(&form_); });
    video_ = new VideoRecorder(
        form_, [this] { return on_; }, *settings_, this);
    file->addAction(tr("Записать видео…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), video_,
                    &VideoRecorder::ask);
    file->addSeparator();
    file->addAction(tr("Выход"), QKeySequence::Quit, &form_, &QWidget::close);

    QMenu* view = bar->addMenu(tr("&Вид"));
    QMenu* camera = view->addMenu(tr("Положение камеры"));
    const std::pair<const char*, ViewPreset> presets[] = {
        {QT_TRANSLATE_NOOP("cm::StudyTools", "Вдоль оси диска (x)"), ViewPreset::AlongDiskAxis},
        {QT_TRANSLATE_NOOP("cm::StudyTools", "Сбоку (y)"), ViewPreset::FromSide},
        {QT_TRANSLATE_NOOP("cm::StudyTools", "Сверху"), ViewPreset::FromAbove},
        {QT_TRANSLATE_NOOP("cm::StudyTools", "Изометрия"), ViewPreset::Isometric},
    };
    for (auto& [text, preset] : presets) {
        const ViewPreset p = preset;
        camera->addAction(tr(text), this, [this, p] { applyPreset(p); });
    }
    view->addAction(tr("Исходный вид"), this, [this] { applyPreset(ViewPreset::Start); });
    view->addSeparator();
    QMenu* vectors = nullptr;
    for (int i = 0; i < OverlayCount; ++i) {
        if (i == RelativeVelocity) vectors = view->addMenu(tr("Векторы скоростей"));
        if (i == RelativeAcceleration) vectors = view->addMenu(tr("Векторы ускорений"));
        QMenu* into = i < RelativeVelocity ? view : vectors;
        QAction* a = into->addAction(tr(kTexts[i].menuText));
        a->setCheckable(true);
        const auto which = static_cast<Overlay>(i);
        connect(a, &QAction::toggled, this, [this, which](bool on) { setOverlay(which, on); });
        overlayActions_[i] = a;
    }

    QMenu* analysis = bar->addMenu(tr("&Анализ"));
    instant_ = new InstantTools(form_, *recorder_, analysis->menuAction(), this);
    analysis->addAction(tr("Анализ движения…"), this, &StudyTools::showAnalysis);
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
    auto* restart = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), &form_);
    connect(restart, &QShortcut::activated, &form_, &TForm1::restart);
    auto* keys = new QShortcut(QKeySequence(Qt::Key_F1), &form_);
    connect(keys, &QShortcut::activated, this, &StudyTools::showShortcuts);
}

bool StudyTools::eventFilter(QObject* watched, QEvent* event) {
    // A key comes up to the window only when the widget with the keyboard
    // left it: a field types Space, a button presses itself with it.
    if (watched == &form_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            // Held down, it would pause and resume at the repeat rate.
            if (!key->isAutoRepeat()) form_.toggleRunning();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void StudyTools::applyPreset(ViewPreset preset) {
    const PresetView v = PresetAngles(preset);
    form_.setCamera(v.azimuth, v.elevation);
    if (preset == ViewPreset::Start) form_.setZoom(1);
}

void StudyTools::setOverlay(Overlay which, bool on) {
    on_[which] = on;
    if (overlayActions_[which] && overlayActions_[which]->isChecked() != on)
        overlayActions_[which]->setChecked(on);
    if (anyOverlay()) {
        form_.setOverlay([this](GlApi& gl) { drawOverlay(gl); });
    } else {
        form_.setOverlay({});
    }
    updateLegend();
}

bool StudyTools::anyOverlay() const {
    for (bool b : on_)
        if (b) return true;
    return false;
}

void StudyTools::updateLegend() {
    if (!legend_) {
        legend_ = new QFrame;
        legend_->setObjectName(QStringLiteral("Legend"));
        auto* grid = new QGridLayout(legend_);
        grid->setContentsMargins(6, 4, 6, 4);
        grid->setVerticalSpacing(2);
        for (int i = 0; i < OverlayCount; ++i) {
            auto* swatch = new QLabel(legend_);
            swatch->setFixedSize(14, 4 + form_.fontMetrics().height() / 3);
            swatch->setStyleSheet(QStringLiteral("background: rgb(%1,%2,%3);")
                                      .arg(int(kOverlayColours[i].r * 255))
                                      .arg(int(kOverlayColours[i].g * 255))
                                      .arg(int(kOverlayColours[i].b * 255)));
            auto* text = new QLabel(tr(kTexts[i].legendText), legend_);
            grid->addWidget(swatch, i, 0);
            grid->addWidget(text, i, 1);
        }
        form_.placeBelowReadouts(legend_);
    }
    auto* grid = static_cast<QGridLayout*>(legend_->layout());
    for (int i = 0; i < OverlayCount; ++i) {
        grid->itemAtPosition(i, 0)->widget()->setVisible(on_[i]);
        grid->itemAtPosition(i, 1)->widget()->setVisible(on_[i]);
    }
    legend_->setVisible(anyOverlay());
    legend_->adjustSize();
    legend_->setFixedWidth(form_.readoutsWidth());
}

void StudyTools::modelUpdated() {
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
    if (!recorder_->hasLatest()) return;
    DrawKinematicsOverlay(gl, recorder_->latest(), recorder_->traces(), on_);
}

void StudyTools::reportError(const QString& text) {
    // Through the window's one error report, so it looks and behaves like
    // every other failure.
    form_.errorReport().reportActionFailure(text.toStdString());
}

QImage StudyTools::windowImage() const {
    // The window draws itself, and the scene is read back from OpenGL: the
    // screen is never read, so nothing that covers the window (the closing
    // file dialog, another program) gets into the picture, a part beyond the
    // screen's edge is there, and no window system has to allow screen grabs.
    QImage shot = form_.grab().toImage();
    if (const QWidget* scene = form_.sceneContainer()) {
        const QImage picture = form_.sceneImage();
        const QRect where(scene->mapTo(&form_, QPoint(0, 0)), scene->size());
        QPainter painter(&shot);
        if (picture.isNull())
            painter.fillRect(where, Qt::black);
        else
            painter.drawImage(where, picture);
    }
    return shot;
}

void StudyTools::saveScreenshot(const QString& path) {
    // Encoded in memory first: a file that fails then fails in a plain write,
    // whose reason the system tells, and never inside the image encoder.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    windowImage().save(&buffer, "PNG");
    const auto write = [&png](QIODevice& out) { return out.write(png) == png.size(); };
    QString reason;
    if (!SaveFile(path, write, &reason))
        reportError(tr("Не удалось сохранить снимок в файл «%1»: %2").arg(path, reason));
}

void StudyTools::askCsvExport(QWidget* parent) {
    // Both formats hold the same numbers; Russian spreadsheets read only the
    // second, so it comes first where the locale writes a decimal comma.
    const QString point = tr("CSV: десятичная точка, через запятую (*.csv)");
    const QString comma =
        tr("CSV для русских таблиц: десятичная запятая, через точку с запятой (*.csv)");
    QString selected = form_.separator() == "," ? comma : point;
    const double hours = static_cast<double>(recorder_->historyCapacity()) * 0.025 / 3600;
    const QString title = tr("Экспорт данных: весь прогон, до %L1 шагов (%L2 ч при шаге 0,025 с)")
                              .arg(static_cast<qulonglong>(recorder_->historyCapacity()))
                              .arg(hours, 0, 'f', 0);
    const QString path = QFileDialog::getSaveFileName(
        parent, title,
        settings_->startPath(DialogFolder::Csv, QStringLiteral("composite-motion.csv")),
        point + QStringLiteral(";;") + comma, &selected);
    if (path.isEmpty()) return;
    settings_->rememberFolder(DialogFolder::Csv, path);
    exportCsv(path, selected == comma ? kCsvComma : kCsvPoint);
}

void StudyTools::exportCsv(const QString& path, CsvFormat format) {
    const KinematicsRecorder& r = *recorder_;
    // The relative law's columns only for a run in which the point moved
    // along the disk, so that an export of the fixed point stays as it was.
    for (std::size_t i = 0; i < r.historySize() && !format.law; ++i)
        format.law = r.motionAt(i).on();
    const auto row = [&r](std::size_t i) {
        CsvRecord record{r.historyAt(i), r.coefficientsAt(i), r.pointAt(i), {}};
        if (const RelativeMotion& m = r.motionAt(i); m.on()) {
            // At the clock's float time, as the sample took the law.
            const Jet j = m.law->Evaluate(static_cast<float>(record.sample.t));
            record.law = {m.path == RelativePath::Rim ? 1.0 : 2.0, static_cast<double>(j.value),
                          static_cast<double>(j.first), static_cast<double>(j.second)};
        }
        return record;
    };
    const auto writeRows = [&](QIODevice& out) {
        return WriteCsv(r.historySize(), row, format, [&out](std::string_view line) {
            const auto size = static_cast<qint64>(line.size());
            return out.write(line.data(), size) == size;
        });
    };
    QString reason;
    if (!SaveFile(path, writeRows, &reason))
        reportError(tr("Не удалось записать данные в файл «%1»: %2").arg(path, reason));
}

void StudyTools::showAnalysis() {
    if (!analysis_) {
        analysis_ = new AnalysisWindow(
            *recorder_, [this] { return form_.separator(); }, &form_);
        connect(analysis_, &AnalysisWindow::exportRequested, this,
                [this] { askCsvExport(analysis_); });
        instant_->setAnalysisWindow(analysis_);
        analysis_->setMovingPoint(form_.core().movingPoint());
    }
    analysis_->show();
    analysis_->raise();
}

MovingPointPanel& StudyTools::movingPoint() {
    if (!movingPoint_) {
        movingPoint_ = new MovingPointPanel(form_, &form_);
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

void StudyTools::showShortcuts() {
    ShowNote(&form_, tr("Сочетания клавиш"),
             tr("Пробел — остановить или запустить\n"
                "Ctrl+R — запустить сначала\n"
                "Ctrl+Shift+R — записать видео\n"
                "→ и ← — шаг вперёд и назад, пока остановлено\n"
                "Ctrl+G — перейти к моменту времени\n"
                "F1 — эта справка\n"
                "Ctrl+O — открыть вариант\n"
                "Ctrl+S — сохранить вариант\n"
                "Ctrl+Shift+S — сохранить снимок экрана\n"
                "Ctrl+Q — выход\n\n"
                "Перетаскивание мышью над сценой поворачивает камеру, "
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
