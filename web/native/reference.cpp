// The native build's answers for the page checks, from the same model and
// render code the window runs, with the window's own layout texts:
//   cm-web-reference labels N [SEPARATOR [COMPONENT=TEXT ...]]
//       the time label and x=, y=, z= after each of the first N ticks, one
//       tick a line, tab-separated; a field named by its component reads
//       TEXT instead of its layout text (a two-cell box's text as the
//       program reads it);
//   cm-web-reference camera press X Y move X Y ... release wheel DELTA ...
//       the camera's azimuth and elevation and the zoom after those events,
//       as the window's drag and wheel take them ("preset N" as "Вид" takes
//       the view preset N, 4 being the start view);
//   cm-web-reference frame WIDTH HEIGHT LEFT RIGHT TICKS AZIMUTH ELEVATION ZOOM OUT.ppm
//       the scene strip between the panels of a WIDTH x HEIGHT client area,
//       drawn off screen after TICKS ticks with that camera and zoom;
//   cm-web-reference overlay WIDTH HEIGHT LEFT RIGHT TICKS AZIMUTH ELEVATION ZOOM
//                    FRAME ITEMS SCALE NAMES OUT.ppm
//       the same with the run's kinematics recorded from every frame and the
//       overlay drawn over it as the window's tools draw it: FRAME "fixed" or
//       "cart", ITEMS the overlay items on by number ("0,2,4", "-" for none),
//       SCALE the vector scale, NAMES 1 or 0;
//   cm-web-reference moment TICKS ACTION ...
//       the window itself (its tools, unshown) paused after TICKS ticks, then
//       each ACTION through the window's own "Время" tools: "forward",
//       "back", "goto TEXT", or "set COMPONENT=TEXT" (a field's text); after
//       each, the time label, x=, y=, z= and the reports it brought, one
//       action a line, tab-separated;
//   cm-web-reference check N SEPARATOR [moving=rim|radius] [law=TEXT] [at=MOMENT]
//                          [COMPONENT=TEXT ...]
//       after N ticks of the core with the point moving along the disk by
//       that law (or fixed on it without `moving=`), and then at the moment
//       MOMENT as "Перейти к моменту" takes it, when given: the time label and x=,
//       y=, z=, tab-separated, then the check's moment, then a line for each
//       value the check lists: its key, the program's answer as the check
//       shows it, the value with 17 digits;
//   cm-web-reference core-law-report SEPARATOR TEXT
//       the core's own report of the relative law TEXT, when it does not read;
//   cm-web-reference readouts N SEPARATOR [COMPONENT=TEXT ...]
//       the analysis window's copied text (the moment's line and every
//       readout, as its "Копировать значения" puts them on the clipboard)
//       after N ticks of a run recorded as the window records it;
//   cm-web-reference csv N SEPARATOR point|comma EVERY OUT.csv [moving=rim|radius law=TEXT]
//                        [COMPONENT=TEXT ...]
//       that run's record written by the window's CSV export to OUT.csv,
//       with the point moving along the disk by that law from the start when
//       given;
//   cm-web-reference variant-read FILE
//       the window's reading of a variant file: one line of JSON, {"fields":
//       {KEY: TEXT, ...}, "title", "note", "check"} when it reads, else
//       {"fault": the window's words};
//   cm-web-reference variant-invalid NAME
//       the window's table of files that are not variants, one JSON line a
//       row: its title, its bytes in base64, the words its report holds and
//       the whole report the window gives it when the file is called NAME;
//   cm-web-reference texts QM
//       for each "context NUL source NUL comment NUL count NUL" on standard
//       input, the text the window's translate() gives it with the catalogue
//       QM installed ("-" for none), each followed by NUL;
//   cm-web-reference law-report QM SEPARATOR LAW...
//       the report the window shows for each relative law that does not
//       read, with QM installed, each followed by NUL (an empty text for a
//       law that reads).
// Both start as the window starts: the fields' layout texts, one frame read
// before the first tick, the camera at its start values.

