// Recording a video through the real window: the file is read back with the
// same video libraries, independently of the encoder, and its frames are
// counted and looked at; cancelled and failed recordings leave nothing.

#include "model/moving_point.h"
#include "model/simulation.h"
#include "render/frame.h"
#include "render/offscreen_frame.h"
#include "render/overlay.h"
#include "study/save_file.h"
#include "study/instant_tools.h"
#include "study/settings_store.h"
#include "study/study_tools.h"
#include "study/video_memory.h"
#include "study/video_recorder.h"
#include "tests/support/scene_projection.h"
#include "tests/support/window_fixture.h"
#include "window/form1.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace cm;

namespace {

// An empty `error` means the file was read to its end. `width`, `height` and `codec` are what the
// container declares, while `frames` holds what the decoder really gave, so a test can check one
// against the other.
struct Decoded {
    QString error;
    AVCodecID codec = AV_CODEC_ID_NONE;
    AVRational frameRate{0, 1};
    double seconds = 0;
    int width = 0, height = 0;
    QList<QImage> frames;
};

// Reads every frame of the file back as RGB, turning YUV into RGB by what
// the stream says of its colours.
Decoded Decode(const QString& path) {
    Decoded d;
    AVFormatContext* format = nullptr;
    // On failure the library frees the context itself and leaves the pointer null. Nothing else is
    // allocated yet, so returning here leaks nothing.
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) {
        d.error = QStringLiteral("avformat_open_input");
        return d;
    }
    // These start as null so that the single clean-up block at the end serves all later paths: the
    // libav free calls accept a null pointer, for example when no video stream is found and
    // `codec` is never made.
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    // Empties the decoder of the frames it has ready. One packet may give no frame or several, so
    // this loops until the decoder asks for more input or reports its end.
    const auto take = [&] {
        while (avcodec_receive_frame(codec, frame) == 0) {
            QImage rgb(frame->width, frame->height, QImage::Format_RGB888);
            // The context is reused while size and format stay the same and is replaced when they
            // change, so the result must be stored back in `scaler`.
            scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                          AVPixelFormat(frame->format), frame->width, frame->height,
                                          AV_PIX_FMT_RGB24, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr,
                                          nullptr, nullptr);
            // A stream that does not name BT.709, including one that names nothing, is read as
            // BT.601. The wrong matrix would shift the colours that the tests compare.
            const int space = frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601;
            const int* table = sws_getCoefficients(space);
            // The source counts as full range only if the frame is marked so; the RGB side is full
            // range (1). Brightness is 0, and contrast and saturation are 1.0 in 16.16 fixed
            // point, that is 1 << 16.
            sws_setColorspaceDetails(scaler, table, frame->color_range == AVCOL_RANGE_JPEG, table,
                                     1, 0, 1 << 16, 1 << 16);
            uint8_t* planes[] = {rgb.bits()};
            // QImage pads its rows to a multiple of four bytes: at 822 pixels a row has 2466 bytes
            // of colour but takes 2468. The scaler must step by the padded length or the picture
            // would shear.
            const int strides[] = {int(rgb.bytesPerLine())};
            sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
            d.frames << rgb;
        }
    };
    // Stays negative both when the stream information cannot be read and when there is no video
    // stream, so one check covers the two cases.
    int index = -1;
    if (avformat_find_stream_info(format, nullptr) >= 0)
        index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        d.error = QStringLiteral("no video stream");
    } else {
        AVStream* stream = format->streams[index];
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, stream->codecpar);
        d.codec = stream->codecpar->codec_id;
        d.frameRate = stream->avg_frame_rate;
        d.width = stream->codecpar->width;
        d.height = stream->codecpar->height;
        // The duration is that of the whole container, counted in units of 1/AV_TIME_BASE second.
        d.seconds = format->duration / double(AV_TIME_BASE);
        if (avcodec_open2(codec, decoder, nullptr) < 0) {
            d.error = QStringLiteral("avcodec_open2");
        } else {
            while (av_read_frame(format, packet) >= 0) {
                // Packets of other streams are skipped. Draining after each packet that is
                // accepted keeps the decoder from refusing the next one because its output is
                // full.
                if (packet->stream_index == index && avcodec_send_packet(codec, packet) == 0)
                    take();
                // Each read puts a new reference into the same packet, so the old one has to be
                // dropped even if the packet was skipped.
                av_packet_unref(packet);
            }
            // A null packet tells the decoder that the input has ended. Without it the frames
            // still held back for reordering would be lost and the counts would come out short.
            avcodec_send_packet(codec, nullptr);
            take();
        }
    }
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return d;
}

// Where a world point lands in a viewport of `size`.
QPointF Project(std::array<double, 3> p, const CameraState& camera, double aspect, QSizeF size) {
    // Only the camera's two angles are passed on; the zoom, which render() does use, is not.
    return cm::test::Project({p[0], p[1], p[2]}, camera.azimuth, camera.elevation, aspect, size);
}

// The tolerance applies to each channel separately and is inclusive; alpha is ignored.
bool Near(QColor got, QColor want, int tolerance) {
    return std::abs(got.red() - want.red()) <= tolerance &&
           std::abs(got.green() - want.green()) <= tolerance &&
           std::abs(got.blue() - want.blue()) <= tolerance;
}

// How many pixels differ by more than video coding would make them.
int Differing(const QImage& a, const QImage& b) {
    // Both pictures are brought to three bytes a pixel, because an image read from the off-screen
    // frame need not have the format of a decoded one. The loops follow the size of `a`, so `b`
    // must be at least as large.
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width(); ++i) {
            // A pixel is judged by its worst channel, not by a sum: a difference of 64 in one
            // channel is passed over, 65 counts the pixel once.
            int worst = 0;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(p[3 * i + c]) - int(q[3 * i + c])));
            count += worst > 64;
        }
    }
    return count;
}

// How many pixels differ in brightness by more than video coding makes them:
// 4:2:0 video keeps the brightness of every pixel and only a quarter of the
// colour, so a colour edge bleeds while its brightness stays put.
int DifferingInBrightness(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 40;
    return count;
}

// The blue of the marker cube at a point, give or take a pixel: a cube a
// few pixels wide keeps its hue through 4:2:0 video, not all its brightness.
bool MarkerAt(const QImage& image, QPoint at) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor c = image.pixelColor(at + QPoint(dx, dy));
            // The ground cannot pass for the marker: its red and green are about 230 and its blue
            // about 26, the opposite of what is asked here.
            if (c.blue() > 150 && c.red() < 60 && c.green() < 60) return true;
        }
    return false;
}

