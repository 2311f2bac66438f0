// The window on Qt's native Wayland platform, under a real weston started by
// tests/support/run_under_weston.sh. What reaches weston's output is read back
// with weston-screenshooter. A Wayland client does not know where the
// compositor put its window, so the scene is found on the output by its
// background, and places in it by projecting world points through the view.

#include "render/scene_surface.h"
#include "tests/support/scene_projection.h"
#include "tests/support/window_fixture.h"
#include "window/form1.h"

#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace cm;
using cm::test::Project;

namespace {

const QColor kBackground(230, 230, 26);
const QColor kBody(255, 0, 0);
const QColor kDisk(255, 255, 255);
const QColor kPanel(166, 202, 240);

// The colour the output holds under a pixel of weston-screenshooter's PNG.
// The tool writes the output's padding byte as if it were the alpha of
// premultiplied pixels: where the scene's clear colour left its alpha of 0.2
// in that byte, each channel was divided by it and only the low eight bits
// kept. For a byte that divides 255, as 0.2 does, that is undone exactly;
// where it cannot be, the colour is invalid.
QColor OutputColour(QRgb stored) {
    const int a = qAlpha(stored);
    if (a == 255) return QColor(qRed(stored), qGreen(stored), qBlue(stored));
    if (a == 0) return {};
    auto channel = [a](int s) -> std::optional<int> {
        std::optional<int> found;
        for (int c = 0; c < 256; ++c) {
            if (((c * 255 + a / 2) / a & 0xff) != s) continue;
            if (found) return std::nullopt;
            found = c;
        }
        return found;
    };
    const auto r = channel(qRed(stored)), g = channel(qGreen(stored)), b = channel(qBlue(stored));
    if (!r || !g || !b) return {};
    return QColor(*r, *g, *b);
}

} // namespace

class TestWayland : public cm::test::WindowSuite {
    Q_OBJECT
    QImage output;
    // Where the top-left pixel of the scene's strip lies on the output.
    QPoint strip;

    QImage screenshot() {
        QTemporaryDir dir;
        QProcess shooter;
        shooter.setWorkingDirectory(dir.path());
        shooter.start(QStringLiteral("weston-screenshooter"), {});
        if (!shooter.waitForFinished(20000) || shooter.exitCode() != 0) {
            qWarning() << "weston-screenshooter:" << shooter.readAllStandardError();
            return {};
        }
        const QStringList shots = QDir(dir.path()).entryList({QStringLiteral("*.png")});
        if (shots.size() != 1) return {};
        return QImage(dir.filePath(shots.first())).convertToFormat(QImage::Format_ARGB32);
    }

    // Takes a screenshot once the last frame has had time to reach the output
    // and finds the strip: the first background pixel in reading order is its
    // top-left corner, since nothing is drawn along its top edge.
    bool shoot() {
        QTest::qWait(150);
        output = screenshot();
        if (output.isNull()) return false;
        for (int y = 0; y < output.height(); ++y)
            for (int x = 0; x < output.width(); ++x)
                if (OutputColour(output.pixel(x, y)) == kBackground) {
                    strip = {x, y};
                    return true;
                }
        return false;
    }

    QColor shownAt(QPointF clientPoint) {
        const QPoint p = strip + (clientPoint - QPointF(form->Panel1->width(), 0)).toPoint();
        if (!output.rect().contains(p)) return {};
        return OutputColour(output.pixel(p));
    }
    QImage stripPicture() const {
        return output.copy(QRect(strip, form->sceneContainer()->size()));
    }

    // The body's side facing the camera and a point of the disk clear of the
    // bar and the marker, for the cart where the tracked point now is.
    void checkCartWhereThePointIs() {
        const QSizeF client(form->ClientWidth(), form->ClientHeight());
        const auto& cam = form->state().camera;
        const double x = form->state().point.x;
        const double a = form->aspect();
        QCOMPARE(shownAt(Project({x, 1, -0.25}, cam.azimuth, cam.elevation, a, client)), kBody);
        QCOMPARE(shownAt(Project({x, 0, 1.25}, cam.azimuth, cam.elevation, a, client)), kDisk);
    }

