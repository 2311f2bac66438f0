// What reaches the screen: real pixels of a frame drawn by the real OpenGL
// surface, read back from the X server. Places in the picture are found by
// projecting world points through the view's matrices, worked out here
// independently of the drawing code.

#include "render/scene_surface.h"
#include "window/form1.h"

#include <QFrame>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <array>
#include <cmath>

using namespace cm;

namespace {

using Vec3 = std::array<double, 3>;
using Mat4 = std::array<std::array<double, 4>, 4>;

Mat4 Mul(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}
Mat4 Diag(double x, double y, double z) {
    return {{{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}, {0, 0, 0, 1}}};
}
Mat4 Shift(double x, double y, double z) {
    return {{{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}, {0, 0, 0, 1}}};
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 Unit(const Vec3& v) {
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / n, v[1] / n, v[2] / n};
}

// Where a world point lands in client pixels, for a viewport over the whole
// client area: clip = S(0.8, 0.8a, 0.8) F T(0,0,-8) LookAt S(0.5) p.
QPointF Project(const Vec3& p, double azimuth, double elevation, double aspect, QSizeF client) {
    const double pi = std::acos(-1.0);
    const Vec3 eye{0.5 * std::cos(pi * azimuth), 0.5 * std::sin(pi * azimuth),
                   0.5 * std::sin(pi * elevation)};
    const Vec3 f = Unit({-eye[0], -eye[1], -eye[2]});
    const Vec3 s = Unit(Cross(f, {0, 0, 1}));
    const Vec3 u = Cross(s, f);
    const Mat4 look = Mul(
        Mat4{
            {{s[0], s[1], s[2], 0}, {u[0], u[1], u[2], 0}, {-f[0], -f[1], -f[2], 0}, {0, 0, 0, 1}}},
        Shift(-eye[0], -eye[1], -eye[2]));
    const double n = 3, fa = 10;
    const Mat4 frustum{{{n, 0, 0, 0},
                        {0, n, 0, 0},
                        {0, 0, -(fa + n) / (fa - n), -2 * fa * n / (fa - n)},
                        {0, 0, -1, 0}}};
    Mat4 m = Mul(Diag(0.8, 0.8 * aspect, 0.8), frustum);
    m = Mul(m, Shift(0, 0, -8));
    m = Mul(m, look);
    m = Mul(m, Diag(0.5, 0.5, 0.5));
    std::array<double, 4> c{};
    for (int i = 0; i < 4; ++i)
        c[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3];
    return {(c[0] / c[3] + 1) / 2 * client.width(), (1 - c[1] / c[3]) / 2 * client.height()};
}

} // namespace

class TestPixels : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;

    QColor pixelAt(QPointF clientPoint) {
        const QPoint global = form->client()->mapToGlobal(clientPoint.toPoint());
        const QImage img = form->screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
        return img.pixelColor(0, 0);
    }

  private slots:
    void init() {
        TForm1::Options o;
        o.separator = ",";
        form = std::make_unique<TForm1>(std::move(o));
        form->Timer1->stop(); // t stays 0: the point sits at x = 1
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY2(form->screen()->geometry().contains(form->frameGeometry()),
                 "the screen must hold the whole window to read its pixels");
        QTRY_VERIFY(form->sceneSurface()->isExposed());
        QTRY_VERIFY(form->framesPresented() > 0);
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