// Every entry of a folder, hidden ones too.
QStringList Entries(const QString& folder) {
    // Hidden and system entries are listed so that a temporary file with a leading dot would show
    // up. The list is sorted by name, which the comparisons with fixed lists rely on.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// 0.9 × 255 is 229.5 and 0.1 × 255 is 25.5, rounded up to 230 and 26.
const QColor kGround(230, 230, 26); // the clear colour 0.9, 0.9, 0.1

unsigned ModeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files the process `pid` holds open in `folder` that have no name
// there: a temporary file that is not yet linked in.
QStringList UnnamedFilesOf(qint64 pid, const QString& folder) {
    QStringList found;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd :
         fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(folder + QLatin1Char('/')) &&
            target.endsWith(QLatin1String(" (deleted)")))
            found << target;
    }
    return found;
}

// The program with its tools, recording a long video of the default motion
// into argv[2] until a signal ends it: the child process of the tests of an
// interrupted recording. argv[3] is "named" where the temporary file must
// be a named one, as on a filesystem without unnamed files.
int RecordUntilKilled(int argc, char** argv) {
    // As a program started from a terminal has them, whatever started this one.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    QApplication app(argc, argv);
    if (QByteArray(argv[3]) == "named") SafeFile::useNamedTemporariesOnly(true);
    TForm1 form{TForm1::Options{}};
    StudyTools tools(form);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 3;
    QObject::connect(&tools.video(), &VideoRecorder::frameRecorded, [](int done, int) {
        if (done != 1) return;
        std::printf("recording\n");
        std::fflush(stdout);
    });
    VideoJob job;
    job.path = QString::fromLocal8Bit(argv[2]);
    job.end = 1000;
    job.size = QSize(160, 120);
    job.timeLabel = false;
    tools.video().record(job);
    return 0;
}

// The process's peak resident memory so far, in bytes.
qint64 PeakResident() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
    return -1;
}

// The program recording `argv[3]` frames at `argv[2]` ("7680x4320") into
// `argv[4]`: prints the peak resident memory before and after, in bytes.
int RecordAndMeasure(int argc, char** argv) {
    QApplication app(argc, argv);
    TForm1 form{TForm1::Options{}};
    StudyTools tools(form);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 3;
    QTest::qWait(200);
    const QList<QByteArray> size = QByteArray(argv[2]).split('x');
    VideoJob job;
    job.path = QString::fromLocal8Bit(argv[4]);
    job.format = job.path.endsWith(QLatin1String(".webm")) ? VideoJob::WebM : VideoJob::Mp4;
    job.end = QByteArray(argv[3]).toInt() * 0.025 - 0.001;
    job.size = QSize(size.value(0).toInt(), size.value(1).toInt());
    const qint64 before = PeakResident();
    const VideoRecorder::Outcome outcome = tools.video().record(job);
    std::printf("%lld %lld %d\n", static_cast<long long>(before),
                static_cast<long long>(PeakResident()), int(outcome));
    return 0;
}

} // namespace

class TestVideo : public cm::test::WindowSuite {
    Q_OBJECT
    QTemporaryDir dir;

    // The scene at one moment of the default motion, drawn off screen as the
    // window's frame would draw it at this size.
    QImage render(float t, QSize size) {
        // The point comes from the same two steps, laws first and then the tracked point, as in
        // markerAt(), so the picture and the expected marker position agree.
        const TrackedPoint p = UpdateTrackedPoint(EvaluateLaws(t, form->state().coefficients),
                                                  form->pointParameters());
        FrameInputs in;
        in.point = {p.x, p.y, p.z};
        in.camera = form->state().camera;
        // The cast comes before the division; in whole numbers 480 / 360 would give 1 instead of
        // 1.333.
        in.aspect = float(static_cast<long double>(size.width()) / size.height());
        in.viewportWidth = size.width();
        in.viewportHeight = size.height();
        in.zoom = form->zoom();
        OffscreenFrame target(size);
        // A null image tells the caller that there was nothing to draw into. It must be checked,
        // since Differing() finds no differing pixels in an image without rows.
        if (!target.isValid()) return {};
        DrawFrame(target.gl(), in);
        QImage image;
        target.read(image);
        return image;
    }

    // The result is in pixels of a picture of `size`, with fractions; callers round it before
    // looking at a pixel.
    QPointF markerAt(float t, QSize size) {
        const TrackedPoint p = UpdateTrackedPoint(EvaluateLaws(t, form->state().coefficients),
                                                  form->pointParameters());
        return Project({p.x, p.y, p.z}, form->state().camera, double(size.width()) / size.height(),
                       size);
    }

    // A recording from 0 to `end` seconds. At the default step of 0.025 s an end of 0.025 gives
    // one frame, 0.05 gives two and 4 gives 160. The time label is off so that the corner stays
    // bare ground unless a test asks for it.
    VideoJob job(const QString& name, double end, QSize size = QSize(160, 120)) {
        VideoJob j;
        j.path = dir.filePath(name);
        j.start = 0;
        j.end = end;
        j.size = size;
        j.timeLabel = false;
        return j;
    }

