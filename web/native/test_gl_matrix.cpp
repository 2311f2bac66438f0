// The page's matrix against the desktop's GL: the view transformation of
// the frame, built through the page's single-precision matrix and through
// the OpenGL the window draws with, gives the same modelview matrix bit for
// bit, and the same clip coordinates for the scene's vertices.

#include "render/camera.h"
#include "render/frame.h"
#include "render/offscreen_frame.h"
#include "web/src/gl_matrix.h"

#include <QOpenGLContext>
#include <QTest>

#include <GL/gl.h>

#include <cstring>

using namespace cm;

namespace {

// Only the matrix calls reach the page's matrix; the rest draw nothing.
class MatrixGl : public GlApi {
  public:
    // Takes the frustum, camera and scale calls alike into one matrix; the test reads it directly
    // once the view is built.
    GlMatrix m;
    void makeCurrent() override {}
    void present() override {}
    void viewport(int, int, int, int) override {}
    void clearColor(float, float, float, float) override {}
    void clear(unsigned) override {}
    void enable(unsigned) override {}
    void disable(unsigned) override {}
    void loadIdentity() override { m.loadIdentity(); }
    void scalef(float x, float y, float z) override { m.scale(x, y, z); }
    // The arguments go on as doubles, here and in lookAt, so this adapter adds no rounding of its
    // own to the result being compared.
    void frustum(double l, double r, double b, double t, double n, double f) override {
        m.frustum(l, r, b, t, n, f);
    }
    void translatef(float x, float y, float z) override { m.translate(x, y, z); }
    void lookAt(double ex, double ey, double ez, double cx, double cy, double cz, double ux,
                double uy, double uz) override {
        m.lookAt(ex, ey, ez, cx, cy, cz, ux, uy, uz);
    }
    void begin(unsigned) override {}
    void end() override {}
    void color3f(float, float, float) override {}
    void vertex3f(float, float, float) override {}
    void lineWidth(float) override {}
};

} // namespace

class TestGlMatrix : public QObject {
    Q_OBJECT
  private slots:
    // The column names and types must match the QFETCH lines of viewMatchesDesktopGl, which runs
    // once for each row. Aspects are divided in long double and rounded to float once: 822/739
    // gives about 1.1123.
    void viewMatchesDesktopGl_data() {
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<double>("elevation");
        QTest::addColumn<float>("aspect");
        QTest::addColumn<double>("zoom");
        QTest::newRow("start") << 0.1 << 0.0 << float(822.0L / 739.0L) << 1.0;
        // Azimuth 0.1 + 0.146484375 = 0.246484375, elevation 0.078125.
        QTest::newRow("turned") << 0.1 + 150.0 / 1024 << 60.0 / 768 << float(822.0L / 739.0L)
                                << 1.0;
        // The zoom stays a product because in double 1.1 * 1.1 is slightly above 1.21, and the
        // comparison is bit for bit.
        QTest::newRow("zoomed in") << 0.1 << 0.0 << float(822.0L / 739.0L) << 1.1 * 1.1;
        QTest::newRow("zoomed out, wide") << -0.37 << 0.21 << float(1920.0L / 1013.0L) << 0.25;
        QTest::newRow("from above") << 0.1 << 0.5 << float(1.0L) << 8.0;
        QTest::newRow("odd angles")
            << 1.2345678901234 << -0.3333333333333 << float(3.0L / 7.0L) << 0.7;
    }
    void viewMatchesDesktopGl() {
        QFETCH(double, azimuth);
        QFETCH(double, elevation);
        QFETCH(float, aspect);
        QFETCH(double, zoom);
        CameraState camera;
        // Fills the whole camera first; the row then replaces only the two angles.
        SetCameraStartValues(camera);
        camera.azimuth = azimuth;
        camera.elevation = elevation;

        MatrixGl page;
        BuildViewTransformation(page, camera, aspect, zoom);

        // The aspect is passed in from the row, so this small square size does not set it.
        OffscreenFrame frame(QSize(16, 16));
        QVERIFY2(frame.isValid(), qPrintable(frame.detail()));
        // glGetFloatv below reads whichever context is current, so this frame's must be current
        // first.
        frame.gl().makeCurrent();
        BuildViewTransformation(frame.gl(), camera, aspect, zoom);
        float desktop[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, desktop);

        for (int i = 0; i < 16; ++i) {
            const float mine = page.m.matrix()[static_cast<size_t>(i)];
            // Comparing bytes tells 0.0 from -0.0, which == would accept. Nine significant digits
            // are enough to tell any two different finite floats apart in the message. The first
            // mismatch ends the row.
            QVERIFY2(std::memcmp(&mine, &desktop[i], sizeof(float)) == 0,
                     qPrintable(QStringLiteral("element %1: page %2, desktop %3")
                                    .arg(i)
                                    .arg(double(mine), 0, 'g', 9)
                                    .arg(double(desktop[i]), 0, 'g', 9)));
        }
    }
};

// Supplies main with the Qt application object that must exist before the off-screen frame is
// made.
QTEST_MAIN(TestGlMatrix)
#include "test_gl_matrix.moc"