#include "core/failure_reports.h"
#include "core/program_core.h"
#include "model/moving_point.h"
#include "model/solution_check.h"
#include "input/orbit_control.h"
#include "input/view_presets.h"
#include "model/fields.h"
#include "model/formula.h"
#include "model/label_format.h"
#include "model/masked_cells.h"
#include "model/number_parser.h"
#include "model/parameters.h"
#include "model/simulation.h"
#include "render/camera.h"
#include "render/frame.h"
#include "render/offscreen_frame.h"
#include "core/failure_reports.h"
#include "model/kinematics_recorder.h"
#include "render/overlay.h"
#include "study/csv_file.h"
#include "study/analysis_window.h"
#include "study/instant_tools.h"
#include "study/study_tools.h"
#include "study/variant_file.h"
#include "tests/support/invalid_variants.h"
#include "window/error_report.h"
#include "window/form1.h"
#include "window/formula_report.h"
#include "window/layout.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTranslator>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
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

// The scene as the page's checks compare it: the view of `run`'s point with
// the camera and zoom of argv[7..9], over a WIDTH x HEIGHT client area whose
// strip lies between panels LEFT and RIGHT wide.
FrameInputs SceneView(const Run& run, char** argv, int width, int height, int left) {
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
    return in;
}

// What the off-screen frame holds, as a binary PPM.
bool WritePpm(OffscreenFrame& frame, const char* path) {
    QImage image;
    frame.read(image);
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.width() << ' ' << image.height() << "\n255\n";
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            out.write(reinterpret_cast<const char*>(line + 4 * x), 3);
    }
    return static_cast<bool>(out);
}

int Frame(int argc, char** argv) {
    if (argc != 11) return 2;
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    const int left = std::atoi(argv[4]), right = std::atoi(argv[5]);
    const long ticks = std::atol(argv[6]);
    Run run(",");
    for (long i = 0; i < ticks; ++i)
        run.tick();
    FrameInputs in = SceneView(run, argv, width, height, left);
    OffscreenFrame frame(QSize(width - left - right, height));
    if (!frame.isValid()) {
        std::cerr << "no off-screen frame: " << frame.detail().toStdString() << '\n';
        return 1;
    }
    DrawFrame(frame.gl(), in);
    return WritePpm(frame, argv[10]) ? 0 : 1;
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
        } else if (what == "preset" && i + 1 < argc) {
            const auto preset = static_cast<ViewPreset>(std::atoi(argv[++i]));
            const PresetView v = PresetAngles(preset);
            camera.azimuth = v.azimuth;
            camera.elevation = v.elevation;
            if (preset == ViewPreset::Start) zoom = 1;
        } else {
            return 2;
        }
    }
    std::printf("%.17g %.17g %.17g\n", camera.azimuth, camera.elevation, zoom);
    return 0;
}

