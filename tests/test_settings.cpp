// Remembered state through the real window: the file dialogs' folders come
// back at the next start, and the window's place and size, the camera's view
// and zoom and the teaching tools that are on come back only once the user
// has asked for it (Вид → Запоминать окно и вид); otherwise, and with no or a
// damaged settings file, every start is the window's own. A run that changes
// nothing the file holds leaves the file alone.

#include "render/scene_surface.h"
#include "study/analysis_window.h"
#include "study/settings_store.h"
#include "study/study_tools.h"
#include "study/variant_actions.h"
#include "tests/support/window_fixture.h"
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

#include <sys/stat.h>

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

// What tells that a file was written: its bytes, its inode (a save replaces
// the file) and its modification time to the nanosecond.
struct FileMark {
    bool exists = false;
    QByteArray bytes;
    quint64 inode = 0;
    qint64 seconds = 0, nanoseconds = 0;
    bool operator==(const FileMark&) const = default;
};

FileMark Mark(const QString& path) {
    FileMark m;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return m;
    m.exists = true;
    m.inode = st.st_ino;
    m.seconds = st.st_mtim.tv_sec;
    m.nanoseconds = st.st_mtim.tv_nsec;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) m.bytes = f.readAll();
    return m;
}

QAction* RememberItem(TForm1& form) {
    for (QAction* a : form.findChildren<QAction*>())
        if (a->text() == QStringLiteral("Запоминать окно и вид")) return a;
    return nullptr;
}

} // namespace

class TestSettings : public cm::test::WindowSuite {
    Q_OBJECT
    QTemporaryDir dir;
    QString file;

    enum class Use {
        None,        // no settings file at all
        AsFound,     // the settings file, the menu item as the file has it
        Remembering, // the settings file, the menu item switched on if it is off
    };
    // One start of the window and its tools.
    void start(Use use = Use::Remembering) {
        startWindow({.tools = true, .keepReports = true});
        if (use != Use::None)
            tools->useSettings(std::make_unique<QSettings>(file, QSettings::IniFormat));
        showWindow();
        QTest::qWait(50); // a restored analysis window opens once the loop runs
        if (use == Use::Remembering) setRemembering(true);
    }
    // Through the menu item, as a user does.
    void setRemembering(bool on) {
        QAction* item = RememberItem(*form);
        QVERIFY(item && item->isCheckable());
        if (item->isChecked() != on) item->trigger();
        QCOMPARE(item->isChecked(), on);
        QCOMPARE(tools->settings().remembersView(), on);
    }
    // A real drag and wheel turn over the scene, a new place and size, two of
    // the tools through their menu items and the analysis window.
    void changeWindowAndView() {
        form->setGeometry(QRect(QPoint(140, 90), QSize(1000, 850)));
        SceneSurface* s = form->sceneSurface();
        QTest::mousePress(s, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(s, QPoint(151, 77));
        QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(151, 77));
        QWheelEvent wheel(QPointF(100, 100), s->mapToGlobal(QPointF(100, 100)), {}, {0, 240},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(s, &wheel);
        tools->overlayAction(StudyTools::AbsoluteTrace)->trigger();
        tools->overlayAction(StudyTools::TransportAcceleration)->trigger();
        tools->showAnalysis();
        tools->analysisWindow()->setGeometry(QRect(QPoint(700, 300), QSize(640, 520)));
        QTest::qWait(100);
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
        start(Use::None);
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
        changeWindowAndView();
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

    // Off, whatever changed in a run is gone at the next start, and only the
    // choice itself (once it was on) is in the file.
    void viewIsForgottenWhenOff_data() {
        QTest::addColumn<bool>("wasOn");
        QTest::newRow("never switched on") << false;
        QTest::newRow("switched off after a remembering run") << true;
    }
    void viewIsForgottenWhenOff() {
        QFETCH(bool, wasOn);
        const StartState original = originalStart();
        if (wasOn) {
            start(Use::Remembering);
            changeWindowAndView();
            QVERIFY(form->close());
        }
        start(Use::AsFound);
        if (wasOn) {
            QTRY_VERIFY(state().analysis);
            setRemembering(false);
        } else {
            QVERIFY(!RememberItem(*form)->isChecked());
        }
        changeWindowAndView();
        QVERIFY(state() != original);
        QVERIFY(form->close());
        QCOMPARE(QFile::exists(file), wasOn);

        start(Use::AsFound);
        QVERIFY(!RememberItem(*form)->isChecked());
        const StartState next = state();
        QVERIFY2(next == original, qPrintable(Describe(next) + " / " + Describe(original)));
        QCOMPARE(next.client, QSize(822, 739));
        QCOMPARE(next.azimuth, 0.1);
        QCOMPARE(next.elevation, 0.0);
        QVERIFY(reports.isEmpty());
    }

    // A close that would write back what the file already holds does not
    // write it; off, a run that changes the window and view writes nothing.
    void unchangedRunWritesNothing_data() {
        QTest::addColumn<bool>("remembering");
        QTest::addColumn<bool>("changeInTheRun");
        QTest::newRow("off, window and view changed") << false << true;
        QTest::newRow("on, nothing changed") << true << false;
    }
    void unchangedRunWritesNothing() {
        QFETCH(bool, remembering);
        QFETCH(bool, changeInTheRun);
        // A file as a run leaves it: a dialog's folder, the choice, and with
        // it on the window and view.
        start(Use::AsFound);
        tools->settings().rememberFolder(DialogFolder::Csv, dir.filePath("run.csv"));
        if (remembering) {
            setRemembering(true);
            changeWindowAndView();
        }
        QVERIFY(form->close());
        form.reset(); // the settings object writes what is pending as it goes
        const FileMark before = Mark(file);
        QVERIFY(before.exists);
        QCOMPARE(before.bytes.contains("remember=true"), remembering);
        QTest::qWait(20); // a write now would have a later time

        start(Use::AsFound);
        QCOMPARE(RememberItem(*form)->isChecked(), remembering);
        if (remembering) QTRY_VERIFY(state().analysis);
        tools->settings().rememberFolder(DialogFolder::Csv, dir.filePath("again.csv"));
        if (changeInTheRun) changeWindowAndView();
        QVERIFY(form->close());
        form.reset();
        QTest::qWait(50); // past any deferred write of the settings object
        const FileMark after = Mark(file);
        QVERIFY2(after == before, after.bytes.constData());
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
