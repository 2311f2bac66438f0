// The program itself, with a log of its clock ticks and presented frames for
// the benchmark. Everything between start-up and shut-down is the program's
// own code; the instrument only reads counters and, when asked, clicks the
// pause button or drags the camera through the window's own handlers.

#include "app/program.h"
#include "bench/measure_options.h"
#include "study/study_tools.h"
#include "window/form1.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const cm::bench::MeasureOptions opt = cm::bench::ParseMeasureOptions(args);
    std::unique_ptr<cm::bench::StatsLog> log;

    return cm::RunProgram(argc, argv, [&](cm::TForm1& form) {
        log = std::make_unique<cm::bench::StatsLog>(opt.statsFile);
        const QSize frame = form.size() - form.client()->size();
        form.resize(QSize(opt.clientWidth, opt.clientHeight) + frame);
        QObject::connect(&form, &cm::TForm1::framePresented, &form, [&form, &log] {
            static bool first = true;
            if (first) log->firstFrame(cm::bench::MonotonicSeconds());
            first = false;
        });
        auto* sampler = new QTimer(&form);
        QObject::connect(sampler, &QTimer::timeout, &form,
                         [&form, &log] { log->sample(form.clockTicks(), form.framesPresented()); });
        sampler->start(1000);
        if (opt.orbit) {
            QObject::connect(form.Timer1, &QTimer::timeout, &form, [&form] {
                static int x = 300;
                form.FormMouseDown(x, 300);
                form.FormMouseMove(x + 1, 300);
                form.FormMouseUp(x + 1, 300);
                ++x;
            });
        }
        if (opt.runOver) form.Edit5->setText(QStringLiteral("0"));
        if (opt.study) {
            if (auto* tools = form.findChild<cm::StudyTools*>()) {
                tools->applyPreset(cm::ViewPreset::Isometric);
                for (int i = 0; i < cm::StudyTools::OverlayCount; ++i)
                    tools->setOverlay(cm::StudyTools::Overlay(i), true);
                QTimer::singleShot(0, tools, [tools] { tools->showAnalysis(); });
            }
        }
        if (opt.pauseAt >= 0)
            QTimer::singleShot(int(opt.pauseAt * 1000), &form, [&form] { form.Button1->click(); });
        QTimer::singleShot(int(opt.quitAt * 1000), &form, [&form, &log] {
            log->sample(form.clockTicks(), form.framesPresented());
            form.close();
        });
    });
}