int OverlayFrame(int argc, char** argv) {
    if (argc != 15) return 2;
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    const int left = std::atoi(argv[4]), right = std::atoi(argv[5]);
    const long ticks = std::atol(argv[6]);
    const std::string frameName = argv[10], items = argv[11];
    OverlaySwitches on{};
    if (items != "-") {
        std::size_t from = 0;
        while (from <= items.size()) {
            const std::size_t comma = std::min(items.find(',', from), items.size());
            const int i = std::atoi(items.substr(from, comma - from).c_str());
            if (i < 0 || i >= OverlayItemCount) return 2;
            on[static_cast<size_t>(i)] = true;
            from = comma + 1;
        }
    }
    // Recorded from every frame the run reads, the first one included, as
    // the window's tools record it.
    Run run(",");
    KinematicsRecorder recorder;
    const auto record = [&] {
        const PointParameters p = ReadParameterSet(
            [&](Field f) { return run.texts[static_cast<size_t>(InfoOf(f).id)]; }, run.separator,
            run.coefficients);
        recorder.record(run.t, run.coefficients, p);
    };
    record();
    for (long i = 0; i < ticks; ++i) {
        run.tick();
        record();
    }
    FrameInputs in = SceneView(run, argv, width, height, left);
    if (frameName == "cart") {
        in.frame = ViewFrame::Cart;
        in.shiftX = EvaluateLaws(run.t, run.coefficients).F1;
    } else if (frameName != "fixed") {
        return 2;
    }
    OverlayStyle style;
    style.vectorScale = std::strtod(argv[12], nullptr);
    style.names = std::string(argv[13]) == "1";
    style.camera = in.camera;
    style.zoom = in.zoom;
    OffscreenFrame frame(QSize(width - left - right, height));
    if (!frame.isValid()) {
        std::cerr << "no off-screen frame: " << frame.detail().toStdString() << '\n';
        return 1;
    }
    DrawFrame(frame.gl(), in, [&](GlApi& gl) {
        if (AnyOn(on) && recorder.hasLatest())
            DrawKinematicsOverlay(gl, recorder.latest(), recorder.traces(), on, style);
    });
    return WritePpm(frame, argv[14]) ? 0 : 1;
}

int Moment(int argc, char** argv) {
    if (argc < 3) return 2;
    const long ticks = std::atol(argv[2]);
    TForm1 form(TForm1::Options{});
    QStringList reports;
    form.errorReport().setPresenter(
        [&](const QString&, const QString& text) { reports << text; });
    auto* tools = new StudyTools(form);
    if (form.isRunning()) form.toggleRunning();
    form.FormPaint();
    for (long i = 0; i < ticks; ++i)
        form.Timer1Timer();
    InstantTools& instant = tools->instant();
    for (int i = 3; i < argc; ++i) {
        const std::string what = argv[i];
        if (what == "forward") {
            instant.stepForward();
        } else if (what == "back") {
            instant.stepBack();
        } else if (what == "goto" && i + 1 < argc) {
            instant.goToMoment(QString::fromUtf8(argv[++i]));
        } else if (what == "set" && i + 1 < argc) {
            const std::string set = argv[++i];
            const std::size_t eq = set.find('=');
            bool found = false;
            for (const FieldInfo& f : kFieldTable)
                if (eq != std::string::npos && set.compare(0, eq, f.component) == 0 &&
                    f.component.size() == eq) {
                    form.setFieldText(f.id, QString::fromUtf8(set.substr(eq + 1)));
                    found = true;
                }
            if (!found) return 2;
            continue;
        } else {
            return 2;
        }
        std::cout << form.Label8->text().toStdString() << '\t'
                  << form.Label15->text().toStdString() << '\t'
                  << form.Label16->text().toStdString() << '\t'
                  << form.Label19->text().toStdString() << '\t'
                  << reports.join(QLatin1Char('|')).toStdString() << '\n';
        reports.clear();
    }
    return 0;
}

// Installs the catalogue `qm` ("-": none) into the application.
bool InstallCatalogue(QTranslator& translator, const char* qm) {
    if (std::string(qm) == "-") return true;
    if (!translator.load(QString::fromLocal8Bit(qm))) {
        std::cerr << "cannot read the catalogue " << qm << "\n";
        return false;
    }
    QCoreApplication::installTranslator(&translator);
    return true;
}

int Texts(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTranslator translator;
    if (!InstallCatalogue(translator, argv[2])) return 1;
    std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    std::vector<std::string> parts;
    for (std::size_t from = 0; from < input.size();) {
        const std::size_t end = input.find('\0', from);
        if (end == std::string::npos) return 2;
        parts.push_back(input.substr(from, end - from));
        from = end + 1;
    }
    if (parts.size() % 4 != 0) return 2;
    for (std::size_t i = 0; i < parts.size(); i += 4) {
        const std::string& comment = parts[i + 2];
        const int n = std::atoi(parts[i + 3].c_str());
        const QByteArray text =
            QCoreApplication::translate(parts[i].c_str(), parts[i + 1].c_str(),
                                        comment.empty() ? nullptr : comment.c_str(), n)
                .toUtf8();
        std::cout.write(text.constData(), text.size());
        std::cout.put('\0');
    }
    return std::cout ? 0 : 1;
}

