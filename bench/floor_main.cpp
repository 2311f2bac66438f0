// The floor: the same frame, drawn with the same calls at the same rate, into
// a bare native OpenGL window of the whole client size, with no widgets. It is
// the cheapest way this stack can show the picture, and the benchmark holds
// the program against it. With --study it draws the kinematics overlay too
// (every vector and both traces, from the isometric view), as the program
// does with all its teaching tools on. It links Qt Gui and OpenGL only.

#include "app/heap_tuning.h"
#include "bench/measure_options.h"
#include "input/view_presets.h"
#include "model/kinematics.h"
#include "model/simulation.h"
#include "render/camera.h"
#include "render/frame.h"
#include "render/opengl_api.h"
#include "render/overlay.h"
#include "render/scene_surface.h"

#include <QGuiApplication>
#include <QTimer>

int main(int argc, char** argv) {
    // The same heap settings as the program, so that the two compare alike.
    cm::TuneHeap();
    QGuiApplication app(argc, argv);
    const cm::bench::MeasureOptions opt = cm::bench::ParseMeasureOptions(app.arguments());
    cm::bench::StatsLog log(opt.statsFile);

    cm::SceneSurface surface;
    surface.resize(opt.clientWidth, opt.clientHeight);
    surface.createContext();
    cm::OpenGlApi gl(surface);

    cm::Coefficients c;
    c.a1 = 4, c.k1 = 2, c.b1 = 1, c.dt = 0.025, c.a2 = 5, c.k2 = 3, c.b2 = 2;
    cm::PointParameters p;
    p.beta = 0.2L, p.betaP = 0, p.gamma = 1, p.gammaP = 1;
    cm::CameraState camera;
    cm::SetCameraStartValues(camera);
    cm::PointTraces traces;
    cm::KinematicsSample kinematics;
    cm::OverlaySwitches overlay{};
    if (opt.study) {
        overlay.fill(true);
        const cm::PresetView v = cm::PresetAngles(cm::ViewPreset::Isometric);
        camera.azimuth = v.azimuth;
        camera.elevation = v.elevation;
    }
    float t = 0;
    long long ticks = 0, frames = 0;
    bool first = true;

    auto draw = [&] {
        if (!surface.isExposed()) return;
        const cm::TrackedPoint point = cm::UpdateTrackedPoint(cm::EvaluateLaws(t, c), p);
        cm::FrameInputs in;
        in.point = {point.x, point.y, point.z};
        in.camera = camera;
        in.aspect = float((long double)surface.width() / surface.height());
        const qreal dpr = surface.devicePixelRatio();
        in.viewportWidth = int(surface.width() * dpr);
        in.viewportHeight = int(surface.height() * dpr);
        if (opt.study)
            cm::DrawFrame(gl, in, [&](cm::GlApi& g) {
                // With the arrows' names, as the program draws them.
                cm::DrawKinematicsOverlay(
                    g, kinematics, traces, overlay,
                    {.vectorScale = 1, .names = true, .camera = camera, .zoom = 1});
            });
        else
            cm::DrawFrame(gl, in);
        ++frames;
        if (first) log.firstFrame(cm::bench::MonotonicSeconds());
        first = false;
    };
    QObject::connect(&surface, &cm::SceneSurface::paintRequested, &surface, draw);

    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &surface, [&] {
        t = cm::AdvanceClock(t, 200, c.dt);
        ++ticks;
        if (opt.study) {
            kinematics = cm::EvaluateKinematics(t, c, p);
            traces.add(kinematics);
        }
        if (opt.orbit) camera.azimuth += 1.0 / 1024;
        draw();
    });
    tick.start(25);
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { log.sample(ticks, frames); });
    sampler.start(1000);
    QTimer::singleShot(int(opt.quitAt * 1000), [&] {
        log.sample(ticks, frames);
        app.quit();
    });
    surface.show();
    return app.exec();
}
