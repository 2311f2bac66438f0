#include "study/video_recorder.h"

#include "model/clock_ticks.h"
#include "model/kinematics_recorder.h"
#include "model/label_format.h"
#include "model/moving_point.h"
#include "model/number_parser.h"
#include "model/simulation.h"
#include "render/frame.h"
#include "render/offscreen_frame.h"
#include "study/save_file.h"
#include "study/settings_store.h"
#include "video/video_encoder.h"
#include "window/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#ifndef CM_VIDEO_MODULE_FROM_BIN
#define CM_VIDEO_MODULE_FROM_BIN "../lib/composite-motion"
#endif

namespace cm {

namespace {

QString StageReason(VideoFailure::Stage stage) {
    switch (stage) {
    case VideoFailure::NoEncoder:
        return VideoRecorder::tr(
            "в библиотеках FFmpeg этой системы нет кодировщика для этого формата");
    case VideoFailure::Setup:
        return VideoRecorder::tr("кодировщик не принял параметры записи");
    case VideoFailure::Open:
        return VideoRecorder::tr("файл не открывается для записи");
    case VideoFailure::Encode:
        return VideoRecorder::tr("не удалось закодировать кадр");
    case VideoFailure::Write:
        return VideoRecorder::tr("не удалось записать данные в файл");
    case VideoFailure::Finish:
        return VideoRecorder::tr("не удалось дописать конец файла");
    case VideoFailure::None:
        break;
    }
    return VideoRecorder::tr("неизвестная ошибка");
}

QString EncoderReason(const VideoFailure& f) {
    QString reason = StageReason(f.stage);
    // An invalid argument to the libraries is a setting, not a file name.
    if (f.errorNumber == EINVAL)
        reason += QStringLiteral(": ") + VideoRecorder::tr("недопустимые параметры");
    else if (f.errorNumber)
        reason += QStringLiteral(": ") + SystemReason(f.errorNumber);
    if (!f.detail.empty()) reason += QStringLiteral(" (%1)").arg(QString::fromStdString(f.detail));
    return reason;
}

QString OffscreenReason(const OffscreenFrame& frame) {
    switch (frame.failure()) {
    case OffscreenFrame::NoContext:
        return VideoRecorder::tr("не удалось создать контекст OpenGL");
    case OffscreenFrame::NotCurrent:
        return VideoRecorder::tr("не удалось сделать контекст OpenGL текущим");
    case OffscreenFrame::NoFramebuffers:
        return VideoRecorder::tr("OpenGL не поддерживает кадровые буферы");
    case OffscreenFrame::Incomplete:
        return VideoRecorder::tr("OpenGL не даёт кадрового буфера такого размера (%1)")
            .arg(frame.detail());
    case OffscreenFrame::None:
        break;
    }
    return {};
}

// Where the encoder module may be: named outright (the build's tests and
// benchmarks), where the install puts it beside the program's binary, or
// beside the binary itself (the build tree).
QStringList ModuleCandidates() {
    QStringList paths;
    const QString named = qEnvironmentVariable("CM_VIDEO_MODULE");
    if (!named.isEmpty()) paths << named;
    const QString name = QString::fromLatin1(kVideoModuleName) + QStringLiteral(".so");
    const QDir bin(QCoreApplication::applicationDirPath());
    paths << QDir::cleanPath(
        bin.filePath(QString::fromUtf8(CM_VIDEO_MODULE_FROM_BIN) + QLatin1Char('/') + name));
    paths << bin.filePath(name);
    return paths;
}

// Loaded once and kept: what it made must never outlive its code.
MakeVideoEncoderFunction LoadEncoderModule(QString* error) {
    static MakeVideoEncoderFunction make = nullptr;
    if (make) return make;
    QStringList tried;
    for (const QString& path : ModuleCandidates()) {
        if (!QFileInfo::exists(path)) {
            tried << path;
            continue;
        }
        QLibrary library(path);
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        make = reinterpret_cast<MakeVideoEncoderFunction>(library.resolve(kMakeVideoEncoderSymbol));
        if (make) return make;
        tried << QStringLiteral("%1: %2").arg(path, library.errorString());
    }
    *error = VideoRecorder::tr("не найден модуль записи видео (%1)")
                 .arg(tried.join(QStringLiteral("; ")));
    return nullptr;
}

// Reserves a name for the file being written, in the folder it will live
// in, so that the finished file takes its place by a rename on the same disk.
// Returns the name, or an empty string with the error number.
QString ReserveTemporary(const QString& path, int* number) {
    const QFileInfo info(path);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate = info.dir().filePath(
            QStringLiteral(".%1.%2.part")
                .arg(info.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        // Created as any new file is, so the finished video gets the
        // folder's usual permissions.
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST) {
            *number = errno;
            return {};
        }
    }
    *number = EEXIST;
    return {};
}

// A number for the user, with the window's decimal separator.
QString Decimal(double value, char form, int precision, const std::string& separator) {
    return QString::number(value, form, precision)
        .replace(QLatin1Char('.'), QString::fromStdString(separator));
}

QString Seconds(double t, const std::string& separator) {
    return QString::fromStdString(FormatLabelNumber(t, separator)).trimmed();
}

void DrawTimeLabel(QImage& image, const QString& text) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = QApplication::font();
    font.setPixelSize(std::max(12, image.height() / 28));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int margin = font.pixelSize() / 2;
    painter.drawText(QRect(margin, margin, image.width() - 2 * margin, image.height() - 2 * margin),
                     Qt::AlignLeft | Qt::AlignTop, text);
}

// The form of the dialog: what to record, and where.
class VideoDialog : public QDialog {
  public:
    VideoDialog(QWidget* parent, const VideoJob& job, QSize windowSize, bool anyOverlay, double dt,
                std::string separator)
        : QDialog(parent), dt_(dt), separator_(std::move(separator)) {
        setObjectName(QStringLiteral("VideoDialog"));
        setWindowTitle(VideoRecorder::tr("Запись видео"));
        auto* form = new QFormLayout(this);

        path_ = new QLineEdit(job.path, this);
        path_->setObjectName(QStringLiteral("VideoPath"));
        path_->setMinimumWidth(320);
        auto* browseButton = new QPushButton(VideoRecorder::tr("Обзор…"), this);
        auto* pathRow = new QHBoxLayout;
        pathRow->addWidget(path_);
        pathRow->addWidget(browseButton);
        form->addRow(VideoRecorder::tr("Файл:"), pathRow);

        format_ = new QComboBox(this);
        format_->setObjectName(QStringLiteral("VideoFormat"));
        format_->addItem(VideoRecorder::tr("MP4 (H.264)"));
        format_->addItem(VideoRecorder::tr("WebM (VP9)"));
        format_->setCurrentIndex(job.format == VideoJob::WebM ? 1 : 0);
        form->addRow(VideoRecorder::tr("Формат:"), format_);

        start_ = new QLineEdit(Decimal(job.start, 'g', 12, separator_), this);
        start_->setObjectName(QStringLiteral("VideoStart"));
        end_ = new QLineEdit(Decimal(job.end, 'g', 12, separator_), this);
        end_->setObjectName(QStringLiteral("VideoEnd"));
        form->addRow(VideoRecorder::tr("Начало, с:"), start_);
        form->addRow(VideoRecorder::tr("Конец, с:"), end_);

        windowSize_ = new QRadioButton(VideoRecorder::tr("как в окне: %1 × %2")
                                           .arg(windowSize.width())
                                           .arg(windowSize.height()),
                                       this);
        windowSize_->setObjectName(QStringLiteral("VideoWindowSize"));
        customSize_ = new QRadioButton(VideoRecorder::tr("другой:"), this);
        customSize_->setObjectName(QStringLiteral("VideoCustomSize"));
        const QSize custom = job.size.isEmpty() ? windowSize : job.size;
        width_ = new QSpinBox(this);
        width_->setObjectName(QStringLiteral("VideoWidth"));
        height_ = new QSpinBox(this);
        height_->setObjectName(QStringLiteral("VideoHeight"));
        for (QSpinBox* box : {width_, height_}) {
            box->setRange(16, 7680);
            box->setSingleStep(2);
        }
        width_->setValue(custom.width());
        height_->setValue(custom.height());
        (job.size.isEmpty() ? windowSize_ : customSize_)->setChecked(true);
        auto* sizeRow = new QHBoxLayout;
        sizeRow->addWidget(customSize_);
        sizeRow->addWidget(width_);
        sizeRow->addWidget(new QLabel(QStringLiteral("×"), this));
        sizeRow->addWidget(height_);
        sizeRow->addStretch();
        form->addRow(VideoRecorder::tr("Размер кадра:"), windowSize_);
        form->addRow(QString(), sizeRow);

        overlay_ = new QCheckBox(VideoRecorder::tr("Векторы и траектории, как в окне"), this);
        overlay_->setObjectName(QStringLiteral("VideoOverlay"));
        overlay_->setEnabled(anyOverlay);
        overlay_->setChecked(anyOverlay && job.overlay);
        if (!anyOverlay)
            overlay_->setToolTip(VideoRecorder::tr("В окне не включено ни одно построение"));
        timeLabel_ = new QCheckBox(VideoRecorder::tr("Время t в углу кадра"), this);
        timeLabel_->setObjectName(QStringLiteral("VideoTimeLabel"));
        timeLabel_->setChecked(job.timeLabel);
        form->addRow(QString(), overlay_);
        form->addRow(QString(), timeLabel_);

        summary_ = new QLabel(this);
        summary_->setObjectName(QStringLiteral("VideoSummary"));
        summary_->setWordWrap(true);
        form->addRow(summary_);

        auto* buttons = new QDialogButtonBox(this);
        buttons->addButton(VideoRecorder::tr("Записать"), QDialogButtonBox::AcceptRole);
        buttons->addButton(VideoRecorder::tr("Отмена"), QDialogButtonBox::RejectRole);
        form->addRow(buttons);

        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });
        connect(format_, &QComboBox::currentIndexChanged, this, [this] { matchExtension(); });
        for (QLineEdit* e : {start_, end_})
            connect(e, &QLineEdit::textChanged, this, [this] { summarise(); });
        const auto sizeChosen = [this] {
            width_->setEnabled(customSize_->isChecked());
            height_->setEnabled(customSize_->isChecked());
        };
        connect(customSize_, &QRadioButton::toggled, this, sizeChosen);
        sizeChosen();
        summarise();
    }

    VideoJob::Format format() const {
        return format_->currentIndex() == 1 ? VideoJob::WebM : VideoJob::Mp4;
    }
    QString path() const { return path_->text().trimmed(); }
    QString startText() const { return start_->text(); }
    QString endText() const { return end_->text(); }
    QSize size() const {
        return customSize_->isChecked() ? QSize(width_->value(), height_->value()) : QSize();
    }
    bool overlay() const { return overlay_->isChecked(); }
    bool timeLabel() const { return timeLabel_->isChecked(); }
    // The browse dialog has asked about replacing it already.
    bool replaceConfirmed() const { return !confirmed_.isEmpty() && confirmed_ == path(); }

  private:
    QString suffix() const {
        return format() == VideoJob::WebM ? QStringLiteral("webm") : QStringLiteral("mp4");
    }

    void browse() {
        const QString mp4 = VideoRecorder::tr("Видео MP4 (*.mp4)");
        const QString webm = VideoRecorder::tr("Видео WebM (*.webm)");
        QString selected = format() == VideoJob::WebM ? webm : mp4;
        const QString chosen =
            QFileDialog::getSaveFileName(this, VideoRecorder::tr("Записать видео"), path(),
                                         mp4 + QStringLiteral(";;") + webm, &selected);
        if (chosen.isEmpty()) return;
        format_->setCurrentIndex(selected == webm ? 1 : 0);
        path_->setText(chosen);
        matchExtension();
        confirmed_ = path();
    }

    // The name follows the format, so the file's name tells what it holds.
    void matchExtension() {
        QString p = path();
        if (p.isEmpty()) return;
        const QFileInfo info(p);
        const QString ext = info.suffix().toLower();
        if (ext == suffix()) return;
        if (ext == QLatin1String("mp4") || ext == QLatin1String("webm")) p.chop(ext.size() + 1);
        path_->setText(p + QLatin1Char('.') + suffix());
    }

    void summarise() {
        const auto start = TryParseNumber(startText().toStdString(), separator_);
        const auto end = TryParseNumber(endText().toStdString(), separator_);
        if (!start || !end) {
            // Reported when the recording is asked for, as any field's fault is.
            summary_->setText(VideoRecorder::tr("Начало и конец — числа секунд."));
            return;
        }
        const ClockTicks ticks = ClockTicksBetween(*start, *end, dt_, VideoRecorder::kFrameLimit);
        if (ticks.status != ClockTicks::Ok || ticks.times.empty() || !(dt_ > 0)) {
            summary_->setText(
                VideoRecorder::tr("Между началом и концом нет ни одного шага часов."));
            return;
        }
        const double frames = static_cast<double>(ticks.times.size());
        summary_->setText(
            VideoRecorder::tr("Кадров: %1, по одному на шаг часов %2 с; частота %3 кадр/с, "
                              "длительность %4 с.")
                .arg(ticks.times.size())
                .arg(Decimal(dt_, 'g', 6, separator_))
                .arg(Decimal(1 / dt_, 'g', 6, separator_))
                .arg(Decimal(frames * dt_, 'f', 2, separator_)));
    }

    double dt_;
    std::string separator_;
    QLineEdit* path_ = nullptr;
    QComboBox* format_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QRadioButton* windowSize_ = nullptr;
    QRadioButton* customSize_ = nullptr;
    QSpinBox* width_ = nullptr;
    QSpinBox* height_ = nullptr;
    QCheckBox* overlay_ = nullptr;
    QCheckBox* timeLabel_ = nullptr;
    QLabel* summary_ = nullptr;
    QString confirmed_;
};