int LawReports(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTranslator translator;
    if (!InstallCatalogue(translator, argv[2])) return 1;
    for (int i = 4; i < argc; ++i) {
        std::string report;
        try {
            Formula::Parse(argv[i], argv[3]);
        } catch (const FormulaError& e) {
            report = WithReportFullStop(FormulaReport(e).toStdString());
        }
        std::cout << report << '\0';
    }
    return std::cout ? 0 : 1;
}

// The core as a face runs it, with the check's values at the moment reached.
int Check(long n, const std::string& separator, const std::vector<std::string>& args) {
    ProgramCore core(separator);
    std::vector<std::string> typed;
    std::optional<std::string> moment;
    for (const std::string& a : args) {
        if (a == "moving=rim" || a == "moving=radius") {
            core.setMovingPoint(true);
            core.setRelativePath(a == "moving=rim" ? RelativePath::Rim : RelativePath::Radius);
        } else if (a.rfind("law=", 0) == 0) {
            core.setRelativeLawText(a.substr(4));
        } else if (a.rfind("at=", 0) == 0) {
            moment = a.substr(3);
        } else {
            typed.push_back(a);
        }
    }
    const Run texts(separator, typed);
    for (const FieldInfo& f : kFieldTable)
        core.setFieldText(f.id, texts.texts[static_cast<size_t>(f.id)]);
    core.start();
    core.readFrame();
    for (long i = 0; i < n; ++i) {
        core.advanceClock();
        core.readFrame();
    }
    if (moment) {
        if (core.goToMoment(*moment, nullptr) != ProgramCore::MomentOutcome::Moved) return 1;
        core.readFrame();
    }
    const auto labels = core.pointLabels();
    std::cout << core.timeLabel() << '\t' << labels[0] << '\t' << labels[1] << '\t' << labels[2]
              << '\n';
    const ProgramState& st = core.state();
    const KinematicsSample sample = EvaluatePointKinematics(
        st.t, st.coefficients, core.pointParameters(), core.relativeMotion());
    std::cout << CheckNumberText(sample.t, separator) << '\n';
    for (const CheckableValue& v : CheckableValues()) {
        const double value = ValueOf(sample, v);
        char exact[40];
        std::snprintf(exact, sizeof exact, "%.17g", value);
        std::cout << v.key << '\t' << CheckNumberText(value, separator) << '\t' << exact << '\n';
    }
    return 0;
}

// What the core reports for a relative law that does not read.
int CoreLawReport(const std::string& separator, const std::string& law) {
    struct Face : FailureReports::Face {
        bool holdsReports() const override { return false; }
        void present(const Failure& failure) override { shown = failure.message; }
        void markField(FieldKey, const std::string&) override {}
        void unmarkField(FieldKey) override {}
        std::string shown;
    } face;
    ProgramCore core(separator);
    const Run texts(separator);
    for (const FieldInfo& f : kFieldTable)
        core.setFieldText(f.id, texts.texts[static_cast<size_t>(f.id)]);
    core.reports().setFace(&face);
    core.start();
    core.setMovingPoint(true);
    core.setRelativeLawText(law);
    core.reports().dispatch([&] { core.readFrame(); });
    std::cout << face.shown << '\n';
    return face.shown.empty() ? 1 : 0;
}

