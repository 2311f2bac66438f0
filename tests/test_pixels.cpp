// What reaches the screen: real pixels of a frame drawn by the real OpenGL
// surface, read back from the X server. Places in the picture are found by
// projecting world points through the view's matrices.

#include "render/scene_surface.h"
#include "tests/support/scene_projection.h"
#include "tests/support/window_fixture.h"
#include "window/form1.h"

#include <QFrame>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace cm;

using cm::test::Project;

class TestPixels : public cm::test::WindowSuite {
    Q_OBJECT

    QColor pixelAt(QPointF clientPoint) {
        const QPoint global = form->client()->mapToGlobal(clientPoint.toPoint());
        const QImage img = form->screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
        return img.pixelColor(0, 0);
    }

  private slots:
    void init() {
        startWindow();
        form->Timer1->stop(); // t stays 0: the point sits at x = 1
        showWindow(Show::ForPixels);
        QTest::qWait(100); // let the X server take the last swap
    }
    void cleanup() { form.reset(); }

    void sceneAndPanels() {
        QCOMPARE(form->state().point.x, 1.0);
        const QSizeF client(form->ClientWidth(), form->ClientHeight());
        const auto& cam = form->state().camera;
        const double a = form->aspect();
        // Nothing is drawn near the top of the strip.
        QCOMPARE(pixelAt({form->Panel1->width() + 10.0, 10.0}), QColor(230, 230, 26));
        // The side of the body facing the camera, and a point of the disk clear
        // of the bar and the marker.
        QCOMPARE(pixelAt(Project({1, 1, -0.25}, cam.azimuth, cam.elevation, a, client)),
                 QColor(255, 0, 0));
        QCOMPARE(pixelAt(Project({1, 0, 1.25}, cam.azimuth, cam.elevation, a, client)),
                 QColor(255, 255, 255));
        // The panels lie over their strips, and the picture does not show
        // through them.
        QCOMPARE(pixelAt({form->Panel1->width() / 2.0, client.height() - 40}),
                 QColor(166, 202, 240));
        QCOMPARE(pixelAt({client.width() - form->Panel2->width() / 2.0, client.height() - 40}),
                 QColor(166, 202, 240));
    }

    void cameraTurnShowsInTheNextFrame() {
        const QSizeF client(form->ClientWidth(), form->ClientHeight());
        QSignalSpy presented(form.get(), &TForm1::framePresented);
        // A drag of 512 pixels to the right: the eye goes half a turn round.
        const QPoint start(form->Panel1->width() + 100, 300);
        QTest::mousePress(form->sceneSurface(), Qt::LeftButton, {},
                          start - QPoint(form->Panel1->width(), 0));
        QTest::mouseMove(form->sceneSurface(), start + QPoint(512 - form->Panel1->width(), 0));
        QTest::mouseRelease(form->sceneSurface(), Qt::LeftButton, {},
                            start + QPoint(512 - form->Panel1->width(), 0));
        QCOMPARE(form->state().camera.azimuth, 0.6);
        QTRY_VERIFY(presented.count() > 0);
        QTest::qWait(100);
        const auto& cam = form->state().camera;
        QCOMPARE(pixelAt(Project({1, 0, 1.25}, cam.azimuth, cam.elevation, form->aspect(), client)),
                 QColor(255, 255, 255));
        QCOMPARE(
            pixelAt(Project({1, 1, -0.25}, cam.azimuth, cam.elevation, form->aspect(), client)),
            QColor(255, 0, 0));
    }
};

QTEST_MAIN(TestPixels)
#include "test_pixels.moc"
