/*
 * Turns the window's current inputs into a video file, drawing one picture offscreen for each tick
 * of the clock. ask() runs the dialog until the job is acceptable or the user gives up, then hands
 * it to record(). That takes one snapshot of the inputs, checks the job, and prepares the encoder
 * module, the offscreen target, the output file and the encoder, in that order. encode() then
 * draws, reads back and encodes frame by frame while events keep being processed. The file gets
 * its name only after the encoder has finished, and failures on the way are reported through
 * fail().
 */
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
#include "study/video_dialog.h"
#include "study/video_memory.h"
#include "study/video_module.h"
#include "video/video_encoder.h"
#include "window/form1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QProgressDialog>
#include <QStandardPaths>

#include <cerrno>
#include <memory>

namespace cm {

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a new stage
// without a text. None falls through to the unknown error.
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

// Builds the stage, then the system's reason, then the detail in brackets, leaving out what is
// absent: an error number of 0 adds no reason and an empty detail adds no brackets.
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

// Meant for a target whose isValid() is false; for None it returns an empty string.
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

// Trimmed so that padding from the label format leaves no gap where the number is put into a
// sentence.
QString Seconds(double t, const std::string& separator) {
    return QString::fromStdString(FormatLabelNumber(t, separator)).trimmed();
}

// Paints into the picture's own pixels, so it must run after the frame is read back and before it
// is encoded. The painter ends on return, leaving the image free for the encoder.
void DrawTimeLabel(QImage& image, const QString& text) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = QApplication::font();
    // The text scales with the picture but stays at least 12 pixels high: 720 lines give 720 / 28
    // = 25, while 240 lines give 8, raised to 12. The margin is half of that, 12 pixels for 25.
    font.setPixelSize(std::max(12, image.height() / 28));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int margin = font.pixelSize() / 2;
    painter.drawText(QRect(margin, margin, image.width() - 2 * margin, image.height() - 2 * margin),
                     Qt::AlignLeft | Qt::AlignTop, text);
}

// The progress dialog, which also lets the recording be cancelled.
std::unique_ptr<QProgressDialog> ShowProgress(QWidget* parent, const QString& path, int total) {
    auto progress = std::make_unique<QProgressDialog>(parent);
    progress->setObjectName(QStringLiteral("VideoProgress"));
    progress->setWindowTitle(VideoRecorder::tr("Запись видео"));
    progress->setCancelButtonText(VideoRecorder::tr("Отменить"));
    progress->setRange(0, total);
    // By default the dialog waits a few seconds before it appears; zero shows it from the start.
    progress->setMinimumDuration(0);
    // Both are off because the last frame brings the value to the maximum, which would otherwise
    // reset and hide the dialog while the encoder still has to finish.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    // Events are processed during the recording, so modality is what keeps the user from working
    // the program's other windows meanwhile.
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setLabelText(VideoRecorder::tr("Запись в «%1»").arg(QFileInfo(path).fileName()));
    progress->show();
    return progress;
}

} // namespace

// What the recording reads of the window, once, as the inputs stand: the
// run on screen goes on, and the recording shows the motion these inputs
// give from its start to its end.
struct VideoRecorder::Inputs {
    Coefficients coefficients;
    PointParameters point;
    CameraState camera;
    double zoom = 1;
    OverlaySwitches on{};
    OverlayStyle style;
    // The camera rides with the cart in its frame: the view's centre follows F1.
    ViewFrame frame = ViewFrame::Fixed;
    std::string separator;
};

VideoRecorder::VideoRecorder(TForm1& form, std::function<OverlaySwitches()> overlays,
                             std::function<OverlayStyle()> style, SettingsStore& settings,
                             QObject* parent)
    : QObject(parent), form_(form), overlays_(std::move(overlays)), style_(std::move(style)),
      settings_(settings) {}

// Rounded down to even by clearing the lowest bit, so a viewport of 823 × 739 gives 822 × 738. A
// one-pixel side becomes 0, which check() refuses.
QSize VideoRecorder::windowSize() const {
    const FrameInputs in = form_.currentFrameInputs();
    return {in.viewportWidth & ~1, in.viewportHeight & ~1};
}