// The run of N ticks recorded frame by frame, as the window's tools record
// every frame they read (the first before the first tick).
KinematicsRecorder RecordedRun(long n, const std::string& separator,
                               const std::vector<std::string>& args) {
    std::vector<std::string> typed;
    RelativeMotion motion;
    std::string law;
    for (const std::string& a : args) {
        if (a == "moving=rim" || a == "moving=radius")
            motion.path = a == "moving=rim" ? RelativePath::Rim : RelativePath::Radius;
        else if (a.rfind("law=", 0) == 0)
            law = a.substr(4);
        else
            typed.push_back(a);
    }
    if (!law.empty()) motion.law = std::make_shared<const Formula>(Formula::Parse(law, separator));
    Run run(separator, typed);
    KinematicsRecorder recorder;
    const auto record = [&] {
        Coefficients c;
        const PointParameters p = ReadParameterSet(
            [&](Field f) { return run.texts[static_cast<size_t>(InfoOf(f).id)]; }, run.separator,
            c);
        recorder.record(run.t, c, p, motion);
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

QJsonObject VariantObject(const Variant& v) {
    QJsonObject fields;
    for (const VariantFieldInfo& f : VariantFields())
        fields.insert(QString::fromLatin1(f.key), v.text(f.field));
    QJsonObject o{{"fields", fields}, {"title", v.title}, {"note", v.note}};
    if (v.check)
        o.insert("check", QJsonObject{{"t1", v.check->moment},
                                      {"values", QJsonArray::fromStringList(v.check->values)}});
    return o;
}

void PrintJson(const QJsonObject& o) {
    std::cout << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString() << '\n';
}

int VariantRead(const char* path) {
    Variant v;
    QString fault;
    if (!LoadVariantFile(QByteArray(path), v, fault)) {
        PrintJson(QJsonObject{{"fault", fault}});
        return 0;
    }
    PrintJson(VariantObject(v));
    return 0;
}

// The report VariantActions gives a file called `name` that does not open.
QString OpenReport(const QString& name, const QString& fault) {
    const QString text =
        QCoreApplication::translate("cm::VariantActions", "Вариант не открыт: файл «%1» — %2")
            .arg(name, fault);
    return QString::fromStdString(WithReportFullStop(text.toStdString()));
}

int VariantInvalid(const char* name) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8(name));
    for (const cm::test::InvalidVariant& row : cm::test::InvalidVariants()) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(row.bytes) != row.bytes.size())
            return 1;
        f.close();
        Variant v;
        QString fault;
        if (LoadVariantFile(path, v, fault)) return 1;
        PrintJson(QJsonObject{{"title", QString::fromUtf8(row.name)},
                              {"bytes", QString::fromLatin1(row.bytes.toBase64())},
                              {"fault", row.fault},
                              {"report", OpenReport(QString::fromUtf8(name), fault)}});
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "texts") return Texts(argc, argv);
    if (argc >= 4 && std::string(argv[1]) == "law-report") return LawReports(argc, argv);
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
    if (argc >= 4 && std::string(argv[1]) == "check")
        return Check(std::atol(argv[2]), argv[3], std::vector<std::string>(argv + 4, argv + argc));
    if (argc == 4 && std::string(argv[1]) == "core-law-report") return CoreLawReport(argv[2], argv[3]);
    if (argc >= 2 && std::string(argv[1]) == "overlay") {
        QGuiApplication app(argc, argv);
        return OverlayFrame(argc, argv);
    }
    if (argc >= 2 && std::string(argv[1]) == "moment") {
        QApplication app(argc, argv);
        return Moment(argc, argv);
    }
    if (argc >= 2 && std::string(argv[1]) == "frame") {
        QGuiApplication app(argc, argv);
        return Frame(argc, argv);
    }
    if (argc == 3 && std::string(argv[1]) == "variant-read") {
        QCoreApplication app(argc, argv);
        return VariantRead(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "variant-invalid") {
        QCoreApplication app(argc, argv);
        return VariantInvalid(argv[2]);
    }
    std::cerr << "usage: cm-web-reference labels N [SEPARATOR] | frame W H LEFT RIGHT TICKS AZ EL "
                 "ZOOM OUT.ppm\n";
    return 2;
}
