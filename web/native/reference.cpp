// The native build's answers for the page checks, from the same model and
// render code the window runs, with the window's own layout texts:
//   cm-web-reference labels N [SEPARATOR [COMPONENT=TEXT ...]]
//       the time label and x=, y=, z= after each of the first N ticks, one
//       tick a line, tab-separated; a field named by its component reads
//       TEXT instead of its layout text (a two-cell box's text as the
//       program reads it);
//   cm-web-reference camera press X Y move X Y ... release wheel DELTA ...
//       the camera's azimuth and elevation and the zoom after those events,
//       as the window's drag and wheel take them;
//   cm-web-reference frame WIDTH HEIGHT LEFT RIGHT TICKS AZIMUTH ELEVATION ZOOM OUT.ppm
//       the scene strip between the panels of a WIDTH x HEIGHT client area,
//       drawn off screen after TICKS ticks with that camera and zoom.
//   cm-web-reference readouts N SEPARATOR [COMPONENT=TEXT ...]
//       the analysis window's copied text (the moment's line and every
//       readout, as its "Копировать значения" puts them on the clipboard)
//       after N ticks of a run recorded as the window records it;
//   cm-web-reference csv N SEPARATOR point|comma EVERY OUT.csv [COMPONENT=TEXT ...]
//       that run's record written by the window's CSV export to OUT.csv.
// All start as the window starts: the fields' layout texts, one frame read
// before the first tick, the camera at its start values.

#include "input/orbit_control.h"
#include "input/view_presets.h"
#include "model/fields.h"
#include "model/label_format.h"
#include "model/masked_cells.h"
#include "model/number_parser.h"
#include "model/parameters.h"
#include "model/simulation.h"
#include "render/camera.h"
#include "render/frame.h"
#include "render/offscreen_frame.h"
#include "model/kinematics_recorder.h"
#include "study/analysis_window.h"
#include "study/csv_file.h"
#include "window/layout.h"

#include <QApplication>

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace cm;

std::string LayoutText(std::string_view component, const std::string& separator) {
    for (const ComponentSpec& c : LayoutComponents()) {
        if (component != c.name) continue;
        std::string text = c.text;
        // The window writes the step and beta with the locale's separator.
        if (component == "MaskEdit4" || component == "Edit3") {
            std::string out;
            for (const char ch : text)
                out += ch == ',' ? separator : std::string(1, ch);
            text = out;
        }
        return text;
    }
    return {};
}

std::u32string Widen(const std::string& s) {
    // The layout's texts are ASCII.
    return std::u32string(s.begin(), s.end());
}

std::string Narrow(const std::u32string& s) {
    return std::string(s.begin(), s.end());
}

struct Run {
    explicit Run(std::string sep, const std::vector<std::string>& typed = {})
        : separator(std::move(sep)) {
        for (const FieldInfo& f : kFieldTable) {
            std::string text = LayoutText(f.component, separator);
            if (f.twoCell) text = Narrow(MaskedFieldText(MaskedCells(Widen(text))));
            for (const std::string& t : typed)
                if (t.size() > f.component.size() &&
                    t.compare(0, f.component.size(), f.component) == 0 &&
                    t[f.component.size()] == '=')
                    text = t.substr(f.component.size() + 1);
            texts[static_cast<size_t>(f.id)] = text;
        }
        paint();
    }
    void tick() {
        const long double duration = ParseNumber(texts[0], separator);
        t = AdvanceClock(t, duration, coefficients.dt);
        timeLabel = FormatLabelNumber(t, separator);
        paint();
    }
    void paint() {
        const PointParameters p =
            ReadParameterSet([&](Field f) { return texts[static_cast<size_t>(InfoOf(f).id)]; },
                             separator, coefficients);
        point = UpdateTrackedPoint(EvaluateLaws(t, coefficients), p);
    }
    std::string separator;
    std::array<std::string, kFieldIdCount> texts;
    Coefficients coefficients;
    float t = 0;
    TrackedPoint point;
    std::string timeLabel;
};

int Labels(long n, const std::string& separator, const std::vector<std::string>& typed) {
    Run run(separator, typed);
    for (long i = 0; i < n; ++i) {
        run.tick();
        std::cout << run.timeLabel << '\t' << "x=" << FormatLabelNumber(run.point.x, separator)
                  << '\t' << "y=" << FormatLabelNumber(run.point.y, separator) << '\t'
                  << "z=" << FormatLabelNumber(run.point.z, separator) << '\n';
    }
    return 0;
}