    // Fills the recording dialog from the File menu as a user would and
    // presses "Записать"; a question on the way is answered yes, as a user
    // who wants the file replaced would. Returns the questions asked.
    QStringList recordThroughTheDialog(const QString& path, int format, QSize size) {
        QAction* record = nullptr;
        for (QAction* menu : form->menuBar()->actions())
            if (menu->text().remove('&') == QStringLiteral("Файл"))
                for (QAction* a : menu->menu()->actions())
                    if (a->text() == QStringLiteral("Записать видео…")) record = a;
        if (!record) return {QStringLiteral("no menu item")};
        QStringList questions;
        QTimer answer;
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    questions << box->text();
                    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                }
        });
        answer.start();
        QTimer::singleShot(0, this, [&] {
            auto* dialog = form->findChild<QDialog*>(QStringLiteral("VideoDialog"));
            QVERIFY(dialog && dialog->isVisible());
            dialog->findChild<QComboBox*>(QStringLiteral("VideoFormat"))->setCurrentIndex(format);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("VideoPath"));
            name->clear();
            QTest::keyClicks(name, path);
            auto* end = dialog->findChild<QLineEdit*>(QStringLiteral("VideoEnd"));
            end->clear();
            QTest::keyClicks(end, QStringLiteral("0,1"));
            QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("VideoCustomSize")),
                              Qt::LeftButton);
            dialog->findChild<QSpinBox*>(QStringLiteral("VideoWidth"))->setValue(size.width());
            dialog->findChild<QSpinBox*>(QStringLiteral("VideoHeight"))->setValue(size.height());
            for (QAbstractButton* b : dialog->findChild<QDialogButtonBox*>()->buttons())
                if (b->text() == QStringLiteral("Записать")) QTest::mouseClick(b, Qt::LeftButton);
            // A refused file leaves the dialog open for another name.
            QTimer::singleShot(200, dialog, [dialog] {
                if (dialog->isVisible()) dialog->reject();
            });
        });
        record->trigger();
        return questions;
    }

  private slots:
    void init() {
        QVERIFY(dir.isValid());
        for (const QString& e : Entries(dir.path()))
            QFile::remove(dir.filePath(e));
        reports.clear();
        startWindow({.tools = true, .keepReports = true, .show = Show::Drawn});
    }
    void cleanup() { form.reset(); }

    // The menu's dialog, filled in as a user would, records two seconds of
    // the default motion while the window runs.
    void recordsTwoSecondsThroughTheMenu_data() {
        // `format` is the index in the dialog's format list, and `codec` is what the decoded
        // stream must declare.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("codec");
        QTest::newRow("MP4") << 0 << "lecture.mp4" << int(AV_CODEC_ID_H264);
        QTest::newRow("WebM") << 1 << "lecture.webm" << int(AV_CODEC_ID_VP9);
    }
    void recordsTwoSecondsThroughTheMenu() {
        QFETCH(int, format);
        QFETCH(QString, name);
        QFETCH(int, codec);
        const QSize size(480, 360);
        QAction* record = nullptr;
        // The action is looked up by its visible text, as a user finds it. The ampersand that
        // marks the menu's keyboard letter is stripped first, from a copy of the text.
        for (QAction* menu : form->menuBar()->actions())
            if (menu->text().remove('&') == QStringLiteral("Файл"))
                for (QAction* a : menu->menu()->actions())
                    if (a->text() == QStringLiteral("Записать видео…")) record = a;
        QVERIFY(record);
        QCOMPARE(record->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+R")));

        // Both are read with no event handling in between, so the time and the tick count belong
        // to the same moment. The replay below depends on that.
        const float tBefore = form->state().t;
        const long long ticksBefore = form->clockTicks();
        bool filled = false;
        QString summary;
        // This has to be queued before the action is triggered: trigger() stays inside the dialog
        // until it closes, and the timer fires within that wait. The locals captured by reference
        // are therefore still alive.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = form->findChild<QDialog*>(QStringLiteral("VideoDialog"));
            QVERIFY(dialog && dialog->isVisible());
            auto* path = dialog->findChild<QLineEdit*>(QStringLiteral("VideoPath"));
            // The name follows the format chosen.
            path->setText(dir.filePath(QStringLiteral("lecture.mp4")));
            dialog->findChild<QComboBox*>(QStringLiteral("VideoFormat"))->setCurrentIndex(format);
            // In the WebM row the path set as lecture.mp4 must now end in .webm; in the MP4 row it
            // must be unchanged.
            QCOMPARE(path->text(), dir.filePath(name));
            auto* start = dialog->findChild<QLineEdit*>(QStringLiteral("VideoStart"));
            auto* end = dialog->findChild<QLineEdit*>(QStringLiteral("VideoEnd"));
            // Typed keys are added to the text already in the field, so the default value is
            // cleared first.
            start->clear();
            QTest::keyClicks(start, QStringLiteral("0"));
            end->clear();
            QTest::keyClicks(end, QStringLiteral("2"));
            QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("VideoCustomSize")),
                              Qt::LeftButton);
            dialog->findChild<QSpinBox*>(QStringLiteral("VideoWidth"))->setValue(size.width());
            dialog->findChild<QSpinBox*>(QStringLiteral("VideoHeight"))->setValue(size.height());
            dialog->findChild<QCheckBox*>(QStringLiteral("VideoTimeLabel"))->setChecked(false);
            // Read before the button is pressed, because pressing it closes the dialog.
            summary = dialog->findChild<QLabel*>(QStringLiteral("VideoSummary"))->text();
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            for (QAbstractButton* b : buttons->buttons())
                if (b->text() == QStringLiteral("Записать")) QTest::mouseClick(b, Qt::LeftButton);
            // A failed check inside the lambda leaves only the lambda, not the test. This flag,
            // set last, tells the test that all the steps were carried out.
            filled = true;
        });
        record->trigger();
        QVERIFY(filled);
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        // 2 s / 0.025 s gives 80 frames, and 1 / 0.025 gives 40 a second.
        QCOMPARE(summary, QStringLiteral("Кадров: 80, по одному на шаг часов 0,025 с; частота 40 "
                                         "кадр/с, длительность 2,00 с."));
        // Comparing the whole listing also proves that no temporary file was left beside the
        // video.
        QCOMPARE(Entries(dir.path()), QStringList{name});
        // The dialog's folder is remembered, as every file dialog's is.
        QCOMPARE(tools->settings().folder(DialogFolder::Video), dir.path());

        // The run on screen went on by its own ticks alone.
        QVERIFY(form->clockTicks() > ticksBefore);
        // Replays the window's clock from the saved time, one step for each tick counted since.
        // Had the recording moved the window's clock as well, the two times would differ.
        float t = tBefore;
        for (long long i = ticksBefore; i < form->clockTicks(); ++i)
            t = AdvanceClock(t, 200, form->state().coefficients.dt);
        QCOMPARE(form->state().t, t);

        const Decoded video = Decode(dir.filePath(name));
        QVERIFY2(video.error.isEmpty(), qPrintable(video.error));
        QCOMPARE(int(video.codec), codec);
        QCOMPARE(video.width, size.width());
        QCOMPARE(video.height, size.height());
        // One frame a tick of 0.025 s: 40 a second, 80 in two seconds.
        QCOMPARE(video.frames.size(), 80);
        QCOMPARE(av_q2d(video.frameRate), 40.0);
        // The allowance is a little more than one frame of 0.025 s, so a container that counts the
        // last frame's duration differently still passes.
        QVERIFY2(std::abs(video.seconds - 2.0) < 0.03, qPrintable(QString::number(video.seconds)));

        // The first frame is the scene at t = 0, the last the one at the
        // clock's 80th time (79 steps on): the same pictures drawn here off
        // screen, to within what 4:2:0 video keeps of them.
        float last = 0;
        // The time is built up by 79 steps, not by one multiplication, so that float rounding
        // gathers here as it does in a running clock. It ends near 1.975.
        for (int i = 0; i < 79; ++i)
            last = AdvanceClock(last, 2, 0.025);
        const QImage first = render(0, size);
        const QImage end = render(last, size);
        QVERIFY(!first.isNull() && !end.isNull());
        // The motion itself is the yardstick. If 2000 pixels change between the first and last
        // moments, a matching video frame may differ in fewer than 500, and the last frame must
        // differ from the first scene in more than 1000. The floor of 500 keeps these limits
        // meaningful.
        const int moved = Differing(first, end);
        QVERIFY(moved > 500);
        QVERIFY2(Differing(video.frames.front(), first) < moved / 4,
                 qPrintable(QString::number(Differing(video.frames.front(), first))));
        QVERIFY(Differing(video.frames.back(), end) < moved / 4);
        // Without this check a video that repeated one picture might be taken for a moving one.
        QVERIFY(Differing(video.frames.back(), first) > moved / 2);
        // And what the first holds: the ground in the corner, the blue marker
        // where the view puts the tracked point. (At the last moment the
        // marker is behind the frame's bar.)
        QVERIFY(Near(video.frames.front().pixelColor(3, 3), kGround, 6));
        QVERIFY(MarkerAt(video.frames.front(), markerAt(0, size).toPoint()));
    }

    // The window's picture by default: its client area at its size.
    void windowSizeByDefault() {
        QCOMPARE(tools->video().windowSize(), QSize(822, 738));
        // One step long, so a single frame is expected. The empty size is what asks the recorder
        // for the window's own size.
        VideoJob j = job(QStringLiteral("window.mp4"), 0.025, QSize());
        QCOMPARE(tools->video().record(j), VideoRecorder::Written);
        const Decoded video = Decode(j.path);
        QCOMPARE(video.frames.size(), 1);
        QCOMPARE(QSize(video.width, video.height), QSize(822, 738));
    }

    // A paused window keeps its moment; the recording has its own clock.
    void pausedWindowKeepsItsMoment() {
        // Pauses the run; the last check of this test confirms that it stayed paused.
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        form->setClock(1.5f);
        // Taken after the clock is set, so it shows the new moment and not the one at which the
        // run was paused.
        const QString label = form->Label8->text();
        const CameraState camera = form->state().camera;
        QCOMPARE(tools->video().record(job(QStringLiteral("paused.mp4"), 0.5)),
                 VideoRecorder::Written);
        QCOMPARE(form->state().t, 1.5f);
        QCOMPARE(form->Label8->text(), label);
        QCOMPARE(form->state().camera.azimuth, camera.azimuth);
        QVERIFY(!form->isRunning());
    }

    // The vectors that are on in the window are on in the video.
    void overlayAsInTheWindow() {
        tools->setOverlay(StudyTools::TransportVelocity, true);
        const QSize size(320, 240);
        VideoJob with = job(QStringLiteral("with.mp4"), 0.025, size);
        VideoJob without = job(QStringLiteral("without.mp4"), 0.025, size);
        // The other job keeps the default and so follows the window's setting. Both are recorded
        // from the same window state, which leaves the overlay as the only difference.
        without.overlay = false;
        QCOMPARE(tools->video().record(with), VideoRecorder::Written);
        QCOMPARE(tools->video().record(without), VideoRecorder::Written);
        // The transport velocity at t = 0 is (4, 0, 0): an arrow along +x
        // from the marker, half a unit to its middle.
        const TrackedPoint p = UpdateTrackedPoint(EvaluateLaws(0, form->state().coefficients),
                                                  form->pointParameters());
        const QPoint mid =
            Project({p.x + 0.5, p.y, p.z}, form->state().camera, 320.0 / 240, size).toPoint();
        const QColor cyan(0, 191, 255);
        // The tolerance allows for the colour that a thin arrow loses in video. The ground still
        // cannot pass, as its red is 230 where the arrow's is 0.
        QVERIFY(Near(Decode(with.path).frames.front().pixelColor(mid), cyan, 40));
        QVERIFY(!Near(Decode(without.path).frames.front().pixelColor(mid), cyan, 40));
    }

    // With the point moving along the disk the video shows it as the window
    // does: the marker where the law puts it, and the Coriolis arrow.
    void movingPointAsInTheWindow() {
        tools->setOverlay(StudyTools::CoriolisAcceleration, true);
        const QSize size(320, 240);
        // Where the disk turns fastest, so the arrow is long.
        const float at = static_cast<float>(form->state().coefficients.a2 / 4);
        const auto shoot = [&](const QString& name, bool overlay = true) {
            VideoJob j = job(name, at + 0.025, size);
            j.start = at;
            j.overlay = overlay;
            return tools->video().record(j) == VideoRecorder::Written
                       ? Decode(j.path).frames.front()
                       : QImage();
        };
        const QImage fixed = shoot(QStringLiteral("fixed.mp4"));
        form->setRelativePath(RelativePath::Radius);
        form->setRelativeLawText(QStringLiteral("t"));
        form->setMovingPoint(true);
        QTRY_VERIFY(form->core().relativeMotion().on());
        const QImage moving = shoot(QStringLiteral("moving.mp4"));
        // The arrow starts over the marker: the marker is looked for without it.
        const QImage bare = shoot(QStringLiteral("bare.mp4"), false);
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QVERIFY(!fixed.isNull() && !moving.isNull() && !bare.isNull());

        const MovingPointSample m =
            EvaluateMovingPoint(at, form->state().coefficients, form->pointParameters(),
                                RelativePath::Radius, Formula::Parse("t", ","));
        const double s = 0.5 * kAccelerationScale;
        const Vec3d& ac = m.coriolisAcceleration;
        QVERIFY(std::hypot(ac.y, ac.z) * kAccelerationScale > 0.2);
        const QPoint marker = Project({m.position.x, m.position.y, m.position.z},
                                      form->state().camera, 320.0 / 240, size)
                                  .toPoint();
        const QPoint mid = Project({m.position.x, m.position.y + s * ac.y, m.position.z + s * ac.z},
                                   form->state().camera, 320.0 / 240, size)
                               .toPoint();
        const QPoint fixedMarker = markerAt(at, size).toPoint();
        QVERIFY(MarkerAt(bare, marker));
        QVERIFY(!MarkerAt(bare, fixedMarker));
        // A thin line over the yellow ground loses much of its colour in
        // 4:2:0 video; the Coriolis arrow's red has little green, and its
        // green stays far below the ground's.
        QVERIFY(Near(fixed.pixelColor(mid), kGround, 40));
        QVERIFY2(moving.pixelColor(mid).green() + 100 < kGround.green(),
                 qPrintable(moving.pixelColor(mid).name()));
    }

    // Watched from the cart, with the vectors stretched and named, the video
    // is the window's picture: the same view riding with the cart, the same
    // arrows with their names, and the cart standing still from frame to
    // frame while the disk turns.
    void cartsFrameScaleAndNamesAsInTheWindow() {
        startWindow({.tools = true, .keepReports = true, .show = Show::ForPixels});
        // A client area of even sides, which the video keeps whole.
        const QSize client(822, 740);
        form->resize(client + form->size() - form->client()->size());
        QTRY_COMPARE(form->client()->size(), client);
        QCOMPARE(tools->video().windowSize(), client);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(!form->isRunning());
        tools->applyPreset(ViewPreset::FromSide); // x across the screen, z up
        tools->viewFrameAction(ViewFrame::Cart)->trigger();
        tools->vectorScaleAction(2)->trigger();
        tools->setVectorNames(true);
        for (auto item : {StudyTools::TransportVelocity, StudyTools::RelativeVelocity,
                          StudyTools::AbsoluteAcceleration, StudyTools::AbsoluteTrace})
            tools->setOverlay(item, true);
        tools->instant().goToMoment(QStringLiteral("1"));
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        const float t1 = form->state().t;

        // The window's own picture, as its screenshot saves it.
        const long long presented = form->framesPresented();
        form->overlayChanged();
        form->Timer2Timer();
        QVERIFY(QTest::qWaitFor([&] { return form->framesPresented() > presented; }, 5000));
        const QString shotPath = dir.filePath(QStringLiteral("window.png"));
        tools->saveScreenshot(shotPath);
        const QImage shot(shotPath);
        QVERIFY(!shot.isNull());
        const QPoint clientAt = form->client()->mapTo(form.get(), QPoint(0, 0));

        // A second of video from that moment at the window's size.
        VideoJob j = job(QStringLiteral("cart.mp4"), t1 + 1.0, QSize());
        j.start = t1;
        QCOMPARE(tools->video().record(j), VideoRecorder::Written);
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        const Decoded video = Decode(j.path);
        QVERIFY2(video.error.isEmpty(), qPrintable(video.error));
        QCOMPARE(video.frames.size(), 40);
        const QSize size(video.width, video.height);

        // The scene's strip between the panels, in client pixels, where the
        // window shows the picture the video holds whole.
        const QWidget* scene = form->sceneContainer();
        const QRect strip =
            QRect(scene->mapTo(form->client(), QPoint(0, 0)), scene->size()).adjusted(4, 4, -4, -4);
        const auto differingInStrip = [&](const QImage& frame) {
            const QImage a = shot.copy(strip.translated(clientAt));
            const QImage b = frame.copy(strip);
            return DifferingInBrightness(a, b);
        };
        const int area = strip.width() * strip.height();
        const int againstWindow = differingInStrip(video.frames.front());
        // The moving scene over a second, for scale: what a picture that is
        // not the window's differs by.
        const int againstLater = differingInStrip(video.frames.back());
        QVERIFY2(againstLater > area / 200, qPrintable(QString::number(againstLater)));
        QVERIFY2(againstWindow < area / 2000 && againstWindow * 10 < againstLater,
                 qPrintable(QStringLiteral("%1 pixels differ from the window's, %2 from a second "
                                           "later, of %3")
                                .arg(againstWindow)
                                .arg(againstLater)
                                .arg(area)));

        // The cart's face towards the camera, near both ends and in the
        // middle, on the same pixels in the first and the last frame, though
        // the cart has moved along x by more than half a unit meanwhile.
        const Coefficients& c = form->state().coefficients;
        float tLast = t1;
        for (int i = 1; i < video.frames.size(); ++i)
            tLast = AdvanceClock(tLast, 200, c.dt);
        const double F1first = EvaluateLaws(t1, c).F1;
        const double F1last = EvaluateLaws(tLast, c).F1;
        QVERIFY2(std::abs(F1last - F1first) > 0.5, qPrintable(QString::number(F1last - F1first)));
        const double alpha = form->pointParameters().alpha;
        const QColor red(255, 0, 0);
        for (double dx : {-1.6, 0.0, 1.6}) {
            // In the cart's frame the view's centre is F1 along x: the cart's
            // x less F1 is the same at every moment.
            const QPoint at = Project({alpha + dx, 1, -0.3}, form->state().camera,
                                      double(size.width()) / size.height(), size)
                                  .toPoint();
            QVERIFY(strip.contains(at));
            QVERIFY2(Near(video.frames.front().pixelColor(at), red, 40),
                     qPrintable(video.frames.front().pixelColor(at).name()));
            QVERIFY2(Near(video.frames.back().pixelColor(at), red, 40),
                     qPrintable(video.frames.back().pixelColor(at).name()));
        }
    }

    // Each arrow is as long in the video as the vector scale makes it in the
    // window, in either frame: the transport velocity at t = 0, (4, 0, 0),
    // is one scene unit at x1.
    void vectorScaleAsInTheWindow_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("cart");
        QTest::newRow("x1") << 1.0 << false;
        QTest::newRow("x2") << 2.0 << false;
        QTest::newRow("x2, cart's frame") << 2.0 << true;
        QTest::newRow("x0.5, cart's frame") << 0.5 << true;
        QTest::newRow("x4, cart's frame") << 4.0 << true;
    }
    void vectorScaleAsInTheWindow() {
        QFETCH(double, scale);
        QFETCH(bool, cart);
        tools->applyPreset(ViewPreset::FromSide);
        tools->setViewFrame(cart ? ViewFrame::Cart : ViewFrame::Fixed);
        tools->setVectorScale(scale);
        QCOMPARE(tools->vectorScale(), scale);
        // The names would lengthen the run of the arrow's colour.
        tools->setVectorNames(false);
        tools->setOverlay(StudyTools::TransportVelocity, true);
        const QSize size(640, 480);
        VideoJob j = job(QStringLiteral("scale.mp4"), 0.025, size);
        QCOMPARE(tools->video().record(j), VideoRecorder::Written);
        const Decoded video = Decode(j.path);
        QVERIFY2(video.error.isEmpty(), qPrintable(video.error));
        QCOMPARE(video.frames.size(), 1);
        const QImage& frame = video.frames.front();

        const Coefficients& c = form->state().coefficients;
        const TrackedPoint p = UpdateTrackedPoint(EvaluateLaws(0, c), form->pointParameters());
        const double shift = cart ? EvaluateLaws(0, c).F1 : 0.0;
        QVERIFY(std::abs(EvaluateLaws(0, c).F1) > 0.5);
        const double aspect = double(size.width()) / size.height();
        const CameraState& camera = form->state().camera;
        const QPointF from = Project({p.x - shift, p.y, p.z}, camera, aspect, size);
        const QPointF unit = Project({p.x - shift + 1, p.y, p.z}, camera, aspect, size) - from;
        const double unitPixels = std::hypot(unit.x(), unit.y());
        const QPointF step = unit / unitPixels;
        // Cyan through 4:2:0 video: much blue, little red, whatever the
        // ground beside it lends the line.
        const auto cyanNear = [&](QPointF at) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QColor q = frame.pixelColor(at.toPoint() + QPoint(dx, dy));
                    if (q.blue() > 150 && q.red() < 110) return true;
                }
            return false;
        };
        // From the point, through the marker cube, to the arrow's tip.
        int length = 0;
        while (length < 2000 && cyanNear(from + step * (length + 1)))
            ++length;
        QVERIFY2(std::abs(length - scale * unitPixels) <= 4,
                 qPrintable(QStringLiteral("%1 px against %2 px a unit")
                                .arg(length)
                                .arg(unitPixels)));
    }

    void timeLabelInTheCorner() {
        VideoJob labelled = job(QStringLiteral("labelled.mp4"), 0.05, QSize(320, 240));
        labelled.timeLabel = true;
        QCOMPARE(tools->video().record(labelled), VideoRecorder::Written);
        const QList<QImage> frames = Decode(labelled.path).frames;
        // Two steps of 0.025 s: the frames show the times 0 and 0.025, whose labels differ.
        QCOMPARE(frames.size(), 2);
        // Dark text on the ground in the top left corner, which is bare
        // ground without it; the two moments' texts differ.
        const QImage corner = frames.front().copy(0, 0, 110, 24);
        // The ground has a grey value of about 198, well above the limit of 100, so only the text
        // is counted.
        int dark = 0;
        for (int y = 0; y < corner.height(); ++y)
            for (int x = 0; x < corner.width(); ++x)
                dark += qGray(corner.pixel(x, y)) < 100;
        QVERIFY2(dark > 30, qPrintable(QString::number(dark)));
        // Only some digits change between the two labels, hence the low limit.
        QVERIFY(Differing(corner, frames.back().copy(0, 0, 110, 24)) > 5);
    }

    // Cancelling halfway leaves no video and no temporary file, and a video
    // already there under that name stays as it was.
    void cancelHalfwayLeavesNothing_data() {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("new file") << false;
        QTest::newRow("over an earlier video") << true;
    }
    void cancelHalfwayLeavesNothing() {
        QFETCH(bool, earlier);
        // 4 s at 0.025 s a step is 160 frames, so halfway is frame 80.
        const VideoJob j = job(QStringLiteral("cancelled.mp4"), 4);
        if (earlier) {
            // The file object ends with this block, which writes out and closes the earlier video
            // before the recording starts.
            QFile f(j.path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier video");
        }
        int cancelledAt = 0;
        // The handler runs while record() is still at work, which is how the button can be pressed
        // in the middle of a recording.
        connect(&tools->video(), &VideoRecorder::frameRecorded, this, [&](int done, int total) {
            QCOMPARE(total, 160);
            if (done != total / 2) return;
            auto* progress = form->findChild<QProgressDialog*>(QStringLiteral("VideoProgress"));
            QVERIFY(progress && progress->isVisible());
            for (QPushButton* b : progress->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Отменить")) QTest::mouseClick(b, Qt::LeftButton);
            cancelledAt = done;
        });
        QCOMPARE(tools->video().record(j), VideoRecorder::Cancelled);
        // The handler refers to the local `cancelledAt`, so it must not outlive this function.
        disconnect(&tools->video(), &VideoRecorder::frameRecorded, this, nullptr);
        // Zero here would mean that the handler never got as far as the button.
        QCOMPARE(cancelledAt, 80);
        // Cancelling is the user's choice, not a failure, so no error may be shown.
        QVERIFY(reports.isEmpty());
        if (earlier) {
            QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("cancelled.mp4")});
            QFile f(j.path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("earlier video"));
        } else {
            QCOMPARE(Entries(dir.path()), QStringList());
        }
    }

    // A recording that cannot be made says why, in Russian, and leaves no file.
    void failuresAreReportedAndLeaveNoFile_data() {
        // In the reasons `%1` stands for the scratch folder, which is filled in when the message
        // is compared. `step` is the text typed into the window's field, with a decimal comma.
        QTest::addColumn<QString>("where"); // a path under the scratch folder
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such folder") << "missing/v.mp4" << 0.0 << 1.0 << "0,025"
                                        << "не удалось создать файл в папке «%1/missing»: нет "
                                           "такого файла или папки";
        QTest::newRow("a file in place of the folder")
            << "plain/v.mp4" << 0.0 << 1.0 << "0,025"
            << "не удалось создать файл в папке «%1/plain»: часть пути — не папка";
        QTest::newRow("read-only folder")
            << "locked/v.mp4" << 0.0 << 1.0 << "0,025"
            << "не удалось создать файл в папке «%1/locked»: нет прав на запись";
        QTest::newRow("end before start") << "v.mp4" << 2.0 << 1.0 << "0,025"
                                          << "конец записи должен быть позже её начала";
        // With a step of 0 the clock would stay at the start, so this has to be refused and not
        // looped over.
        QTest::newRow("zero step") << "v.mp4" << 0.0 << 1.0 << "0"
                                   << "при шаге 0 с часы не доходят от начала до конца";
        // 1e9 s at 0.025 s a step would be 4 × 10^10 frames, far over the limit of a million.
        QTest::newRow("too many frames")
            << "v.mp4" << 0.0 << 1e9 << "0,025"
            << "больше 1000000 кадров; сократите время записи или увеличьте шаг";
    }
    void failuresAreReportedAndLeaveNoFile() {
        QFETCH(QString, where);
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(QString, step);
        QFETCH(QString, reason);
        // The plain file and the locked folder are made for every row, needed or not, so that the
        // listing expected at the end is the same for all of them.
        QFile plain(dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("locked")));
        // The owner may list and enter the folder but not create anything in it.
        QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Permission bits do not hold back the superuser, so this one row would not fail as
        // expected. The folder is removed before skipping, since init() would leave it in place.
        if (where.startsWith(QStringLiteral("locked")) && geteuid() == 0) {
            QDir(dir.filePath(QStringLiteral("locked"))).removeRecursively();
            QSKIP("the superuser writes into any folder");
        }
        form->MaskEdit4->setText(step);
        // A frame reads the step.
        QTRY_COMPARE(form->state().coefficients.dt, step == QStringLiteral("0") ? 0.0 : 0.025);
        VideoJob j = job(where, end);
        j.start = start;
        QCOMPARE(tools->video().record(j), VideoRecorder::Failed);
        QCOMPARE(reports.size(), 1);
        // The scratch folder is put into the reason first. Then both arguments are filled in by
        // one call, which does not look for place markers inside the inserted texts.
        QCOMPARE(reports.front(),
                 QStringLiteral("Не удалось записать видео «%1»: %2.")
                     .arg(j.path, reason.replace(QStringLiteral("%1"), dir.path())));
        QVERIFY(!QFileInfo::exists(j.path));
        // Write permission is given back so that anything left inside could be deleted below.
        QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner |
                                                                          QFileDevice::WriteOwner |
                                                                          QFileDevice::ExeOwner);
        // Both folders are looked into, since a temporary file might have been left in the target
        // folder or beside it.
        QCOMPARE(Entries(dir.filePath(QStringLiteral("locked"))), QStringList());
        QCOMPARE(Entries(dir.path()),
                 (QStringList{QStringLiteral("locked"), QStringLiteral("plain")}));
        // The next row creates this folder anew, and mkdir() fails if it already exists.
        QDir(dir.filePath(QStringLiteral("locked"))).removeRecursively();
    }

    // The video is written as every file of the program is: an existing
    // file keeps its mode, a link stays a link to the file it names, and a
    // file the user made read-only is refused, not replaced.
    void theTargetIsWrittenLikeEveryFile_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("format");
        QTest::newRow("mode 0600 kept, MP4") << "private" << 0;
        QTest::newRow("mode 0600 kept, WebM") << "private" << 1;
        QTest::newRow("a link written through") << "link" << 0;
        QTest::newRow("a read-only file refused") << "read-only" << 0;
    }
    void theTargetIsWrittenLikeEveryFile() {
        QFETCH(QString, target);
        QFETCH(int, format);
        const QString name =
            format == 1 ? QStringLiteral("lecture.webm") : QStringLiteral("lecture.mp4");
        const QString path = dir.filePath(name);
        // Where the link points: a folder of its own, relative to the link.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("real")));
        const QString real = target == QLatin1String("link") ? dir.filePath("real/" + name) : path;
        const QByteArray earlier = "an earlier video";
        {
            QFile f(real);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size());
        }
        if (target == QLatin1String("link")) {
            QVERIFY(QFile::link(QStringLiteral("real/") + name, path));
            QVERIFY(::chmod(QFile::encodeName(real).constData(), 0640) == 0);
        } else if (target == QLatin1String("private")) {
            QVERIFY(::chmod(QFile::encodeName(real).constData(), 0600) == 0);
        } else {
            QVERIFY(::chmod(QFile::encodeName(real).constData(), 0444) == 0);
        }
        const unsigned mode = ModeOf(real);

        const QStringList questions = recordThroughTheDialog(path, format, QSize(160, 120));

        if (target == QLatin1String("read-only")) {
            QCOMPARE(questions, QStringList());
            QCOMPARE(reports, QStringList{QStringLiteral(
                                              "Не удалось записать видео «%1»: нет прав на запись.")
                                              .arg(path)});
            QCOMPARE(Contents(path), earlier);
        } else {
            QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
            const Decoded video = Decode(real);
            QVERIFY2(video.error.isEmpty(), qPrintable(video.error));
            QCOMPARE(video.frames.size(), 4);
        }
        QCOMPARE(ModeOf(real), mode);
        if (target == QLatin1String("link")) {
            QVERIFY(QFileInfo(path).isSymLink());
            QCOMPARE(QFileInfo(path).symLinkTarget(), real);
            QCOMPARE(Entries(dir.filePath("real")), QStringList{name});
        }
        QCOMPARE(Entries(dir.path()), (QStringList{name, QStringLiteral("real")}));
        ::chmod(QFile::encodeName(real).constData(), 0644);
        QVERIFY(QDir(dir.filePath("real")).removeRecursively());
    }

    // The typed name and the format agree: a known extension chooses the
    // format, a name without one is given the format's.
    void theTypedNameAndTheFormatAgree_data() {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("codec");
        QTest::newRow(".webm typed, MP4 chosen") << 0 << "lesson.webm"
                                                 << "lesson.webm" << int(AV_CODEC_ID_VP9);
        QTest::newRow(".MP4 typed, WebM chosen") << 1 << "lesson.MP4"
                                                 << "lesson.MP4" << int(AV_CODEC_ID_H264);
        QTest::newRow("no extension, WebM chosen") << 1 << "lesson"
                                                   << "lesson.webm" << int(AV_CODEC_ID_VP9);
        QTest::newRow("no extension, MP4 chosen") << 0 << "lesson"
                                                  << "lesson.mp4" << int(AV_CODEC_ID_H264);
        QTest::newRow("another extension kept, MP4 added")
            << 0 << "lesson.v2"
            << "lesson.v2.mp4" << int(AV_CODEC_ID_H264);
    }
    void theTypedNameAndTheFormatAgree() {
        QFETCH(int, chosen);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(int, codec);
        recordThroughTheDialog(dir.filePath(typed), chosen, QSize(160, 120));
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QCOMPARE(Entries(dir.path()), QStringList{written});
        const Decoded video = Decode(dir.filePath(written));
        QVERIFY2(video.error.isEmpty(), qPrintable(video.error));
        QCOMPARE(int(video.codec), codec);
    }

    // A recording holds a fixed few pictures whatever its length, so its
    // peak memory at a large size stays within the figure the dialog
    // weighs against the machine's, and does not grow with the frames.
    void peakMemoryOfALargeRecordingIsBounded_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("MP4 3840x2160") << "large.mp4" << QSize(3840, 2160);
        QTest::newRow("WebM 3840x2160") << "large.webm" << QSize(3840, 2160);
    }
    void peakMemoryOfALargeRecordingIsBounded() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator holds freed memory back and pads every block");
