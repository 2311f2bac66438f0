// The running program, started as main starts it, keeps the pages it draws
// with: the C library's heap must not be shrunk and grown again every frame,
// which costs page faults and CPU on each of the forty frames a second. A bare
// GL window drawing the same frame faults about eleven pages a frame here; the
// heap given back and taken again every frame made it near fifty.

#include "app/program.h"
#include "study/study_tools.h"
#include "window/form1.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

using namespace cm;

namespace {

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Window {
    long long frames = 0;
    long faults = 0;
};

// Runs the program for a few seconds and measures the frames it presents and
// the pages it faults between two moments after start-up has settled.
Window Measure(bool study) {
    static char name[] = "composite-motion";
    char* argv[] = {name, nullptr};
    // A settings folder of its own: nothing remembered comes in or goes out.
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    Window w;
    RunProgram(1, argv, [&](TForm1& form) {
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
        });
        QTimer::singleShot(6000, &form, [&] {
            w.frames += form.framesPresented();
            w.faults += MinorFaults();
            form.close();
        });
    });
    return w;
}

} // namespace

class TestPageChurn : public QObject {
    Q_OBJECT

  private slots:
    void fewPageFaultsAFrame_data() {
        QTest::addColumn<bool>("study");
        QTest::newRow("the window alone") << false;
        QTest::newRow("every vector, both traces, the analysis window") << true;
    }

    void fewPageFaultsAFrame() {
        QFETCH(bool, study);
        const Window w = Measure(study);
        // Four seconds at forty frames a second: the clock must have run, at
        // least at half speed on a loaded machine, for the count to mean much.
        QVERIFY2(w.frames >= 80, qPrintable(QString::number(w.frames)));
        const double perFrame = double(w.faults) / double(w.frames);
        qInfo("%ld page faults in %lld frames", w.faults, w.frames);
        QVERIFY2(
            perFrame < 25,
            qPrintable(QStringLiteral("%1 page faults in %2 frames").arg(w.faults).arg(w.frames)));
    }
};

QTEST_APPLESS_MAIN(TestPageChurn)
#include "test_page_churn.moc"
