// The frame's own CPU time against the real OpenGL context: the model step
// the window runs on every frame (thirteen fields parsed, the laws, the point,
// three labels formatted) and the drawing with its swap.

#include "model/label_format.h"
#include "model/number_parser.h"
#include "model/parameters.h"
#include "model/simulation.h"
#include "render/camera.h"
#include "render/frame.h"
#include "render/opengl_api.h"
#include "render/scene_surface.h"

#include <GL/gl.h>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// The benchmark functions receive only a State, so they reach the context through these globals.
// Each depends on the one above it, so main builds them in this order and releases them in
// reverse.
std::unique_ptr<QGuiApplication> app;
std::unique_ptr<cm::SceneSurface> surface;
std::unique_ptr<cm::OpenGlApi> gl;

// Indexed by the numeric value of cm::Field, so the order must follow that enum. The stray blanks
// and decimal commas make the parser handle more than plain digits.
const std::array<std::string, cm::kFieldCount> kTexts = {
    " 4", " 2", "1 ", "0,025", "0 ", " 5", "3 ", "2 ", " 0", ",2", "0", " 1", " 1"};

struct Model {
    cm::Coefficients c;
    cm::CameraState camera;
    float t = 0;
    std::string labels[3];
};

// Parsing comes first because it is handed m.c, which EvaluateLaws then reads. The caller advances
// m.t beforehand.
cm::FrameInputs ModelStep(Model& m) {
    const cm::PointParameters p =
        cm::ReadParameterSet([](cm::Field f) { return kTexts[size_t(f)]; }, ",", m.c);
    const cm::TrackedPoint pt = cm::UpdateTrackedPoint(cm::EvaluateLaws(m.t, m.c), p);
    m.labels[0] = "x=" + cm::FormatLabelNumber(pt.x, ",");
    m.labels[1] = "y=" + cm::FormatLabelNumber(pt.y, ",");
    m.labels[2] = "z=" + cm::FormatLabelNumber(pt.z, ",");
    cm::FrameInputs in;
    in.point = {pt.x, pt.y, pt.z};
    in.camera = m.camera;
    in.aspect = 822.0f / 739.0f;
    // The 822-pixel picture starts 185 pixels left of the 447-pixel surface, so its columns 185 to
    // 631 land on it and the rest is clipped.
    in.viewportX = -185;
    in.viewportWidth = 822;
    in.viewportHeight = 739;
    return in;
}

// Sums the CPU time of all the process's threads, so work in driver threads counts and time spent
// sleeping does not.
double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_ModelStep(benchmark::State& state) {
    Model m;
    cm::SetCameraStartValues(m.camera);
    for (auto _ : state) {
        m.t = cm::AdvanceClock(m.t, 200, 0.025);
        // Without this the compiler could drop work whose result is unused.
        benchmark::DoNotOptimize(ModelStep(m));
    }
}
BENCHMARK(BM_ModelStep);

// The frame as the strip surface draws it: 447 x 739 pixels rasterised.
void BM_Frame(benchmark::State& state) {
    Model m;
    cm::SetCameraStartValues(m.camera);
    for (auto _ : state) {
        m.t = cm::AdvanceClock(m.t, 200, 0.025);
        cm::DrawFrame(*gl, ModelStep(m));
        // Waits for the queued GL commands to complete, so their cost falls in this iteration and
        // not a later one.
        glFinish();
    }
}
// CPU time covers the whole process, while wall time decides how many iterations run.
BENCHMARK(BM_Frame)->MeasureProcessCPUTime()->UseRealTime();

// Median and 99th percentile of the per-frame process CPU time, which the
// summary statistics of the library do not give.
void FramePercentiles(int frames) {
    Model m;
    cm::SetCameraStartValues(m.camera);
    std::vector<double> cpu;
    cpu.reserve(size_t(frames));
    for (int i = 0; i < frames; ++i) {
        const double before = ProcessCpuSeconds();
        m.t = cm::AdvanceClock(m.t, 200, 0.025);
        cm::DrawFrame(*gl, ModelStep(m));
        glFinish();
        cpu.push_back(ProcessCpuSeconds() - before);
    }
    std::sort(cpu.begin(), cpu.end());
    // Needs at least one frame. With 2000 sorted samples the median is index 1000 and p99 index
    // 1980, leaving 19 slower frames above it; 1e3 turns seconds into milliseconds.
    std::printf("frame_cpu_ms median %.3f p99 %.3f (n=%d)\n", cpu[cpu.size() / 2] * 1e3,
                cpu[size_t(double(cpu.size()) * 0.99)] * 1e3, frames);
}

} // namespace

int main(int argc, char** argv) {
    app = std::make_unique<QGuiApplication>(argc, argv);
    surface = std::make_unique<cm::SceneSurface>();
    surface->resize(447, 739);
    surface->createContext();
    surface->show();
    // Blocks for events until the window system exposes the surface, so no frame is timed before
    // there is something to draw on.
    while (!surface->isExposed())
        QGuiApplication::processEvents(QEventLoop::WaitForMoreEvents);
    gl = std::make_unique<cm::OpenGlApi>(*surface);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    FramePercentiles(2000);
    benchmark::Shutdown();
    // The GL wrapper goes while its context still exists, and the window goes before the
    // application object it relies on.
    gl.reset();
    surface->deleteContext();
    surface.reset();
    app.reset();
    return 0;
}