  private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland")); }

    void init() {
        startWindow();
        form->Timer1->stop(); // t stays 0: the point sits at x = 1
        showWindow();
        // The scene is a subsurface of the window: it must be exposed and draw.
        QTRY_VERIFY(form->sceneSurface()->isExposed());
        QTRY_VERIFY(form->framesPresented() > 0);
    }
    void cleanup() { form.reset(); }

    void sceneShows() {
        QVERIFY(shoot());
        // The background covers the strip's whole top row, no more and no less.
        const int width = form->sceneContainer()->width();
        QCOMPARE(shownAt({form->Panel1->width() + width - 1.0, 0}), kBackground);
        QVERIFY(shownAt({double(form->Panel1->width() + width), 0}) != kBackground);
        QCOMPARE(shownAt({form->Panel1->width() + 10.0, form->ClientHeight() - 10.0}), kBackground);
        QCOMPARE(form->state().point.x, 1.0);
        checkCartWhereThePointIs();
        // The panels beside it, drawn by the widgets.
        const double bottom = form->ClientHeight() - 40;
        QCOMPARE(shownAt({form->Panel1->width() / 2.0, bottom}), kPanel);
        QCOMPARE(shownAt({form->ClientWidth() - form->Panel2->width() / 2.0, bottom}), kPanel);
    }

    void sceneAnimates() {
        QVERIFY(shoot());
        const QImage atStart = stripPicture();
        QTest::mouseClick(form->Button1, Qt::LeftButton); // the clock goes
        QVERIFY(form->Timer1->isActive());
        const long long framesBefore = form->framesPresented();
        // By t = 0.5 the cart has gone from x = 1 to 1 + 2 sin(1), about 2.7.
        QTRY_VERIFY_WITH_TIMEOUT(form->state().t >= 0.5f, 10000);
        QTest::mouseClick(form->Button1, Qt::LeftButton); // and stops
        QVERIFY(!form->Timer1->isActive());
        QVERIFY(form->framesPresented() - framesBefore >= 15);
        QVERIFY(form->state().point.x > 2.5);
        QVERIFY(shoot());
        QVERIFY(stripPicture() != atStart);
        checkCartWhereThePointIs();
    }

    void dragTurnsTheCamera() {
        QVERIFY(shoot());
        const QImage before = stripPicture();
        QSignalSpy presented(form.get(), &TForm1::framePresented);
        // A drag of 512 pixels to the right: the eye goes half a turn round.
        const QPoint start(100, 300);
        QTest::mousePress(form->sceneSurface(), Qt::LeftButton, {}, start);
        QTest::mouseMove(form->sceneSurface(), start + QPoint(512, 0));
        QTest::mouseRelease(form->sceneSurface(), Qt::LeftButton, {}, start + QPoint(512, 0));
        QCOMPARE(form->state().camera.azimuth, 0.6);
        QTRY_VERIFY(presented.count() > 0);
        QVERIFY(shoot());
        QVERIFY(stripPicture() != before);
        checkCartWhereThePointIs();
    }

    void resizedWindowStillShowsTheScene() {
        QSignalSpy presented(form.get(), &TForm1::framePresented);
        form->resize(form->size() + QSize(200, 60));
        QTRY_COMPARE(form->sceneContainer()->size(),
                     QSize(form->ClientWidth() - form->Panel1->width() - form->Panel2->width(),
                           form->ClientHeight()));
        QTRY_VERIFY(presented.count() > 0);
        QVERIFY(form->sceneSurface()->isExposed());
        QVERIFY(shoot());
        const int width = form->sceneContainer()->width();
        QCOMPARE(shownAt({form->Panel1->width() + width - 1.0, 0}), kBackground);
        QCOMPARE(shownAt({form->Panel1->width() + 10.0, form->ClientHeight() - 10.0}), kBackground);
        checkCartWhereThePointIs();
    }
};

QTEST_MAIN(TestWayland)
#include "test_wayland.moc"