bool AnyOn(const OverlaySwitches& on) {
    for (bool b : on)
        if (b) return true;
    return false;
}

} // namespace

VideoRecorder::VideoRecorder(TForm1& form, std::function<OverlaySwitches()> overlays,
                             SettingsStore& settings, QObject* parent)
    : QObject(parent), form_(form), overlays_(std::move(overlays)), settings_(settings) {}

QSize VideoRecorder::windowSize() const {
    const FrameInputs in = form_.currentFrameInputs();
    return {in.viewportWidth & ~1, in.viewportHeight & ~1};
}

void VideoRecorder::ask() {
    if (last_.path.isEmpty()) {
        QString folder = settings_.folder(DialogFolder::Video);
        if (folder.isEmpty())
            folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
        last_.path = QDir(folder).filePath(QStringLiteral("composite-motion.mp4"));
    }
    VideoDialog dialog(&form_, last_, windowSize(), AnyOn(overlays_()),
                       form_.state().coefficients.dt, form_.separator());
    for (;;) {
        if (dialog.exec() != QDialog::Accepted) return;
        VideoJob job;
        job.format = dialog.format();
        job.path = dialog.path();
        job.size = dialog.size();
        job.overlay = dialog.overlay();
        job.timeLabel = dialog.timeLabel();
        bool read = false;
        // Read as the fields are, and a fault reported as theirs is.
        form_.errorReport().dispatch([&] {
            job.start = static_cast<double>(
                ParseNumber(dialog.startText().toStdString(), form_.separator()));
            job.end =
                static_cast<double>(ParseNumber(dialog.endText().toStdString(), form_.separator()));
            read = true;
        });
        if (!read) continue;
        if (job.path.isEmpty()) {
            fail(job.path, VideoRecorder::tr("не указан файл"));
            continue;
        }
        if (QFileInfo::exists(job.path) && !dialog.replaceConfirmed() &&
            QMessageBox::question(
                &dialog, VideoRecorder::tr("Запись видео"),
                VideoRecorder::tr("Файл «%1» уже есть. Заменить его?").arg(job.path)) !=
                QMessageBox::Yes)
            continue;
        dialog.hide();
        settings_.rememberFolder(DialogFolder::Video, job.path);
        record(job);
        return;
    }
}