void VideoRecorder::ask() {
    // Only the first time is a name made up; later the last job's path is offered. The folder is
    // the remembered one, else the system's folder for films, and the home folder when that is
    // empty or no longer exists.
    if (last_.path.isEmpty()) {
        QString folder = settings_.folder(DialogFolder::Video);
        if (folder.isEmpty())
            folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
        last_.path = QDir(folder).filePath(QStringLiteral("composite-motion.mp4"));
    }
    // Created outside the loop, so what the user has entered is still there when a refusal brings
    // the dialog back.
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
            // Reached only when both times have parsed; otherwise read stays false and the dialog
            // opens again.
            read = true;
        });
        if (!read) continue;
        if (job.path.isEmpty()) {
            fail(job.path, VideoRecorder::tr("не указан файл"));
            continue;
        }
        // A file the user has made read-only is not offered for replacing.
        if (const QString refusal = SafeFile::refusal(job.path); !refusal.isEmpty()) {
            fail(job.path, refusal);
            continue;
        }
        // The question is asked only for an existing file whose replacement was not already
        // confirmed while browsing. Any answer but Yes, closing the box included, returns to the
        // dialog.
        if (QFileInfo::exists(job.path) && !dialog.replaceConfirmed() &&
            QMessageBox::question(
                &dialog, VideoRecorder::tr("Запись видео"),
                VideoRecorder::tr("Файл «%1» уже есть. Заменить его?").arg(job.path)) !=
                QMessageBox::Yes)
            continue;
        // Refused here, where another size can still be chosen.
        QSize size = job.size.isEmpty() ? windowSize() : job.size;
        // The same rounding as in check(), so both judge the memory for the same picture.
        size = QSize(size.width() & ~1, size.height() & ~1);
        if (const QString shortfall = MemoryShortfall(size, job.format); !shortfall.isEmpty()) {
            fail(job.path, shortfall);
            continue;
        }
        dialog.hide();
        // Done before recording, so the folder is remembered even if the recording fails or is
        // cancelled.
        settings_.rememberFolder(DialogFolder::Video, job.path);
        // The outcome can be dropped here: record() has already reported a failure, and a
        // cancellation needs no message.
        record(job);
        return;
    }
}

// The reason is put in mid-sentence and the template adds the full stop, so reasons start in lower
// case and end without one. Both values go into a single arg() call, so a "%2" within a file name
// is not taken for a placeholder.
void VideoRecorder::fail(const QString& path, const QString& reason) {
    form_.errorReport().reportActionFailure(
        VideoRecorder::tr("Не удалось записать видео «%1»: %2.").arg(path, reason).toStdString());
}

// Returns an empty string when the job can be recorded, else the reason. On success ticks holds
// the time of each frame and size the final even picture size, and record() uses both.
QString VideoRecorder::check(const VideoJob& job, const Inputs& in, ClockTicks& ticks,
                             QSize& size) const {
    const double dt = in.coefficients.dt;
    // Negated so that a NaN time is refused too, along with equal or reversed times.
    if (!(job.end > job.start)) return tr("конец записи должен быть позже её начала");
    // The limit is passed in so that a long span with a tiny step is reported as TooMany.
    ticks = ClockTicksBetween(job.start, job.end, dt, kFrameLimit);
    if (ticks.status == ClockTicks::TooMany)
        return tr("больше %1 кадров; сократите время записи или увеличьте шаг")
            .arg(static_cast<qulonglong>(kFrameLimit));
    if (ticks.status == ClockTicks::Stuck || ticks.times.empty())
        return tr("при шаге %1 с часы не доходят от начала до конца")
            .arg(UserNumber(dt, 'g', 6, in.separator));
    size = job.size.isEmpty() ? windowSize() : job.size;
    // Comes before the test below, so a side of 1 becomes 0 and is refused as too small.
    size = QSize(size.width() & ~1, size.height() & ~1);
    if (size.width() < 2 || size.height() < 2)
        return tr("кадр размером %1 × %2 слишком мал").arg(size.width()).arg(size.height());
    // ask() has looked at this already, but the free memory may have changed since.
    return MemoryShortfall(size, job.format);
}

// Each step returns Failed after reporting its own reason. The order of the locals matters: they
// are destroyed in reverse, so the encoder goes while the file it writes to still exists.
VideoRecorder::Outcome VideoRecorder::record(const VideoJob& job) {
    // Stored before the checks, so a job that fails is offered again by the next ask().
    last_ = job;
    Inputs in;
    in.coefficients = form_.state().coefficients;
    in.point = form_.pointParameters();
    in.camera = form_.state().camera;
    in.zoom = form_.zoom();
    in.on = overlays_();
    // The style callback may be absent, and calling an empty std::function would throw; the
    // default style then stands.
    if (style_) in.style = style_();
    // The overlay must be drawn with the same camera and zoom as the scene, so these replace
    // whatever the callback returned.
    in.style.camera = in.camera;
    in.style.zoom = in.zoom;
    in.frame = form_.viewFrame();
    in.separator = form_.separator();

    ClockTicks ticks;
    QSize size;
    if (const QString why = check(job, in, ticks, size); !why.isEmpty()) {
        fail(job.path, why);
        return Failed;
    }
    QString error;
    // Loaded before the output file is created, so a missing module leaves nothing behind on disk.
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
    // Cancelled or failed, it goes with whatever it holds and leaves no name.
    SafeFile file(job.path);
    if (!file.open()) {
        if (file.failure() == SafeFile::Target)
            fail(job.path, file.reason());
        else
            fail(job.path,
                 tr("не удалось создать файл в папке «%1»: %2").arg(file.folder(), file.reason()));
        return Failed;
    }
    // The encoder's code lives in the module, which has to stay loaded until this pointer has
    // deleted it.
    std::unique_ptr<VideoEncoder> encoder(make());
    VideoSettings settings;
    settings.container = job.format == VideoJob::WebM ? VideoContainer::WebM : VideoContainer::Mp4;
    settings.width = size.width();
    settings.height = size.height();
    // One frame lasts one clock step, so the video plays at the motion's own speed: a step of 0.04
    // s makes 25 frames a second.
    settings.frameSeconds = in.coefficients.dt;
    if (!encoder->open(file.handle(), settings)) {
        fail(job.path, EncoderReason(encoder->failure()));
        return Failed;
    }

    const Outcome outcome = encode(job, in, ticks, target, *encoder);
    // A failed or cancelled recording leaves before commit(), so the file never takes the chosen
    // name.
    if (outcome != Written) return outcome;
    if (!file.commit()) {
        fail(job.path, tr("не удалось дать файлу его имя: %1").arg(file.reason()));
        return Failed;
    }
    return Written;
}

