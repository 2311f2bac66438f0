// The teaching tools on top of the window: menus, view presets and zoom,
// keyboard shortcuts, vectors and traces in the scene, the analysis window and
// the data export.

#include "model/csv_export.h"
#include "model/kinematics_recorder.h"
#include "model/label_format.h"
#include "render/scene_surface.h"
#include "study/analysis_window.h"
#include "study/csv_file.h"
#include "study/instant_tools.h"
#include "study/study_tools.h"
#include "tests/support/csv_reader.h"
#include "tests/support/scene_projection.h"
#include "tests/support/window_fixture.h"
#include "window/form1.h"
#include "window/masked_edit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QRegularExpression>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <csignal>

using namespace cm;

namespace {
using cm::test::Project;

// Answers the next modal file dialog from inside its own event loop.
void AnswerFileDialog(std::function<void(QFileDialog*)> answer) {
    // The caller arms this and then triggers the action, which blocks inside the dialog. Only the
    // dialog's own event loop can fire the timer, so the call has to come before the one that
    // opens the dialog. The timer lives on the heap because this function has long returned by
    // then.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Stopped before the answer runs: TypeName waits inside nested event loops, where a
            // timer still running would find the same dialog and answer it a second time. Deletion
            // is deferred because this code runs from the timer's own signal.
            poll->stop();
            poll->deleteLater();
            answer(d);
        }
    });
    poll->start(20);
}

// Types `name` into a file dialog's name field and clicks "Save", as a user
// would (Enter could go to the name completer's list instead).
void TypeName(QFileDialog* d, const QString& name) {
    // These object names belong to Qt's own widget dialog. A dialog without such children gives
    // null here and is rejected, which also lets the blocked caller go on.
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
    if (!edit || !save) return d->reject(); // and the test's checks fail
    // Shown and laid out, so the click lands on the button.
    if (!QTest::qWaitForWindowExposed(d)) return d->reject();
    // A name the dialog already proposes would otherwise run together with the typed one. Callers
    // type a full path, so the folder the dialog happens to show does not matter.
    edit->clear();
    QTest::keyClicks(edit, name);
    // The name completer's list, when it has come up, would take the click;
    // the button waits for the dialog to have looked at the folder. On a slow
    // build the list can come up only after it was hidden and swallow the
    // click, so the click is made again while the dialog stays.
    QTRY_VERIFY_WITH_TIMEOUT(save->isEnabled(), 20000);
    // A click that is accepted ends the dialog, which may be destroyed while this function is
    // still waiting. The guarded pointer then turns null, so the loops test it before each look at
    // the dialog.
    QPointer<QFileDialog> dialog(d);
    // At most five clicks, each given 40 waits of 50 ms, so a dialog that never closes costs about
    // ten seconds here. The inner loop ends as soon as the dialog is gone, and no further click
    // follows a successful one.
    for (int attempt = 0; attempt < 5 && dialog && dialog->isVisible(); ++attempt) {
        if (QCompleter* c = edit->completer(); c && c->popup()) c->popup()->hide();
        QTest::mouseClick(save, Qt::LeftButton);
        for (int waited = 0; waited < 40 && dialog && dialog->isVisible(); ++waited)
            QTest::qWait(50);
    }
}

// Gives the permission bits together with the setuid, setgid and sticky bits. A link is followed
// to its target. A failed stat gives 0, which equals none of the modes the tests set, so a missing
// file fails the comparison.
unsigned ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}
} // namespace

// QtTest runs init and cleanup around each data row, so each row has a window of its own and no
// clock, camera or record carries over. Tests that compare the record with a file stop Timer1
// first, since a tick in between would add a sample. Many checks wait with QTRY because frames,
// focus and ticks arrive through the event loop.
class TestStudyTools : public cm::test::WindowSuite {
    Q_OBJECT
    bool colourNear(QPointF clientPoint, QColor want) {
        // Reads the real screen, so the window must be shown with nothing lying over the point.
        // The 5 by 5 square is centred on the point and one exact match is enough, which allows
        // for the projected point rounding a pixel or two aside.
        const QPoint g = form->client()->mapToGlobal(clientPoint.toPoint());
        const QImage img = form->screen()->grabWindow(0, g.x() - 2, g.y() - 2, 5, 5).toImage();
        // The bounds come from the image and not from the 5 asked for, because on a scaled display
        // the grab can hold more pixels than that.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == want) return true;
        return false;
    }