#endif
        const auto measure = [&](int frames) -> qint64 {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--record-and-measure"),
                         QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                         QString::number(frames), dir.filePath(name)});
            if (!child.waitForFinished(240000)) {
                child.kill();
                child.waitForFinished();
                return -1;
            }
            const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
            if (figures.size() != 3 || figures[2] != "0") return -1; // 0: written
            return figures[1].toLongLong() - figures[0].toLongLong();
        };
        const qint64 few = measure(10);
        const qint64 many = measure(40);
        QVERIFY(few > 0 && many > 0);
        const VideoJob::Format format =
            name.endsWith(QLatin1String(".webm")) ? VideoJob::WebM : VideoJob::Mp4;
        const qint64 need = RecordingMemoryNeed(size, format);
        const qint64 mib = 1024 * 1024;
        qInfo("peak growth %lld MiB at 10 frames, %lld MiB at 40, bound %lld MiB", few / mib,
              many / mib, need / mib);
        QVERIFY(many <= need);
        // Thirty more frames, no more than a picture's worth more memory.
        QVERIFY2(many - few <= qint64(size.width()) * size.height() * 4 + 16 * mib,
                 qPrintable(QStringLiteral("%1 -> %2 MiB").arg(few / mib).arg(many / mib)));
    }

    // A size the machine cannot hold is refused in the dialog, with the
    // figures, and the dialog stays for another size.
    void aSizeTheMachineCannotHoldIsRefused() {
        QTemporaryDir scratch;
        QFile meminfo(scratch.filePath(QStringLiteral("meminfo")));
        QVERIFY(meminfo.open(QIODevice::WriteOnly));
        meminfo.write("MemTotal:        2097152 kB\nMemFree:          262144 kB\n"
                      "MemAvailable:     524288 kB\n");
        meminfo.close();
        qputenv("CM_MEMINFO", QFile::encodeName(meminfo.fileName()));
        QAction* record = nullptr;
        for (QAction* menu : form->menuBar()->actions())
            if (menu->text().remove('&') == QStringLiteral("Файл"))
                for (QAction* a : menu->menu()->actions())
                    if (a->text() == QStringLiteral("Записать видео…")) record = a;
        QVERIFY(record);
        const QString path = dir.filePath(QStringLiteral("huge.mp4"));
        QString shownLarge, shownSmall;
        bool stayed = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = form->findChild<QDialog*>(QStringLiteral("VideoDialog"));
            QVERIFY(dialog);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("VideoPath"));
            name->clear();
            QTest::keyClicks(name, path);
            auto* memory = dialog->findChild<QLabel*>(QStringLiteral("VideoMemory"));
            QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("VideoCustomSize")),
                              Qt::LeftButton);
            auto* width = dialog->findChild<QSpinBox*>(QStringLiteral("VideoWidth"));
            auto* height = dialog->findChild<QSpinBox*>(QStringLiteral("VideoHeight"));
            width->setValue(7680);
            height->setValue(4320);
            shownLarge = memory->isVisible() ? memory->text() : QString();
            for (QAbstractButton* b : dialog->findChild<QDialogButtonBox*>()->buttons())
                if (b->text() == QStringLiteral("Записать")) QTest::mouseClick(b, Qt::LeftButton);
            QTimer::singleShot(100, dialog, [&, dialog, width, height, memory] {
                stayed = dialog->isVisible();
                width->setValue(640);
                height->setValue(480);
                shownSmall = memory->isVisible() ? memory->text() : QStringLiteral("(hidden)");
                dialog->reject();
            });
        });
        record->trigger();
        qunsetenv("CM_MEMINFO");
        const QString figures =
            QStringLiteral("для кадра 7680 × 4320 нужно около %1 МиБ памяти, а свободно %2 МиБ")
                .arg(RecordingMemoryNeed(QSize(7680, 4320), VideoJob::Mp4) / (1024 * 1024))
                .arg(512);
        QCOMPARE(shownLarge, QStringLiteral("Не хватит памяти: %1.").arg(figures));
        QCOMPARE(
            reports,
            QStringList{QStringLiteral("Не удалось записать видео «%1»: %2.").arg(path, figures)});
        QVERIFY(stayed);
        QCOMPARE(shownSmall, QStringLiteral("(hidden)"));
        QCOMPARE(Entries(dir.path()), QStringList());
    }

    // A recording ended by a signal leaves no file behind: not the video,
    // not its temporary file, whether the filesystem has unnamed files or
    // the temporary file had to have a name.
    void aSignalDuringARecordingLeavesNothing_data() {
        QTest::addColumn<QString>("temporary");
        QTest::addColumn<int>("signal");
        for (const char* temporary : {"unnamed", "named"})
            for (int signal : {SIGTERM, SIGINT})
                QTest::addRow("%s temporary, %s", temporary,
                              signal == SIGTERM ? "SIGTERM" : "SIGINT")
                    << QString::fromLatin1(temporary) << signal;
    }
    void aSignalDuringARecordingLeavesNothing() {
        QFETCH(QString, temporary);
        QFETCH(int, signal);
        // A fresh folder for each row, whatever an earlier row left.
        const QString out = dir.filePath(QStringLiteral("out"));
        for (const char* folder : {"out", "data"})
            QVERIFY(QDir(dir.filePath(QLatin1String(folder))).removeRecursively());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out")));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--record-until-killed"), out + QStringLiteral("/lecture.mp4"),
                     temporary});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        while (!said.contains("recording") && child.waitForReadyRead(30000))
            said += child.readAllStandardOutput();
        QVERIFY2(said.contains("recording"), child.readAllStandardError().constData());
        // Caught in the middle of writing: the temporary file is there.
        if (temporary == QLatin1String("named")) {
            const QStringList entries = Entries(out);
            QCOMPARE(entries.size(), 1);
            QVERIFY2(entries.front().startsWith(QLatin1String(".lecture.mp4.")),
                     qPrintable(entries.front()));
        } else {
            QCOMPARE(Entries(out), QStringList());
            QCOMPARE(UnnamedFilesOf(child.processId(), out).size(), 1);
        }
        QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(Entries(out), QStringList());
        // Nor the note that named it for the next start.
        QCOMPARE(Entries(dir.filePath(QStringLiteral("data/composite-motion/unfinished"))),
                 QStringList());
    }

    // Nothing removes a file when the program is killed outright; the
    // program's next start does.
    void theNextStartRemovesWhatAKillLeft() {
        const QString program = qEnvironmentVariable("CM_PROGRAM");
        QVERIFY(!program.isEmpty());
        // A fresh folder for each row, whatever an earlier row left.
        const QString out = dir.filePath(QStringLiteral("out"));
        for (const char* folder : {"out", "data"})
            QVERIFY(QDir(dir.filePath(QLatin1String(folder))).removeRecursively());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--record-until-killed"), out + QStringLiteral("/lecture.mp4"),
                     QStringLiteral("named")});
        QByteArray said;
        while (!said.contains("recording") && child.waitForReadyRead(30000))
            said += child.readAllStandardOutput();
        QVERIFY(said.contains("recording"));
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(Entries(out).size(), 1);
        // An unrelated hidden file beside it is not the program's to remove.
        {
            QFile other(out + QStringLiteral("/.notes.part"));
            QVERIFY(other.open(QIODevice::WriteOnly));
        }

        QProcess next;
        next.setProcessEnvironment(env);
        next.start(program);
        QVERIFY(next.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(Entries(out), QStringList{QStringLiteral(".notes.part")}, 30000);
        QCOMPARE(Entries(dir.filePath(QStringLiteral("data/composite-motion/unfinished"))),
                 QStringList());
        next.terminate();
        QVERIFY(next.waitForFinished(30000));
    }
};

int main(int argc, char** argv) {
    if (argc == 5 && QByteArray(argv[1]) == "--record-and-measure")
        return RecordAndMeasure(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--record-until-killed")
        return RecordUntilKilled(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestVideo test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_video.moc"