int Frame(int argc, char** argv) {
    if (argc != 11) return 2;
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    const int left = std::atoi(argv[4]), right = std::atoi(argv[5]);
    const long ticks = std::atol(argv[6]);
    Run run(",");
    for (long i = 0; i < ticks; ++i)
        run.tick();
    FrameInputs in;
    in.point = ScenePoint{run.point.x, run.point.y, run.point.z};
    SetCameraStartValues(in.camera);
    in.camera.azimuth = std::strtod(argv[7], nullptr);
    in.camera.elevation = std::strtod(argv[8], nullptr);
    in.zoom = std::strtod(argv[9], nullptr);
    in.aspect =
        static_cast<float>(static_cast<long double>(width) / static_cast<long double>(height));
    in.viewportX = -left;
    in.viewportWidth = width;
    in.viewportHeight = height;
    OffscreenFrame frame(QSize(width - left - right, height));
    if (!frame.isValid()) {
        std::cerr << "no off-screen frame: " << frame.detail().toStdString() << '\n';
        return 1;
    }
    DrawFrame(frame.gl(), in);
    QImage image;
    frame.read(image);
    std::ofstream out(argv[10], std::ios::binary);
    out << "P6\n" << image.width() << ' ' << image.height() << "\n255\n";
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            out.write(reinterpret_cast<const char*>(line + 4 * x), 3);
    }
    return out ? 0 : 1;
}

int Camera(int argc, char** argv) {
    CameraState camera;
    SetCameraStartValues(camera);
    OrbitControl orbit(camera.azimuth, camera.elevation);
    double zoom = 1;
    for (int i = 2; i < argc; ++i) {
        const std::string what = argv[i];
        if ((what == "press" || what == "move") && i + 2 < argc) {
            const int x = std::atoi(argv[i + 1]), y = std::atoi(argv[i + 2]);
            i += 2;
            if (what == "press")
                orbit.press(x, y);
            else
                orbit.move(x, y);
        } else if (what == "release") {
            orbit.release();
        } else if (what == "wheel" && i + 1 < argc) {
            zoom = ZoomAfterWheel(zoom, std::atoi(argv[++i]));
        } else {
            return 2;
        }
    }
    std::printf("%.17g %.17g %.17g\n", camera.azimuth, camera.elevation, zoom);
    return 0;
}

// The run of N ticks recorded frame by frame, as the window's tools record
// every frame they read (the first before the first tick).
KinematicsRecorder RecordedRun(long n, const std::string& separator,
                               const std::vector<std::string>& typed) {
    Run run(separator, typed);
    KinematicsRecorder recorder;
    const auto record = [&] {
        Coefficients c;
        const PointParameters p = ReadParameterSet(
            [&](Field f) { return run.texts[static_cast<size_t>(InfoOf(f).id)]; }, run.separator,
            c);
        recorder.record(run.t, c, p);
    };
    record();
    for (long i = 0; i < n; ++i) {
        run.tick();
        record();
    }
    return recorder;
}

int Readouts(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string separator = argv[3];
    const KinematicsRecorder recorder =
        RecordedRun(std::atol(argv[2]), separator, std::vector<std::string>(argv + 4, argv + argc));
    AnalysisWindow window(recorder, [separator] { return separator; });
    window.refreshNow();
    std::cout << window.readoutsText().toStdString();
    return 0;
}

int Csv(int argc, char** argv) {
    if (argc < 7) return 2;
    const std::string separator = argv[3];
    const KinematicsRecorder recorder =
        RecordedRun(std::atol(argv[2]), separator, std::vector<std::string>(argv + 7, argv + argc));
    const CsvFormat format = std::string(argv[4]) == "comma" ? kCsvComma : kCsvPoint;
    QString reason;
    if (!WriteCsvFile(QString::fromLocal8Bit(argv[6]), recorder, format,
                      std::size_t(std::max(1L, std::atol(argv[5]))), &reason)) {
        std::cerr << reason.toStdString() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "labels")
        return Labels(std::atol(argv[2]), argc >= 4 ? argv[3] : ",",
                      std::vector<std::string>(argv + std::min(argc, 4), argv + argc));
    if (argc >= 2 && std::string(argv[1]) == "camera") return Camera(argc, argv);
    if (argc >= 2 && (std::string(argv[1]) == "readouts" || std::string(argv[1]) == "csv")) {
        // Widgets that are never shown: no display needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return std::string(argv[1]) == "readouts" ? Readouts(argc, argv) : Csv(argc, argv);
    }
    if (argc >= 2 && std::string(argv[1]) == "frame") {
        QGuiApplication app(argc, argv);
        return Frame(argc, argv);
    }
    std::cerr << "usage: cm-web-reference labels N [SEPARATOR] | frame W H LEFT RIGHT TICKS AZ EL "
                 "ZOOM OUT.ppm\n";
    return 2;
}