    // The saved picture's pixel at a point of the client area.
    static QColor shotPixel(const QImage& shot, const TForm1& f, QPointF clientPoint) {
        // The picture covers the whole window while the tests think in client coordinates, so the
        // client's offset is added before scaling. With the client 25 below the window's top and a
        // ratio of 2, client point (10, 10) is read at pixel (20, 70). The ratio is taken from the
        // image, so the caller must have set it on a picture loaded from a file.
        const QPointF inWindow = f.client()->mapTo(&f, QPoint(0, 0)) + clientPoint;
        const qreal dpr = shot.devicePixelRatio();
        return shot.pixelColor((inWindow * dpr).toPoint());
    }
    // Tries 25 points around the given one, in client units and not in image pixels, for things so
    // small that rounding could miss them.
    static bool shotHas(const QImage& shot, const TForm1& f, QPointF clientPoint, QColor want) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (shotPixel(shot, f, clientPoint + QPointF(dx, dy)) == want) return true;
        return false;
    }
    // The placeholder keeps a file that cannot be opened apart from an empty one, and shows up as
    // such in the failed comparison.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }

    // Looks through the direct entries of each top-level menu, not only the first, and not through
    // submenus. The text must match exactly, including the ellipsis character. The result is null
    // when nothing matches, so callers check it before triggering.
    QAction* fileAction(const QString& text) const {
        for (QAction* menu : form->menuBar()->actions())
            if (menu->menu())
                for (QAction* a : menu->menu()->actions())
                    if (a->text() == text) return a;
        return nullptr;
    }

  private slots:
    // Several tests compare the exact number of reports, so those of the previous row are dropped
    // before the new window can add its own.
    void init() {
        reports.clear();
        startWindow({.tools = true, .keepReports = true});
    }
    // QtTest calls this after a failed check too, so the window is destroyed before the next row
    // builds another.
    void cleanup() { form.reset(); }

    void menuBarAddsToTheWindowNotToTheClient() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The client size is the fixed quantity: a menu bar that took its height from the client
        // would make the second number smaller.
        QCOMPARE(form->ClientWidth(), 822);
        QCOMPARE(form->ClientHeight(), 739);
        QStringList menus;
        // The ampersand only marks the mnemonic letter, so it is removed before the names are
        // compared.
        for (QAction* a : form->menuBar()->actions())
            menus << a->text().remove('&');
        QCOMPARE(menus, (QStringList{"Файл", "Вид", "Время", "Анализ", "Справка"}));
    }

    // Elevations are in units of pi radians, as the sine in the test below shows: 0.25 puts the
    // eye at 0.5 * sin(pi / 4), about 0.354, and 0.5 at the sine's top, 0.5.
    void presets_data() {
        QTest::addColumn<int>("preset");
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<double>("elevation");
        QTest::newRow("along x") << int(ViewPreset::AlongDiskAxis) << 0.0 << 0.0;
        QTest::newRow("side") << int(ViewPreset::FromSide) << 0.5 << 0.0;
        QTest::newRow("above") << int(ViewPreset::FromAbove) << 0.1 << 0.5;
        QTest::newRow("isometric") << int(ViewPreset::Isometric) << 0.25 << 0.25;
        QTest::newRow("start") << int(ViewPreset::Start) << 0.1 << 0.0;
    }
    void presets() {
        QFETCH(int, preset);
        QFETCH(double, azimuth);
        QFETCH(double, elevation);
        // The drag and the zoom move the view away first. Without them the row for the starting
        // view could pass even if the preset changed nothing.
        form->FormMouseDown(0, 0);
        form->FormMouseMove(300, 200);
        form->FormMouseUp(300, 200);
        form->setZoom(2);
        tools->applyPreset(ViewPreset(preset));
        QCOMPARE(form->state().camera.azimuth, azimuth);
        QCOMPARE(form->state().camera.elevation, elevation);
        // Only the starting view resets the zoom; the other presets turn the camera and leave the
        // factor of 2 set above.
        QCOMPARE(form->zoom(), ViewPreset(preset) == ViewPreset::Start ? 1.0 : 2.0);
        // From above is as high as the orbit goes: the eye at 45 degrees.
        if (ViewPreset(preset) == ViewPreset::FromAbove)
            QCOMPARE(0.5 * std::sin(std::acos(-1.0) * elevation), 0.5);
    }

    // A delta of 120 is one wheel notch, worth a factor of 1.1. Ten notches would take 7.9 to
    // about 20.5 and 0.3 down to about 0.116, so the last two checks expect the limits instead.
    void wheelZooms() {
        QCOMPARE(ZoomAfterWheel(1, 120), 1.1);
        QCOMPARE(ZoomAfterWheel(1, -120), 1 / 1.1);
        QCOMPARE(ZoomAfterWheel(7.9, 1200), kMaxZoom);
        QCOMPARE(ZoomAfterWheel(0.3, -1200), kMinZoom);
    }

    // Space goes to what has the keyboard: a field types it (a masked one
    // refuses it), a button presses itself with it; once a click on the scene
    // has taken the keyboard from them, it pauses and resumes the run. Keys go
    // to the window, which hands them to the widget with the keyboard.
    void spaceGoesWhereTheKeyboardIs_data() {
        QTest::addColumn<QString>("keyboardOn"); // object name, or "scene"
        QTest::addColumn<QString>("fieldText");  // Edit1 afterwards
        QTest::addColumn<bool>("restarted");
        QTest::addColumn<bool>("paused");
        // The trailing blank in the expected text is the typed space itself. In the other rows the
        // same field must keep a bare "30", which shows that the key did not leak into it.
        QTest::newRow("text field types it") << "Edit1"
                                             << "30 " << false << false;
        QTest::newRow("masked field refuses it") << "MaskEdit1"
                                                 << "30" << false << false;
        QTest::newRow("restart button presses itself") << "Button2"
                                                       << "30" << true << false;
        QTest::newRow("pause button presses itself") << "Button1"
                                                     << "30" << false << true;
        QTest::newRow("after a click on the scene it pauses") << "scene"
                                                              << "30" << false << true;
    }
    void spaceGoesWhereTheKeyboardIs() {
        QFETCH(QString, keyboardOn);
        QFETCH(QString, fieldText);
        QFETCH(bool, restarted);
        QFETCH(bool, paused);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Each row starts with the keyboard in this field, so the scene row proves that the click
        // takes it away, and the others that focus really moved.
        form->Edit1->setFocus();
        QTRY_VERIFY(form->Edit1->hasFocus());
        // Puts the cursor behind the 30 and drops any selection. Otherwise the space could replace
        // the text or land in front of it, and the expected "30 " would not come out.
        form->Edit1->end(false);
        if (keyboardOn == "scene") {
            SceneSurface* s = form->sceneSurface();
            QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() / 2, s->height() / 2));
            QTRY_VERIFY(!form->Edit1->hasFocus());
        } else {
            auto* w = form->findChild<QWidget*>(keyboardOn);
            QVERIFY(w);
            w->setFocus();
            QTRY_VERIFY(w->hasFocus());
        }
        // Remembered to check that the key press leaves the keyboard where it was.
        QWidget* const had = QApplication::focusWidget();
        const QString masked = form->MaskEdit1->text();
        // A time far from zero tells the outcomes apart: after a restart the clock is just above
        // 0, and in the other rows it is still at 5 or a little later.
        form->setClock(5);
        QTest::keyClick(form->windowHandle(), Qt::Key_Space);
        QCOMPARE(form->Edit1->text(), fieldText);
        QCOMPARE(form->MaskEdit1->text(), masked);
        // The clock may tick once in between.
        if (restarted)
            QVERIFY(form->state().t < 0.1f);
        else
            QVERIFY(form->state().t >= 5.0f);
        // The timer and the caption are checked together because they can disagree. The caption
        // names what the next press does, so a stopped run offers to start.
        QCOMPARE(form->Timer1->isActive(), !paused);
        QCOMPARE(form->Button1->text(),
                 paused ? QStringLiteral("Запустить") : QStringLiteral("Остановить"));
        QCOMPARE(QApplication::focusWidget(), had);
        if (keyboardOn == "scene") {
            // And again: it resumes.
            QTest::keyClick(form->windowHandle(), Qt::Key_Space);
            QVERIFY(form->Timer1->isActive());
            QCOMPARE(form->Button1->text(), QStringLiteral("Остановить"));
            QVERIFY(form->state().t >= 5.0f);
        }
    }

    // Ctrl+R edits nothing, so it restarts even from a field.
    void restartFromAField() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Paused first, so that the running timer checked below can only be the work of the
        // restart.
        QTest::mouseClick(form->Button1, Qt::LeftButton); // paused
        form->Edit1->setFocus();
        QTRY_VERIFY(form->Edit1->hasFocus());
        form->setClock(5);
        QTest::keyClick(form->windowHandle(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(form->state().t, 0.0f);
        QVERIFY(form->Timer1->isActive());
        // The field had the keyboard during the shortcut; unchanged text shows that no letter was
        // typed into it.
        QCOMPARE(form->Edit1->text(), QStringLiteral("30"));
    }

    void vectorsShowAtTheMarkerOnlyWhenOn() {
        form->Timer1->stop(); // t stays 0: marker at (1, -0.13, 0.85)
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY(form->framesPresented() > 0);
        const QSizeF client(form->ClientWidth(), form->ClientHeight());
        const auto& cam = form->state().camera;
        // Taken with the clock stopped, so the marker is still at this place when the screen is
        // read.
        const TrackedPoint p = form->state().point;
        // The transport velocity at t = 0 is (4, 0, 0): an arrow one unit
        // long along +x from the marker.
        const QPointF mid =
            Project({p.x + 0.5, p.y, p.z}, cam.azimuth, cam.elevation, form->aspect(), client);
        // Compared exactly, so the background, the cart or the disk under the same point cannot
        // pass for the arrow.
        const QColor cyan(0, 191, 255);
        // A frame counted as presented may reach the screen a little later, and the grab reads the
        // screen, hence the pause before each look.
        QTest::qWait(100);
        QVERIFY(!colourNear(mid, cyan));
        tools->setOverlay(StudyTools::TransportVelocity, true);
        QVERIFY(tools->overlayAction(StudyTools::TransportVelocity)->isChecked());
        // The count is read after the overlay was switched, so any higher count belongs to a frame
        // drawn with the new setting.
        const long long frames = form->framesPresented();
        QTRY_VERIFY(form->framesPresented() > frames);
        QTest::qWait(100);
        QVERIFY(colourNear(mid, cyan));
        // The legend follows the overlays: it must be visible while one is on and hidden again
        // once the only one is off.
        auto* legend = form->Panel2->findChild<QFrame*>(QStringLiteral("Legend"));
        QVERIFY(legend && legend->isVisible());
        tools->setOverlay(StudyTools::TransportVelocity, false);
        const long long again = form->framesPresented();
        QTRY_VERIFY(form->framesPresented() > again);
        QTest::qWait(100);
        QVERIFY(!colourNear(mid, cyan));
        QVERIFY(!legend->isVisible());
    }

    void pausedPictureWithOverlaysIsNotRedrawn() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        tools->setOverlay(StudyTools::AbsoluteTrace, true);
        tools->setOverlay(StudyTools::AbsoluteVelocity, true);
        QTest::mouseClick(form->Button1, Qt::LeftButton); // pause
        // Gives frames that were already on their way when the button was pressed time to come
        // out, so they do not count against the half second below.
        QTest::qWait(200);
        const long long frames = form->framesPresented();
        QTest::qWait(500); // twenty redraw ticks
        QCOMPARE(form->framesPresented(), frames);
        // A change still shows.
        form->FormMouseDown(300, 300);
        // The drag turns the camera while the run stays paused. Without this second half, a window
        // that had stopped drawing altogether would pass the test.
        form->FormMouseMove(340, 300);
        form->FormMouseUp(340, 300);
        QTRY_VERIFY(form->framesPresented() > frames);
    }

    void restartClearsTheRecord() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The record has to grow first, or the small sizes after the restart would prove nothing.
        QTRY_VERIFY(tools->recorder().historySize() > 5);
        QVERIFY(tools->recorder().traces().absolute.size() > 5);
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        // One sample is allowed because the restarted run may already have recorded its first
        // moment by the time of the check.
        QVERIFY(tools->recorder().historySize() <= 1);
        QVERIFY(tools->recorder().traces().absolute.size() <= 1);
    }

    void csvExportAndItsErrors() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY(tools->recorder().historySize() > 3);
        // With the clock running, a tick between the export and the comparison would make the
        // record one sample longer than the file.
        form->Timer1->stop();
        QTemporaryDir dir;
        const QString path = dir.filePath("run.csv");
        tools->exportCsv(path);
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        std::vector<CsvRecord> back;
        std::string error;
        QVERIFY2(ReadCsv(path.toStdString(), &back, kCsvPoint, &error), error.c_str());
        // Equal counts together with a matching last row rule out a file that was cut short or
        // shifted by a row.
        QCOMPARE(back.size(), tools->recorder().historySize());
        QCOMPARE(back.back().sample.position.x, tools->recorder().history().back().position.x);
        // The inputs in force ride along: the step the fields hold.
        QCOMPARE(back.back().coefficients.dt, form->state().coefficients.dt);
        // The Russian spreadsheets' format holds the same numbers.
        tools->exportCsv(path, kCsvComma);
        std::vector<CsvRecord> comma;
        // The second export went to the same path, so this read also shows that the first file's
        // content was replaced by the other format.
        QVERIFY2(ReadCsv(path.toStdString(), &comma, kCsvComma, &error), error.c_str());
        QCOMPARE(comma.size(), back.size());
        QCOMPARE(comma.back().sample.position.x, back.back().sample.position.x);
        // A path that cannot be written is reported, every time.
        tools->exportCsv(dir.filePath("no/such/dir/run.csv"));
        tools->exportCsv(dir.filePath("no/such/dir/run.csv"));
        // Two identical failures must give two reports; a repeated message is not swallowed.
        QCOMPARE(reports.size(), 2);
        QVERIFY(reports[0].startsWith(QStringLiteral("Не удалось записать данные")));
        QVERIFY(reports[0].contains(QStringLiteral("no/such/dir")));
    }

    // The screenshot is the window's own drawing and the scene's own pixels,
    // never the screen's: another window over it, or a part of it beyond the
    // screen's edge, makes no difference.
    void screenshotIsTheWindowsOwnPicture_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("on screen, uncovered") << "plain";
        QTest::newRow("another window on top") << "covered";
        QTest::newRow("two thirds beyond the screen's edge") << "offscreen";
    }
    void screenshotIsTheWindowsOwnPicture() {
        QFETCH(QString, where);
        form->Timer1->stop(); // t stays 0
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY(form->framesPresented() > 0);
        const QColor magenta(255, 0, 255);
        // Declared outside the branch so that it stays on screen until the end of the test, and so
        // over the window while the picture is taken.
        QWidget cover;
        if (where == "covered") {
            cover.setWindowFlag(Qt::FramelessWindowHint);
            cover.setAutoFillBackground(true);
            QPalette pal = cover.palette();
            pal.setColor(QPalette::Window, magenta);
            cover.setPalette(pal);
            // Ten units beyond the window's frame on each side, so no edge of the window stays
            // uncovered.
            cover.setGeometry(form->frameGeometry().adjusted(-10, -10, 10, 10));
            cover.show();
            cover.raise();
            QVERIFY(QTest::qWaitForWindowExposed(&cover));
            // The screen shows the cover where the scene is.
            const QPoint g = form->client()->mapToGlobal(QPoint(form->Panel1->width() + 10, 10));
            // Checks the test's own premise: a picture taken from the screen at this moment would
            // be magenta here. It is retried because the cover may take a moment to appear.
            QTRY_COMPARE(
                form->screen()->grabWindow(0, g.x(), g.y(), 1, 1).toImage().pixelColor(0, 0),
                magenta);
        } else if (where == "offscreen") {
            const QRect screen = form->screen()->geometry();
            // Leaves about a third of the width visible. On a screen 1920 wide, right() is 1919,
            // so a window 822 wide goes to x = 1645 and keeps 275 columns on screen.
            const QPoint to(screen.right() - form->width() / 3, screen.top() + 50);
            form->move(to);
            // Moving a window is a request that the window system may carry out late, so the
            // position is awaited before the picture is taken.
            QTRY_COMPARE(form->pos(), to);
            QVERIFY(!screen.contains(form->frameGeometry()));
        }
        QTest::qWait(100);

        QTemporaryDir dir;
        const QString path = dir.filePath("shot.png");
        tools->saveScreenshot(path);
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QImage shot(path);
        QVERIFY(!shot.isNull());
        const qreal dpr = form->devicePixelRatioF();
        // The file holds plain pixels without the window's scale. Setting it here is what lets
        // shotPixel turn client points into pixels.
        shot.setDevicePixelRatio(dpr);
        // Both sides are in device pixels. The window's own size includes the menu bar but not the
        // frame that the window system draws around it.
        QCOMPARE(shot.size(), (QSizeF(form->size()) * dpr).toSize());

        const QSizeF client(form->ClientWidth(), form->ClientHeight());
        const auto& cam = form->state().camera;
        const double a = form->aspect();
        // The scene is seen between the two panels, so the points to sample are counted from the
        // panels' inner edges.
        const double left = form->Panel1->width(), right = client.width() - form->Panel2->width();
        // The scene: its background at both ends of the strip, the disk, the
        // cart's body and the marker where the view puts them.
        QCOMPARE(shotPixel(shot, *form, {left + 10, 10}), QColor(230, 230, 26));
        QCOMPARE(shotPixel(shot, *form, {right - 10, client.height() - 10}), QColor(230, 230, 26));
        QCOMPARE(
            shotPixel(shot, *form, Project({1, 0, 1.25}, cam.azimuth, cam.elevation, a, client)),
            QColor(255, 255, 255));
        QCOMPARE(
            shotPixel(shot, *form, Project({1, 1, -0.25}, cam.azimuth, cam.elevation, a, client)),
            QColor(255, 0, 0));
        const TrackedPoint p = form->state().point;
        // The marker gets the tolerant search, while the disk and the cart's body are large enough
        // for a single pixel.
        QVERIFY(shotHas(shot, *form,
                        Project({p.x, p.y, p.z}, cam.azimuth, cam.elevation, a, client),
                        QColor(0, 0, 255)));
        // The panels, as they draw themselves.
        for (QFrame* panel : {form->Panel1, form->Panel2}) {
            const QPoint at = panel->mapTo(form.get(), QPoint(0, 0));
            // Both pictures are brought to one pixel format, since images in different formats
            // compare as unequal even where they look the same.
            const QImage drawn = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Only the corner is multiplied by the ratio: the size comes from the grabbed image
            // and is already in device pixels.
            const QImage saved =
                shot.copy(QRect(at * dpr, drawn.size())).convertToFormat(QImage::Format_RGB32);
            QVERIFY2(saved == drawn, qPrintable(panel->objectName()));
        }
        // Nothing of what lay on top.
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < shot.width(); x += 3)
                QVERIFY2(shot.pixelColor(x, y) != magenta,
                         qPrintable(QString("%1,%2").arg(x).arg(y)));
        // Saving presents nothing.
        const long long frames = form->framesPresented();
        tools->saveScreenshot(path);
        QCOMPARE(form->framesPresented(), frames);
    }

    // A save that fails leaves what was there before as it was, leaves no
    // temporary file behind, and says why in Russian.
    void failedSaveLeavesTheOldFileWhole_data() {
        QTest::addColumn<bool>("screenshot");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        // Each failure is paired with the exact ending of the report it must cause. Crossed with
        // the two kinds of export, the four make eight rows.
        const std::pair<const char*, const char*> failures[] = {
            // The file size limit stops the writes half way, as a full disk would.
            {"file size limit reached half way", "файл превысил допустимый размер"},
            {"target is a folder", "под этим именем уже есть папка"},
            {"folder does not exist", "нет такого файла или папки"},
            {"folder not writable", "нет прав на запись"},
        };
        for (bool screenshot : {true, false})
            for (const auto& [failure, reason] : failures)
                QTest::addRow("%s, %s", screenshot ? "screenshot" : "csv", failure)
                    << screenshot << QString(failure) << QString::fromUtf8(reason);
    }
    void failedSaveLeavesTheOldFileWhole() {
        QFETCH(bool, screenshot);
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        if (failure == "folder not writable" && geteuid() == 0)
            QSKIP("permission bits do not stop root");
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Waits for a long enough record, or the CSV could fit under the limit set below and the
        // save would succeed.
        QTRY_VERIFY(tools->recorder().historySize() > 40); // more than the size limit takes
        form->Timer1->stop();

        QTemporaryDir dir;
        QString path = dir.filePath("out");
        const QByteArray old = "what was there before\n";
        if (failure == "target is a folder") {
            QVERIFY(QDir(dir.path()).mkdir("out"));
            // Opening for writing creates an empty file. That it still exists afterwards shows
            // that the folder was neither removed nor replaced by the export.
            QVERIFY(QFile(path + "/inside").open(QIODevice::WriteOnly));
        } else if (failure == "folder does not exist") {
            path = dir.filePath("missing/out");
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
        }
        const QStringList before =
            QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        if (failure == "file size limit reached half way") {
            // By default this signal ends the process when the limit is passed. Ignored, it lets
            // the write fail with an error code, which the export can report.
            std::signal(SIGXFSZ, SIG_IGN);
            // Only the soft limit is lowered. The hard one stays, because an unprivileged process
            // may raise the soft limit again only up to the hard one.
            rlimit small = saved;
            small.rlim_cur = 4096;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        // The old file itself stays writable and its folder can still be searched; only creating
        // or renaming entries is refused. An export that simply opened the old file and overwrote
        // it would succeed here and miss the expected report.
        if (failure == "folder not writable")
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        if (screenshot)
            tools->saveScreenshot(path);
        else
            tools->exportCsv(path);
        // Restored before the first check, because a failing QCOMPARE returns from the function at
        // once and would leave the limit on everything the process writes later.
        setrlimit(RLIMIT_FSIZE, &saved);
        // The owner's write permission is needed again for the temporary folder to be emptied and
        // removed.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // One failure gives one report, however many steps of the save went wrong.
        QCOMPARE(reports.size(), 1);
        const QString prefix = screenshot
                                   ? QStringLiteral("Не удалось сохранить снимок в файл «%1»: ")
                                   : QStringLiteral("Не удалось записать данные в файл «%1»: ");
        QCOMPARE(reports[0], prefix.arg(path) + reason + "."); // the report adds the full stop
        // Russian throughout, apart from the path.
        QVERIFY2(!QString(reports[0]).remove(path).contains(QRegularExpression("[A-Za-z]")),
                 qPrintable(reports[0]));
        // Where there was a file its content must be untouched, and where there was a folder its
        // entry must survive. With the parent folder missing there was nothing to preserve.
        if (failure == "target is a folder")
            QVERIFY(QFileInfo(path + "/inside").exists());
        else if (failure != "folder does not exist")
            QCOMPARE(read(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    }

    // Every file is written the same way: an existing file keeps its mode,
    // a link stays a link to the file it names, a read-only file is refused.
    void everyFileIsWrittenTheSameWay_data() {
        QTest::addColumn<bool>("screenshot");
        QTest::addColumn<QString>("target");
        for (bool screenshot : {true, false})
            for (const char* target : {"mode 0600", "a link", "read-only"})
                QTest::addRow("%s, %s", screenshot ? "screenshot" : "csv", target)
                    << screenshot << QString::fromLatin1(target);
    }
    void everyFileIsWrittenTheSameWay() {
        QFETCH(bool, screenshot);
        QFETCH(QString, target);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY(tools->recorder().historySize() > 3);
        form->Timer1->stop();
        QTemporaryDir dir;
        // Created in each row, although only the link row uses it, so that the folder listing at
        // the end is the same for all of them.
        QVERIFY(QDir(dir.path()).mkdir("real"));
        const QString path = dir.filePath("out");
        // In the link row the export is given the link while the checks look at the file behind
        // it; in the other rows both names are the same file.
        const QString real = target == "a link" ? dir.filePath("real/out") : path;
        const QByteArray old = "what was there before\n";
        {
            QFile f(real);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
        }
        // Under the usual umask of 022 a new file gets 0644, which is none of these three, so a
        // replacement that did not take over the old mode is noticed.
        const unsigned mode = target == "mode 0600" ? 0600 : target == "a link" ? 0640 : 0444;
        // Set after the content is written, since a file that is already 0444 could not normally
        // be opened for writing.
        QCOMPARE(::chmod(QFile::encodeName(real).constData(), mode), 0);
        // The link's target is relative and resolves from the link's own folder, so it names the
        // file created above.
        if (target == "a link") QVERIFY(QFile::link("real/out", path));
        if (screenshot)
            tools->saveScreenshot(path);
        else
            tools->exportCsv(path);
        QCOMPARE(ModeOf(real), mode);
        // Renaming a new file over this one needs only a writable folder, which it has. The
        // refusal therefore has to come from the mode of the file itself.
        if (target == "read-only") {
            const QString prefix = screenshot
                                       ? QStringLiteral("Не удалось сохранить снимок в файл «%1»: ")
                                       : QStringLiteral("Не удалось записать данные в файл «%1»: ");
            // The whole list is compared, so a second report would fail the test as well.
            QCOMPARE(reports, QStringList{prefix.arg(path) + "нет прав на запись."});
            QCOMPARE(read(path), old);
        } else {
            QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
            if (screenshot) {
                // Read through the real name: had the link been replaced by a new file, the old
                // text would still be here and would not load as an image.
                QVERIFY(!QImage(real).isNull());
            } else {
                std::vector<CsvRecord> back;
                std::string error;
                QVERIFY2(ReadCsv(real.toStdString(), &back, kCsvPoint, &error), error.c_str());
                QCOMPARE(back.size(), tools->recorder().historySize());
            }
        }
        if (target == "a link") {
            QVERIFY(QFileInfo(path).isSymLink());
            // Hidden names are included, so a temporary file left beside the target would show up.
            QCOMPARE(QDir(dir.filePath("real")).entryList(QDir::Files | QDir::Hidden),
                     QStringList{"out"});
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"out", "real"}));
        ::chmod(QFile::encodeName(real).constData(), 0644);
    }

    // The name typed in the file dialog is given the format's extension
    // when it has none.
    void theTypedNameGetsTheFormatsExtension_data() {
        // Typed names come with and without the extension and lead to the same file, so the
        // extension is added when absent and not doubled when present.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("screenshot, bare name") << "Сохранить снимок экрана…"
                                               << "shot"
                                               << "shot.png";
        QTest::newRow("screenshot, with .png") << "Сохранить снимок экрана…"
                                               << "shot.png"
                                               << "shot.png";
        QTest::newRow("CSV, bare name") << "Экспорт данных в CSV…"
                                        << "run"
                                        << "run.csv";
        QTest::newRow("CSV, with .csv") << "Экспорт данных в CSV…"
                                        << "run.csv"
                                        << "run.csv";
    }
    void theTypedNameGetsTheFormatsExtension() {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY(tools->recorder().historySize() > 3);
        form->Timer1->stop();
        QTemporaryDir dir;
        QAction* a = fileAction(action);
        QVERIFY(a);
        // Armed before the trigger, which returns only when the dialog has closed. That is also
        // why the answer may refer to local variables.
        AnswerFileDialog([&](QFileDialog* d) { TypeName(d, dir.filePath(typed)); });
        a->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        // The complete listing is compared, so a stray file under the bare name would fail the
        // test too.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        if (written.endsWith(".png")) {
            // The format is named outright, so the content has to be PNG and not merely the
            // extension.
            QVERIFY(!QImage(dir.filePath(written), "PNG").isNull());
        } else {
            std::vector<CsvRecord> back;
            std::string error;
            // The window writes a decimal comma, so its format comes first.
            QVERIFY2(ReadCsv(dir.filePath(written).toStdString(), &back, kCsvComma, &error),
                     error.c_str());
        }
    }

    // The export dialog names the step in force, not a fixed one, and
    // writes every N-th tick when asked, each row whole with its own time.
    void csvDialogTakesTheStepInForceAndEveryNthTick() {
        // The field takes a decimal comma. The new step is awaited before the window is shown, so
        // that the dialog opens with it in force.
        form->MaskEdit4->setText("0,05");
        QTRY_COMPARE(form->state().coefficients.dt, 0.05);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY(tools->recorder().historySize() > 10);
        form->Timer1->stop();
        QTemporaryDir dir;
        QString title, note;
        int every = 0;
        AnswerFileDialog([&](QFileDialog* d) {
            title = d->windowTitle();
            auto* box = d->findChild<QSpinBox*>("CsvEvery");
            auto* rows = d->findChild<QLabel*>("CsvRows");
            if (!box || !rows) return d->reject(); // and the checks below fail
            // The proposed value is read before it is changed, while the note below is read after
            // the change, so it has to have followed the box to the new count.
            every = box->value();
            box->setValue(3);
            note = rows->text();
            TypeName(d, dir.filePath("run.csv"));
        });
        QAction* a = fileAction("Экспорт данных в CSV…");
        QVERIFY(a);
        a->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        // 1 440 000 ticks of 0,05 s are 20 hours.
        QVERIFY2(title.endsWith(QStringLiteral("(20 ч при шаге 0,05 с)")), qPrintable(title));
        // A run this short fits a sheet whole, so the dialog proposes to write each tick.
        QCOMPARE(every, 1);
        const std::size_t size = tools->recorder().historySize();
        // Division rounded up, because tick 0 is written as well: a record of 11 samples gives (11
        // + 2) / 3 = 4 rows, for ticks 0, 3, 6 and 9.
        QCOMPARE(note, QStringLiteral("Строк в файле: %L1.").arg((size + 2) / 3));
        std::vector<CsvRecord> back;
        std::string error;
        QVERIFY2(ReadCsv(dir.filePath("run.csv").toStdString(), &back, kCsvComma, &error),
                 error.c_str());
        QCOMPARE(back.size(), (size + 2) / 3);
        // Row k has to carry the time of tick 3k itself, not a renumbered one.
        for (std::size_t k = 0; k < back.size(); ++k)
            QCOMPARE(back[k].sample.t, tools->recorder().historyAt(3 * k).t);
    }

    // A run longer than a spreadsheet holds is said to be so, and the
    // dialog starts at the smallest step that fits it.
    void csvDialogForARunLongerThanASpreadsheet_data() {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("step");
        // With its heading line this run takes 1 048 576 rows, the figure the note names as the
        // table's capacity. One tick more no longer fits, and the proposed step becomes 2.
        QTest::newRow("as many rows as the sheet holds") << 1'048'575 << 1;
        QTest::newRow("one row more") << 1'048'576 << 2;
    }
    void csvDialogForARunLongerThanASpreadsheet() {
        QFETCH(int, ticks);
        QFETCH(int, step);
        // A recorder of its own is filled directly: at 0.025 s a tick, this many ticks of a real
        // run would take more than seven hours.
        KinematicsRecorder run;
        const Coefficients c = form->state().coefficients;
        for (int i = 0; i < ticks; ++i)
            run.record(float(i) * 0.025f, c, form->pointParameters());
        // Makes sure the recorder kept the whole run. Were it shortened on the way, the dialog
        // would see a run that fits.
        QCOMPARE(run.historySize(), std::size_t(ticks));
        QTemporaryDir dir;
        QString note;
        int every = 0;
        AnswerFileDialog([&](QFileDialog* d) {
            auto* box = d->findChild<QSpinBox*>("CsvEvery");
            auto* rows = d->findChild<QLabel*>("CsvRows");
            // The dialog is rejected whether or not the widgets are found. If they are missing,
            // the step stays 0 and the comparison below fails instead of the test hanging.
            if (box && rows) {
                every = box->value();
                note = rows->text();
            }
            d->reject();
        });
        // The rejected dialog must come back as no choice.
        QVERIFY(!AskCsvFile(form.get(), dir.filePath("run.csv"), run, 0.025, ","));
        QCOMPARE(every, step);
        // The boundary case shows the plain note. For 1 048 576 ticks at every second one, the
        // longer note has to give (1 048 576 + 1) / 2 = 524 288 rows.
        if (step == 1)
            QCOMPARE(note, QStringLiteral("Строк в файле: %L1.").arg(ticks));
        else
            QCOMPARE(note, QStringLiteral(
                               "Прогон длиннее, чем вмещает таблица (%L1 строк): в файле каждый "
                               "2-й шаг, строк: %L2.")
                               .arg(1'048'576)
                               .arg((ticks + 1) / 2));
    }

    // The note of the keys shows each key as it is bound, so a binding that
    // changes changes the note.
    void shortcutNoteShowsTheKeysAsBound_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("line");
        // The expected line is the key, a dash and the action's own text with a small first letter
        // and without its ellipsis. The same new key is tried on three actions, one per row.
        QTest::newRow("video") << "Записать видео…"
                               << "Ctrl+Alt+V — записать видео";
        QTest::newRow("screenshot") << "Сохранить снимок экрана…"
                                    << "Ctrl+Alt+V — сохранить снимок экрана";
        QTest::newRow("go to a moment") << "Перейти к моменту…"
                                        << "Ctrl+Alt+V — перейти к моменту";
    }
    void shortcutNoteShowsTheKeysAsBound() {
        QFETCH(QString, action);
        QFETCH(QString, line);
        QAction* a = nullptr;
        // Searches all actions below the window and not just the menus' direct entries, so it does
        // not matter where the action hangs.
        for (QAction* each : form->findChildren<QAction*>())
            if (each->text() == action) a = each;
        QVERIFY(a);
        // Kept to check that the old key has left the note, not only that the new one has come.
        const QString before = a->shortcut().toString();
        a->setShortcut(QKeySequence("Ctrl+Alt+V"));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form->windowHandle(), Qt::Key_F1);
        QMessageBox* note = nullptr;
        // The note is looked up by object name once the key press has returned, and is awaited
        // because it may appear later.
        QTRY_VERIFY((note = form->findChild<QMessageBox*>("Note")) != nullptr);
        const QStringList lines = note->text().split('\n');
        // Matches a whole line of the note, so the key and its description have to stand together
        // with nothing added.
        QVERIFY2(lines.contains(line), qPrintable(note->text()));
        QVERIFY2(!note->text().contains(before + " — "), qPrintable(note->text()));
        // And the keys no action holds, with the pair of arrows.
        for (const char* kept :
             {"Пробел — остановить или запустить", "Ctrl+R — запустить сначала",
              "→ и ← — шаг вперёд и назад, пока остановлено", "F1 — эта справка", "Ctrl+Q — выход"})
            QVERIFY2(lines.contains(QString::fromUtf8(kept)), kept);
        note->close();
    }

    // A save that succeeds replaces the old file whole.
    void saveReplacesTheOldFile() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY(tools->recorder().historySize() > 3);
        form->Timer1->stop();
        QTemporaryDir dir;
        const QString csv = dir.filePath("run.csv"), png = dir.filePath("shot.png");
        for (const QString& path : {csv, png}) {
            QFile f(path);
            // A mebibyte of filler, far longer than the CSV of a short run. A writer that did not
            // cut the old file off would leave a tail of it, and the read below would not get
            // through.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(1 << 20, 'x')) == 1 << 20);
        }
        tools->exportCsv(csv);
        tools->saveScreenshot(png);
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        std::vector<CsvRecord> back;
        std::string error;
        QVERIFY2(ReadCsv(csv.toStdString(), &back, kCsvPoint, &error), error.c_str());
        QCOMPARE(back.size(), tools->recorder().historySize());
        QVERIFY(!QImage(png).isNull());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"run.csv", "shot.png"}));
    }

    void analysisWindowReadouts() {
        // Stopped before the window is shown, so the clock stays at 0 and the readouts have known
        // values.
        form->Timer1->stop();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        tools->showAnalysis();
        AnalysisWindow* w = tools->analysisWindow();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Анализ движения"));
        // The handler is called by hand and the analysis window refreshed directly, so the check
        // does not depend on when either would happen on its own.
        form->Timer2Timer();
        w->refresh();
        const KinematicsSample& k = tools->recorder().latest();
        QCOMPARE(w->readout(QStringLiteral("Абсолютная скорость/x")),
                 QString::fromStdString(FormatLabelNumber(k.absoluteVelocity.x, ",")));
        // The check above formats the expected value with the program's own function. This fixed
        // text also pins the decimal comma, the two places and the leading blank, which a fault in
        // that function would otherwise hide.
        QCOMPARE(w->readout(QStringLiteral("Абсолютная скорость/x")), QStringLiteral(" 4,00"));
        // At this moment the magnitude is zero, and it has to read as a plain zero without a minus
        // sign.
        QCOMPARE(w->readout(QStringLiteral("Кориолисово ускорение/модуль")),
                 QStringLiteral(" 0,00"));
        QVERIFY(w->findChild<QLabel*>(QStringLiteral("CoriolisNote")));
        QVERIFY(w->plottedPoints() >= 1);
    }
};

// The macro creates a QApplication before the suite runs; windows, focus and dialogs cannot work
// without one.
QTEST_MAIN(TestStudyTools)
#include "test_study_tools.moc"
