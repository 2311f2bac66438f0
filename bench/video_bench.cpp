// How fast a video is recorded: frames of video produced per second of wall
// time, for each format, through the window's own recording function while
// the window runs beside it. Run it pinned to the cores to be measured:
//   taskset -c 0,1 build-bench/bench/video_bench [--seconds 20] [--size 822x739] [--study]
//       [--keep FOLDER]   (writes the videos there, to be looked at, instead of throwing them away)

#include "study/study_tools.h"
#include "study/video_recorder.h"
#include "window/form1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("CM_VIDEO_MODULE"))
        qputenv("CM_VIDEO_MODULE", CM_VIDEO_MODULE_PATH);
    QApplication app(argc, argv);
    double seconds = 20;
    QSize size(822, 739);
    bool study = false;
    QString keep;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--seconds") && i + 1 < args.size())
            seconds = args[++i].toDouble();
        else if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
            const QStringList wh = args[++i].split(QLatin1Char('x'));
            size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        } else if (args[i] == QLatin1String("--study")) {
            study = true;
        } else if (args[i] == QLatin1String("--keep") && i + 1 < args.size()) {
            keep = args[++i];
        }
    }

    cm::TForm1::Options options;
    cm::TForm1 form(std::move(options));
    cm::StudyTools tools(form);
    form.errorReport().setPresenter([](const QString&, const QString& text) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    });
    if (study) {
        tools.applyPreset(cm::ViewPreset::Isometric);
        for (int i = 0; i < cm::StudyTools::OverlayCount; ++i)
            tools.setOverlay(cm::StudyTools::Overlay(i), true);
    }
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    QTemporaryDir dir;
    // One short recording first, so that loading the module and the
    // libraries is not counted.
    cm::VideoJob warm;
    warm.path = dir.filePath(QStringLiteral("warm.mp4"));
    warm.end = 0.1;
    warm.size = QSize(64, 48);
    if (tools.video().record(warm) != cm::VideoRecorder::Written) return 1;

    for (const auto format : {cm::VideoJob::Mp4, cm::VideoJob::WebM}) {
        cm::VideoJob job;
        job.format = format;
        job.path = QDir(keep.isEmpty() ? dir.path() : keep)
                       .filePath(format == cm::VideoJob::Mp4 ? QStringLiteral("bench.mp4")
                                                             : QStringLiteral("bench.webm"));
        job.start = 0;
        job.end = seconds;
        job.size = size;
        int frames = 0;
        const auto counter = QObject::connect(&tools.video(), &cm::VideoRecorder::frameRecorded,
                                              [&frames](int done, int) { frames = done; });
        QElapsedTimer timer;
        const long long ticks = form.clockTicks();
        timer.start();
        const auto outcome = tools.video().record(job);
        const double elapsed = timer.nsecsElapsed() / 1e9;
        const double windowTicks = (form.clockTicks() - ticks) / elapsed;
        QObject::disconnect(counter);
        if (outcome != cm::VideoRecorder::Written) return 1;
        std::printf("%s %dx%d%s: %d frames (%.0f s of video) in %.2f s = %.1f frames/s, %.0f KiB; "
                    "the window meanwhile %.1f ticks/s\n",
                    format == cm::VideoJob::Mp4 ? "MP4 H.264" : "WebM VP9", size.width() & ~1,
                    size.height() & ~1, study ? ", study tools on" : "", frames,
                    frames * form.state().coefficients.dt, elapsed, frames / elapsed,
                    QFileInfo(job.path).size() / 1024.0, windowTicks);
        std::fflush(stdout);
    }
    return 0;
}
