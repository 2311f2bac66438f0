// What each of the forty frames a second costs the running program, started
// as main starts it, beyond drawing it.
//
// It keeps the pages it draws with: the C library's heap must not be shrunk
// and grown again every frame. A bare GL window drawing the same frame faults
// about eleven pages a frame here; the heap given back and taken again every
// frame made it near fifty.
//
// It writes to the X server and wakes its own event loop a few times a frame:
// the picture's requests, the labels' image and one posted repaint. A label
// free to change size posted a relayout to its panel with every new text (a
// wake of the loop each), and painting the labels through shared memory cost
// a round trip to the server per frame: seven writes a frame in all. The
// labels' pixels now go within the request, and the screen must show them.

#include "app/program.h"
#include "study/study_tools.h"
#include "window/form1.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <sys/resource.h>

using namespace cm;

namespace {

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Write calls of the whole process (write, writev and their kin), as the
// kernel counts them.
long long WriteCalls() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("syscw:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

struct Window {
    long long frames = 0;
    long faults = 0;
    long long writes = 0;
};

// Runs the program as main does, in a settings folder of its own: nothing
// remembered comes in or goes out.
void Run(const std::function<void(TForm1&)>& instrument) {
    static char name[] = "composite-motion";
    char* argv[] = {name, nullptr};
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    RunProgram(1, argv, instrument);
}

// Runs the program for a few seconds and measures the frames it presents, the
// pages it faults and the write calls it makes between two moments after
// start-up has settled.
Window Measure(bool study) {
    Window w;
    Run([&](TForm1& form) {
        if (study) {
            if (auto* tools = form.findChild<StudyTools*>()) {
                for (int i = 0; i < StudyTools::OverlayCount; ++i)
                    tools->setOverlay(StudyTools::Overlay(i), true);
                QTimer::singleShot(0, tools, [tools] { tools->showAnalysis(); });
            }
        }
        QTimer::singleShot(2000, &form, [&] {
            w.frames = -form.framesPresented();
            w.faults = -MinorFaults();
            w.writes = -WriteCalls();
        });
        QTimer::singleShot(6000, &form, [&] {
            w.frames += form.framesPresented();
            w.faults += MinorFaults();
            w.writes += WriteCalls();
            form.close();
        });
    });
    return w;
}

} // namespace

class TestPageChurn : public QObject {
    Q_OBJECT

  private slots:
    void costsAFrame_data() {
        QTest::addColumn<bool>("study");
        QTest::addColumn<double>("writesBar");
        // The window alone: four writes a frame here (the picture's three
        // requests and the labels' image in one, the posted repaint's wake);
        // with a round trip or relayouts a frame it was seven. The analysis
        // window writes on a clock of its own besides, so on a loaded machine
        // that presents fewer frames its share of a frame grows: its bar only
        // guards against writes on every frame of its own.
        QTest::newRow("the window alone") << false << 5.0;
        QTest::newRow("every vector, both traces, the analysis window") << true << 9.0;
    }

    void costsAFrame() {
        QFETCH(bool, study);
        QFETCH(double, writesBar);
        QVERIFY(WriteCalls() >= 0);
        const Window w = Measure(study);
        // Four seconds at forty frames a second: the clock must have run, at
        // least at half speed on a loaded machine, for the count to mean much.
        QVERIFY2(w.frames >= 80, qPrintable(QString::number(w.frames)));
        const double perFrame = double(w.faults) / double(w.frames);
        qInfo("%ld page faults in %lld frames", w.faults, w.frames);
        QVERIFY2(
            perFrame < 25,
            qPrintable(QStringLiteral("%1 page faults in %2 frames").arg(w.faults).arg(w.frames)));
        qInfo("%lld write calls in %lld frames", w.writes, w.frames);
        const double writesPerFrame = double(w.writes) / double(w.frames);
        QVERIFY2(
            writesPerFrame < writesBar,
            qPrintable(QStringLiteral("%1 write calls in %2 frames").arg(w.writes).arg(w.frames)));
    }

    // The labels' pixels reach the X server within the request: what the
    // screen shows where each readout is must be what the label paints.
    void screenShowsTheReadouts() {
        QString platform;
        QStringList shown, differing;
        Run([&](TForm1& form) {
            // Paused, the readouts hold still while both pictures are taken.
            // Nothing may lie over them: a run before this one in the same
            // process may have left the analysis window to be reopened.
            QTimer::singleShot(1500, &form, [&] {
                QTest::mouseClick(form.Button1, Qt::LeftButton);
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w != &form) w->hide();
            });
            QTimer::singleShot(2000, &form, [&] {
                platform = QApplication::platformName();
                for (QLabel* l : {form.Label8, form.Label15, form.Label16, form.Label19}) {
                    const QImage painted =
                        l->grab().toImage().convertToFormat(QImage::Format_RGB32);
                    const QPoint at = l->mapToGlobal(QPoint(0, 0));
                    const QImage screen =
                        l->screen()
                            ->grabWindow(0, at.x(), at.y(), l->width(), l->height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
                    shown << l->text();
                    if (screen != painted) differing << l->objectName();
                }
                form.close();
            });
        });
        if (platform != QLatin1String("xcb")) QSKIP("reads the X server's screen");
        QCOMPARE(shown.size(), 4);
        // The clock ran before the pause: the time shown is not the first.
        QVERIFY2(shown.front() != QLatin1String(" 0,00"), qPrintable(shown.join(' ')));
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join(' ') + ": " + shown.join(' ')));
    }
};

QTEST_APPLESS_MAIN(TestPageChurn)
#include "test_page_churn.moc"