void VideoRecorder::fail(const QString& path, const QString& reason) {
    form_.errorReport().reportActionFailure(
        VideoRecorder::tr("Не удалось записать видео «%1»: %2.").arg(path, reason).toStdString());
}

VideoRecorder::Outcome VideoRecorder::record(const VideoJob& job) {
    last_ = job;
    // The window's inputs as they stand: the run on screen goes on, and the
    // recording shows the motion these inputs give from its start to its end.
    const Coefficients c = form_.state().coefficients;
    const PointParameters p = form_.pointParameters();
    const CameraState camera = form_.state().camera;
    const double zoom = form_.zoom();
    const OverlaySwitches on = overlays_();
    const bool overlay = job.overlay && AnyOn(on);
    const std::string separator = form_.separator();

    if (!(job.end > job.start)) {
        fail(job.path, VideoRecorder::tr("конец записи должен быть позже её начала"));
        return Failed;
    }
    const ClockTicks ticks = ClockTicksBetween(job.start, job.end, c.dt, kFrameLimit);
    if (ticks.status == ClockTicks::TooMany) {
        fail(job.path,
             VideoRecorder::tr("больше %1 кадров; сократите время записи или увеличьте шаг")
                 .arg(static_cast<qulonglong>(kFrameLimit)));
        return Failed;
    }
    if (ticks.status == ClockTicks::Stuck || ticks.times.empty()) {
        fail(job.path, VideoRecorder::tr("при шаге %1 с часы не доходят от начала до конца")
                           .arg(Decimal(c.dt, 'g', 6, separator)));
        return Failed;
    }
    QSize size = job.size.isEmpty() ? windowSize() : job.size;
    size = QSize(size.width() & ~1, size.height() & ~1);
    if (size.width() < 2 || size.height() < 2) {
        fail(job.path, VideoRecorder::tr("кадр размером %1 × %2 слишком мал")
                           .arg(size.width())
                           .arg(size.height()));
        return Failed;
    }

    QString error;
    const MakeVideoEncoderFunction make = LoadEncoderModule(&error);
    if (!make) {
        fail(job.path, error);
        return Failed;
    }
    OffscreenFrame target(size);
    if (!target.isValid()) {
        fail(job.path, tr("не удалось подготовить кадр %1 × %2: %3")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(OffscreenReason(target)));
        return Failed;
    }
    int number = 0;
    const QString temporary = ReserveTemporary(job.path, &number);
    if (temporary.isEmpty()) {
        fail(job.path, VideoRecorder::tr("не удалось создать файл в папке «%1»: %2")
                           .arg(QFileInfo(job.path).absolutePath(), SystemReason(number)));
        return Failed;
    }
    const auto discard = [&temporary] { ::unlink(QFile::encodeName(temporary).constData()); };

    std::unique_ptr<VideoEncoder> encoder(make());
    VideoSettings settings;
    settings.container = job.format == VideoJob::WebM ? VideoContainer::WebM : VideoContainer::Mp4;
    settings.width = size.width();
    settings.height = size.height();
    settings.frameSeconds = c.dt;
    if (!encoder->open(QFile::encodeName(temporary).toStdString(), settings)) {
        const QString reason = EncoderReason(encoder->failure());
        encoder.reset();
        discard();
        fail(job.path, reason);
        return Failed;
    }

    const int total = static_cast<int>(ticks.times.size());
    QProgressDialog progress(&form_);
    progress.setObjectName(QStringLiteral("VideoProgress"));
    progress.setWindowTitle(VideoRecorder::tr("Запись видео"));
    progress.setCancelButtonText(VideoRecorder::tr("Отменить"));
    progress.setRange(0, total);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setLabelText(VideoRecorder::tr("Запись в «%1»").arg(QFileInfo(job.path).fileName()));
    progress.show();

    // The overlay's traces are those of a run from zero, as in the window.
    KinematicsRecorder kinematics(1);
    // The point moves along the disk in the video as it does in the window.
    const RelativeMotion motion = form_.core().relativeMotion();
    if (overlay) kinematics.replayTo(ticks.times.front(), c, p, motion);
    const std::function<void(GlApi&)> drawOverlay = [&](GlApi& gl) {
        if (kinematics.hasLatest())
            DrawKinematicsOverlay(gl, kinematics.latest(), kinematics.traces(), on);
    };

    FrameInputs in;
    in.camera = camera;
    in.aspect = static_cast<float>(static_cast<long double>(size.width()) /
                                   static_cast<long double>(size.height()));
    in.viewportWidth = size.width();
    in.viewportHeight = size.height();
    in.zoom = zoom;
    QImage picture;
    QElapsedTimer sinceText;
    bool failed = false;
    int done = 0;
    for (const float t : ticks.times) {
        const TrackedPoint point = MarkerPosition(t, c, p, motion);
        in.point = ScenePoint{point.x, point.y, point.z};
        if (overlay) kinematics.record(t, c, p, motion);
        DrawFrame(target.gl(), in, overlay ? drawOverlay : std::function<void(GlApi&)>());
        target.read(picture);
        if (job.timeLabel)
            DrawTimeLabel(picture, VideoRecorder::tr("t = %1 с").arg(Seconds(t, separator)));
        if (!encoder->addFrame(picture.constBits(), static_cast<int>(picture.bytesPerLine()))) {
            failed = true;
            break;
        }
        ++done;
        emit frameRecorded(done, total);
        progress.setValue(done);
        // Setting a label lays the dialog out; a few times a second is enough.
        if (!sinceText.isValid() || sinceText.elapsed() > 200 || done == total) {
            progress.setLabelText(VideoRecorder::tr("Запись в «%1»: кадр %2 из %3, t = %4 с")
                                      .arg(QFileInfo(job.path).fileName())
                                      .arg(done)
                                      .arg(total)
                                      .arg(Seconds(t, separator)));
            sinceText.start();
        }
        // The window's clock and frames go on between the recording's frames.
        QCoreApplication::processEvents();
        if (progress.wasCanceled()) break;
    }
    if (!failed && done == total && !encoder->finish()) failed = true;
    const QString reason = failed ? EncoderReason(encoder->failure()) : QString();
    encoder.reset();
    progress.hide();
    if (failed || done < total) {
        discard();
        if (failed) fail(job.path, reason);
        return failed ? Failed : Cancelled;
    }
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(job.path).constData()) != 0) {
        const int why = errno;
        discard();
        fail(job.path,
             VideoRecorder::tr("не удалось дать файлу его имя: %1").arg(SystemReason(why)));
        return Failed;
    }
    return Written;
}

} // namespace cm