// Returns Written only after the encoder has finished. On Failed the reason has been reported; on
// Cancelled nothing is reported and the encoder is left unfinished.
VideoRecorder::Outcome VideoRecorder::encode(const VideoJob& job, const Inputs& in,
                                             const ClockTicks& ticks, OffscreenFrame& target,
                                             VideoEncoder& encoder) {
    const Coefficients& c = in.coefficients;
    const PointParameters& p = in.point;
    // The job may ask for an overlay when nothing is switched on; then the replay and the
    // recording of traces are skipped as well.
    const bool overlay = job.overlay && AnyOn(in.on);
    const int total = static_cast<int>(ticks.times.size());
    const QString name = QFileInfo(job.path).fileName();
    const std::unique_ptr<QProgressDialog> progress = ShowProgress(&form_, job.path, total);

    // The overlay's traces are those of a run from zero, as in the window.
    KinematicsRecorder kinematics(1);
    // The point moves along the disk in the video as it does in the window.
    const RelativeMotion motion = form_.core().relativeMotion();
    if (overlay) kinematics.replayTo(ticks.times.front(), c, p, motion);
    // Captures locals by reference and is used only within this call. It draws the latest recorded
    // state, so record() has to run before DrawFrame() in each turn of the loop.
    const std::function<void(GlApi&)> drawOverlay = [&](GlApi& gl) {
        if (kinematics.hasLatest())
            DrawKinematicsOverlay(gl, kinematics.latest(), kinematics.traces(), in.on, in.style);
    };

    FrameInputs frame;
    frame.camera = in.camera;
    // Taken from the target, not the window, because a custom size may have other proportions;
    // 1280 × 720 gives about 1.778.
    frame.aspect = static_cast<float>(static_cast<long double>(target.size().width()) /
                                      static_cast<long double>(target.size().height()));
    frame.viewportWidth = target.size().width();
    frame.viewportHeight = target.size().height();
    // Camera, zoom and view frame stay fixed for the whole video; only the point and the
    // horizontal shift change from tick to tick.
    frame.zoom = in.zoom;
    frame.frame = in.frame;
    // The one picture every frame is read into: a recording of any length
    // holds no more than this and the encoder's few.
    QImage picture;
    QElapsedTimer sinceText;
    int done = 0;
    for (const float t : ticks.times) {
        const TrackedPoint point = MarkerPosition(t, c, p, motion);
        frame.point = ScenePoint{point.x, point.y, point.z};
        // As the window's view shifts at each tick (ProgramCore::viewShiftX).
        frame.shiftX = in.frame == ViewFrame::Cart ? EvaluateLaws(t, c).F1 : 0.0;
        if (overlay) kinematics.record(t, c, p, motion);
        // An empty function stands for no overlay.
        DrawFrame(target.gl(), frame, overlay ? drawOverlay : std::function<void(GlApi&)>());
        target.read(picture);
        if (job.timeLabel) DrawTimeLabel(picture, tr("t = %1 с").arg(Seconds(t, in.separator)));
        // The row length is passed along because QImage may pad its rows beyond the width.
        // constBits() gives the pixels without the copy that bits() can make.
        if (!encoder.addFrame(picture.constBits(), static_cast<int>(picture.bytesPerLine()))) {
            fail(job.path, EncoderReason(encoder.failure()));
            return Failed;
        }
        ++done;
        emit frameRecorded(done, total);
        progress->setValue(done);
        // Setting a label lays the dialog out; a few times a second is enough.
        if (!sinceText.isValid() || sinceText.elapsed() > 200 || done == total) {
            progress->setLabelText(tr("Запись в «%1»: кадр %2 из %3, t = %4 с")
                                       .arg(name)
                                       .arg(done)
                                       .arg(total)
                                       .arg(Seconds(t, in.separator)));
            // The timer is invalid until this first start, so the first frame sets the text at
            // once. After that it changes when more than 200 ms have passed, and on the last
            // frame.
            sinceText.start();
        }
        // The window's clock and frames go on between the recording's frames.
        QCoreApplication::processEvents();
        // A cancel that arrives with the last frame is ignored: the pictures are all encoded, so
        // the file is finished and kept.
        if (progress->wasCanceled() && done < total) return Cancelled;
    }
    // Must follow the last frame and precede the commit in record(), since the end of the file is
    // written here and that can still fail.
    if (!encoder.finish()) {
        fail(job.path, EncoderReason(encoder.failure()));
        return Failed;
    }
    return Written;
}

} // namespace cm
