// Remembered state through the real window: the window's place and size, the
// camera's view and zoom, the teaching tools that are on and the file
// dialogs' folders come back at the next start; a start without settings, or
// with a settings file that is damaged, is the window's own start.

#include "render/scene_surface.h"
#include "study/analysis_window.h"
#include "study/settings_store.h"
#include "study/study_tools.h"
#include "study/variant_actions.h"
#include "window/form1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

using namespace cm;

namespace {

// What a start leaves on screen that the settings could change.
struct StartState {
    QRect geometry;
    QSize client;
    double azimuth = 0, elevation = 0, zoom = 0;
    QList<bool> overlays;
    bool menuAgrees = true; // every tool's menu item checked when it is on
    bool legend = false;
    bool analysis = false;
    bool operator==(const StartState&) const = default;
};

QString Describe(const StartState& s) {
    QStringList on;
    for (bool b : s.overlays)
        on << (b ? "1" : "0");
    return QStringLiteral(
               "geometry %1,%2 %3x%4, client %5x%6, camera %7 %8, zoom %9, tools %10%11%12")
               .arg(s.geometry.x())
               .arg(s.geometry.y())
               .arg(s.geometry.width())
               .arg(s.geometry.height())
               .arg(s.client.width())
               .arg(s.client.height())
               .arg(s.azimuth)
               .arg(s.elevation)
               .arg(s.zoom)
               .arg(on.join(""))
               .arg(s.legend ? ", legend" : "")
               .arg(s.analysis ? ", analysis" : "") +
           (s.menuAgrees ? QString() : QStringLiteral(", menu disagrees"));
}

// Answers the next modal file dialog from inside its own event loop.
void AnswerFileDialog(std::function<void(QFileDialog*)> answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(d);
        }
    });
    poll->start(20);
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<TForm1> form;
    StudyTools* tools = nullptr;
    QStringList reports;

    // One start of the window and its tools, with the settings file or, when
    // `remember` is false, as the window starts with none at all.
    void start(bool remember = true) {
        form.reset();
        TForm1::Options o;
        o.separator = std::string(1, ',');
        form = std::make_unique<TForm1>(std::move(o));
        form->errorReport().setPresenter(
            [this](const QString&, const QString& text) { reports << text; });
        tools = new StudyTools(*form);
        if (remember) tools->useSettings(std::make_unique<QSettings>(file, QSettings::IniFormat));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTest::qWait(50); // a restored analysis window opens once the loop runs
    }
    StartState state() const {
        StartState s;
        s.geometry = form->geometry();
        s.client = form->client()->size();
        s.azimuth = form->state().camera.azimuth;
        s.elevation = form->state().camera.elevation;
        s.zoom = form->zoom();
        for (int i = 0; i < StudyTools::OverlayCount; ++i) {
            const bool on = tools->overlay(StudyTools::Overlay(i));
            s.menuAgrees =
                s.menuAgrees && tools->overlayAction(StudyTools::Overlay(i))->isChecked() == on;
            s.overlays << on;
        }
        auto* legend = form->Panel2->findChild<QFrame*>(QStringLiteral("Legend"));
        s.legend = legend && legend->isVisible();
        s.analysis = tools->analysisWindow() && tools->analysisWindow()->isVisible();
        return s;
    }
    StartState originalStart() {
        start(false);
        const StartState s = state();
        form.reset();
        return s;
    }
    void writeSettings(const QByteArray& bytes) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }
    void init() {
        file = dir.filePath(QStringLiteral("%1.conf").arg(QTest::currentTestFunction()));
        QFile::remove(file);
        reports.clear();
    }
    void cleanup() { form.reset(); }

    void firstStartIsTheWindowsOwn() {
        const StartState original = originalStart();
        start();
        const StartState first = state();
        QVERIFY2(first == original, qPrintable(Describe(first) + " / " + Describe(original)));
        QCOMPARE(first.azimuth, 0.1);
        QCOMPARE(first.zoom, 1.0);
        QVERIFY(!first.analysis && !first.legend);
        QVERIFY(reports.isEmpty());
        // Reading settings that are not there writes none.
        QVERIFY(!QFile::exists(file));
    }

    void windowCameraAndToolsComeBack() {
        start();
        form->setGeometry(QRect(QPoint(140, 90), QSize(1000, 850)));
        // The camera turned by a real drag over the scene and zoomed by the wheel.
        SceneSurface* s = form->sceneSurface();
        QTest::mousePress(s, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(s, QPoint(151, 77));
        QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(151, 77));
        QWheelEvent wheel(QPointF(100, 100), s->mapToGlobal(QPointF(100, 100)), {}, {0, 240},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(s, &wheel);
        // Two of the tools through their menu items, and the analysis window.
        tools->overlayAction(StudyTools::AbsoluteTrace)->trigger();
        tools->overlayAction(StudyTools::TransportAcceleration)->trigger();
        tools->showAnalysis();
        tools->analysisWindow()->setGeometry(QRect(QPoint(700, 300), QSize(640, 520)));
        QTest::qWait(100);
        const StartState before = state();
        QCOMPARE(before.azimuth, 0.1 + 51 / 1024.0);
        QCOMPARE(before.elevation, -23 / 768.0);
        QCOMPARE(before.zoom, 1.1 * 1.1);
        const QRect analysisBefore = tools->analysisWindow()->geometry();
        QVERIFY(form->close());

        start();
        QTRY_VERIFY(tools->analysisWindow() && tools->analysisWindow()->isVisible());
        QTest::qWait(100);
        const StartState after = state();
        QVERIFY2(after == before, qPrintable(Describe(after) + " / " + Describe(before)));
        QCOMPARE(tools->analysisWindow()->geometry(), analysisBefore);
        QVERIFY(reports.isEmpty());

        // Switched off again, they stay off at the next start.
        tools->overlayAction(StudyTools::AbsoluteTrace)->trigger();
        tools->analysisWindow()->close();
        QVERIFY(form->close());
        start();
        QVERIFY(!tools->overlay(StudyTools::AbsoluteTrace));
        QVERIFY(tools->overlay(StudyTools::TransportAcceleration));
        QVERIFY(!tools->analysisWindow());
    }

    void damagedFileIsPassedOver_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray noise;
        quint32 x = 12345;
        for (int i = 0; i < 4096; ++i) {
            x = x * 1103515245u + 12345u;
            noise += char(x >> 24);
        }
        QTest::newRow("random bytes") << noise;
        QTest::newRow("values of the wrong kind")
            << QByteArray("[window]\ngeometry=@ByteArray(not a geometry)\n"
                          "[camera]\nazimuth=nan\nelevation=inf\nzoom=banana\n"
                          "[tools]\nabsoluteTrace=maybe\nrelativeVelocity=1\n"
                          "[analysis]\nopen=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5Qxyz)\n");
        QTest::newRow("out of range") << QByteArray("[camera]\nzoom=1e9\n[window]\ngeometry=\n");
        QTest::newRow("cut short") << QByteArray("[camera]\nazi");
        QTest::newRow("empty") << QByteArray();
    }
    void damagedFileIsPassedOver() {
        QFETCH(QByteArray, bytes);
        const StartState original = originalStart();
        writeSettings(bytes);
        start();
        const StartState damaged = state();
        QVERIFY2(damaged == original, qPrintable(Describe(damaged) + " / " + Describe(original)));
        QVERIFY(reports.isEmpty());
        // Closing writes settings that the next start reads.
        form->setCamera(0.75, form->state().camera.elevation);
        QVERIFY(form->close());
        start();
        QCOMPARE(form->state().camera.azimuth, 0.75);
    }

    void settingsThatAreAFolder() {
        const StartState original = originalStart();
        QVERIFY(QDir().mkpath(file));
        start();
        const StartState s = state();
        QVERIFY2(s == original, qPrintable(Describe(s) + " / " + Describe(original)));
        QVERIFY(form->close());
        QVERIFY(reports.isEmpty());
    }

    void dialogsStartInTheirLastFolder() {
        const QString shots = dir.filePath("shots");
        const QString variants = dir.filePath("variants");
        QVERIFY(QDir().mkpath(shots) && QDir().mkpath(variants));
        auto action = [this](const QString& text) -> QAction* {
            for (QAction* a : form->findChildren<QAction*>())
                if (a->text() == text) return a;
            return nullptr;
        };
        start();
        QAction* screenshot = action(QStringLiteral("Сохранить снимок экрана…"));
        QVERIFY(screenshot);
        // The dialog's own start may still put its proposed name back over the
        // one chosen here; the folder is what counts.
        AnswerFileDialog([&](QFileDialog* d) {
            d->selectFile(QDir(shots).filePath("first.png"));
            static_cast<QDialog*>(d)->accept();
        });
        screenshot->trigger();
        QTRY_VERIFY2(!QDir(shots).entryList({"*.png"}, QDir::Files).isEmpty(),
                     qPrintable(reports.join('\n')));
        QVERIFY(form->close());

        start();
        screenshot = action(QStringLiteral("Сохранить снимок экрана…"));
        QAction* open = action(QStringLiteral("Открыть вариант…"));
        QVERIFY(screenshot && open);
        QString shown;
        AnswerFileDialog([&](QFileDialog* d) {
            shown = d->directory().absolutePath();
            static_cast<QDialog*>(d)->reject();
        });
        screenshot->trigger();
        QCOMPARE(shown, QDir(shots).absolutePath());
        // Each dialog has its own: the variant dialog has none yet.
        AnswerFileDialog([&](QFileDialog* d) {
            shown = d->directory().absolutePath();
            static_cast<QDialog*>(d)->reject();
        });
        open->trigger();
        QCOMPARE_NE(shown, QDir(shots).absolutePath());
        // A folder that has gone since is not offered.
        QVERIFY(QDir(shots).removeRecursively());
        QVERIFY(tools->settings().folder(DialogFolder::Screenshot).isEmpty());
    }
};

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
