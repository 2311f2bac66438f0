// When frames reach the screen, through the real window and its OpenGL
// surface: the picture on screen and the labels beside it always show the same
// tick, and a 25 ms slot presents one frame, the clock's while it ticks.
//
// The clock is set to tick 8 ms after the redraw timer, and a drag moves the
// camera right after every frame, so the redraw always finds something new:
// the order in which one slot's two requests would draw two frames, or let the
// picture fall a tick behind its labels.

#include "model/label_format.h"
#include "render/scene_surface.h"
#include "tests/support/scene_projection.h"
#include "tests/support/window_fixture.h"
#include "window/form1.h"
#include "window/masked_edit.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <array>
#include <cmath>

using namespace cm;

namespace {

// Where a world point lands in client pixels, for a viewport over the whole
// client area.
QPointF Project(std::array<double, 3> p, const CameraState& camera, double aspect, QSizeF size) {
    return cm::test::Project({p[0], p[1], p[2]}, camera.azimuth, camera.elevation, aspect, size);
}

QString Label(const char* prefix, long double value) {
    return QString::fromUtf8(prefix) + QString::fromStdString(FormatLabelNumber(value, ","));
}

} // namespace

class TestFramePacing : public cm::test::WindowSuite {
    Q_OBJECT

    // What the screen shows of a widget's area, in device pixels.
    QImage onScreen(const QWidget* w) {
        const QPoint g = w->mapToGlobal(QPoint(0, 0));
        return form->screen()
            ->grabWindow(0, g.x(), g.y(), w->width(), w->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The same area as the widgets draw it now.
    QImage asDrawn(const QWidget* w) {
        return w->parentWidget()
            ->grab(w->geometry())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The marker cube's blue in a small square of the screen round a client point.
    bool markerAt(QPointF clientPoint) {
        const QPoint g = form->client()->mapToGlobal(clientPoint.toPoint());
        const QImage img = form->screen()->grabWindow(0, g.x() - 2, g.y() - 2, 5, 5).toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == QColor(0, 0, 255)) return true;
        return false;
    }
    // Starts a drag on the scene and turns the camera a little after every
    // tick of `timer`, once its frame is done.
    void dragAfterEach(QTimer* timer) {
        SceneSurface* s = form->sceneSurface();
        auto* pos = new QPoint(150, 300);
        QTest::mousePress(s, Qt::LeftButton, {}, *pos);
        connect(timer, &QTimer::timeout, form.get(), [s, pos] {
            *pos += QPoint(2, 0);
            QTest::mouseMove(s, *pos);
        });
        connect(form.get(), &QObject::destroyed, [pos] { delete pos; });
    }

  private slots:
    void init() {
        reports.clear();
        startWindow({.keepReports = true, .show = Show::ForPixels});
        // A long step moves the marker by many pixels a tick.
        form->MaskEdit4->setText(QStringLiteral("0,1"));
        // The clock ticks 8 ms after the redraw timer.
        form->Timer1->stop();
        QSignalSpy redraw(form->Timer2, &QTimer::timeout);
        QVERIFY(redraw.wait());
        QTest::qSleep(8);
        form->Timer1->start();
    }
    void cleanup() { form.reset(); }

    void pictureAndLabelsShowTheSameTick() {
        struct Tick {
            long long frames;
            bool sameInputs;
            QString label8, wantLabel8, label15, wantLabel15, label19, wantLabel19;
            bool marker;
            bool labelOnScreen;
        };
        std::vector<Tick> ticks;
        long long framesBefore = form->framesPresented();
        // Runs after the clock's own handler: its frame is on screen now.
        connect(form->Timer1, &QTimer::timeout, this, [&] {
            const ProgramState& s = form->state();
            const FrameInputs& shown = form->presentedFrameInputs();
            Tick k;
            k.frames = form->framesPresented() - framesBefore;
            framesBefore = form->framesPresented();
            k.sameInputs = shown == form->currentFrameInputs();
            k.label8 = form->Label8->text();
            k.wantLabel8 = Label("", s.t);
            k.label15 = form->Label15->text();
            k.wantLabel15 = Label("x=", shown.point.x);
            k.label19 = form->Label19->text();
            k.wantLabel19 = Label("z=", shown.point.z);
            k.marker = markerAt(Project({s.point.x, s.point.y, s.point.z}, s.camera, form->aspect(),
                                        QSizeF(form->ClientWidth(), form->ClientHeight())));
            k.labelOnScreen = onScreen(form->Label8) == asDrawn(form->Label8);
            ticks.push_back(k);
        });
        dragAfterEach(form->Timer1);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 40, 10000);
        QTest::mouseRelease(form->sceneSurface(), Qt::LeftButton);
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));

        int markerMissed = 0;
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            const Tick& k = ticks[i];
            const QByteArray where = QByteArray::number(qulonglong(i));
            QVERIFY2(k.frames == 1, where + ": frames in the slot " + QByteArray::number(k.frames));
            QVERIFY2(k.sameInputs, where);
            QCOMPARE(k.label8, k.wantLabel8);
            QCOMPARE(k.label15, k.wantLabel15);
            QCOMPARE(k.label19, k.wantLabel19);
            QVERIFY2(k.labelOnScreen, where + ": the time label on screen is not its text");
            if (!k.marker) ++markerMissed;
        }
        // The marker may pass behind a post of the frame now and then; a
        // picture a tick behind would miss it almost every time.
        QVERIFY2(markerMissed <= 3, QByteArray::number(markerMissed));
    }

    // Without the clock's frames (paused, or a run length that does not read
    // as a number) the redraw timer draws every change, once a slot.
    void redrawTakesOverWithoutTheClock_data() {
        QTest::addColumn<bool>("paused");
        QTest::newRow("paused") << true;
        QTest::newRow("run length unreadable") << false;
    }
    void redrawTakesOverWithoutTheClock() {
        QFETCH(bool, paused);
        if (paused)
            QTest::mouseClick(form->Button1, Qt::LeftButton);
        else
            form->Edit5->setText(QStringLiteral("x"));
        QTest::qWait(60);
        std::vector<long long> frames;
        std::vector<bool> same;
        long long before = form->framesPresented();
        connect(form->Timer2, &QTimer::timeout, this, [&] {
            frames.push_back(form->framesPresented() - before);
            before = form->framesPresented();
            same.push_back(form->presentedFrameInputs() == form->currentFrameInputs());
        });
        dragAfterEach(form->Timer2);
        QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 20, 10000);
        QTest::mouseRelease(form->sceneSurface(), Qt::LeftButton);
        // A late mouse event may leave a slot with nothing new; none has two.
        long long shown = 0;
        for (std::size_t i = 1; i < frames.size(); ++i) {
            QVERIFY2(frames[i] <= 1, QByteArray::number(frames[i]));
            QVERIFY(same[i]);
            shown += frames[i];
        }
        QVERIFY2(shown >= qsizetype(frames.size()) - 3, QByteArray::number(shown));
        QCOMPARE(reports.size(), paused ? 0 : 1);
    }
};

QTEST_MAIN(TestFramePacing)
#include "test_frame_pacing.moc"
