// The window's frame as the drawing interface sees it: what each event draws,
// what a failing field leaves behind, and the viewport under any pixel ratio.

#include "model/number_parser.h"
#include "render/recording_gl.h"
#include "window/form1.h"
#include "window/masked_edit.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace cm;

class TestFormFrame : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    RecordingGl* gl = nullptr;

    // Checks every drawn frame in the recording is bracketed by make-current
    // and present, and returns how many there were.
    int bracketedFrames() {
        const auto names = gl->names();
        int frames = 0;
        bool open = false;
        for (const auto& n : names) {
            if (n == "makeCurrent") {
                if (open) return -1;
                open = true;
            } else if (n == "present") {
                if (!open) return -1;
                open = false;
                ++frames;
            } else if (!open) {
                return -1; // a GL call outside the bracket
            }
        }
        return open ? -1 : frames;
    }

  private slots:
    void init() {
        TForm1::Options o;
        o.separator = ",";
        auto rec = std::make_unique<RecordingGl>();
        gl = rec.get();
        o.gl = std::move(rec);
        form = std::make_unique<TForm1>(std::move(o));
        // Ticks would move t; these tests drive the handlers themselves.
        form->Timer1->stop();
        form->Timer2->stop();
    }
    void cleanup() { form.reset(); }

    void nothingIsDrawnBeforeTheFirstSizeReport() {
        QCOMPARE(gl->calls().size(), size_t(0));
        QCOMPARE(form->Label15->text(), QStringLiteral("Label15"));
        QCOMPARE(form->Label8->text(), QString());
        QCOMPARE(form->aspect(), 0.0f);
    }

    void firstFrameComesFromTheSizeReport() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(bracketedFrames() >= 1);
        QCOMPARE(form->aspect(), float((long double)form->ClientWidth() / form->ClientHeight()));
        QCOMPARE(form->Label15->text(), QStringLiteral("x= 1,00"));
        QCOMPARE(form->Label16->text(), QStringLiteral("y=-0,13"));
        QCOMPARE(form->Label19->text(), QStringLiteral("z= 0,85"));
        QCOMPARE(form->Label8->text(), QString()); // no tick yet
        // Camera start values, made by the creation handler.
        QCOMPARE(form->state().camera.azimuth, 0.1);
        QCOMPARE(form->state().camera.elevation, 0.0);
        QCOMPARE(form->state().camera.orbitRadius, 0.5);
        QCOMPARE(form->state().camera.orbitRadiusY, 0.5);
        QVERIFY(!form->orbit().dragging());
    }

    void viewportCoversTheWholeClientInDevicePixels() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const auto vp = gl->callsNamed("viewport");
        QVERIFY(!vp.empty());
        const qreal dpr = form->devicePixelRatioF();
        const double left = std::lround(form->Panel1->width() * dpr);
        QCOMPARE(vp.back().args,
                 (std::vector<double>{-left, 0, double(std::lround(form->ClientWidth() * dpr)),
                                      double(std::lround(form->ClientHeight() * dpr))}));
        QCOMPARE(gl->count("present"), gl->count("makeCurrent"));
    }

    void eachEventDrawsAFrame() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The clock tick advances t, so its picture changes.
        gl->clearCalls();
        form->Timer1Timer();
        QCOMPARE(bracketedFrames(), 1);
        QCOMPARE(form->Label8->text(), QStringLiteral(" 0,03"));
        // The redraw tick with nothing changed has nothing new to show...
        gl->clearCalls();
        form->Timer2Timer();
        QCOMPARE(bracketedFrames(), 0);
        // ...and shows a camera move at once while the clock is off...
        form->FormMouseDown(300, 300);
        form->FormMouseMove(310, 300);
        form->FormMouseUp(310, 300);
        form->Timer2Timer();
        QCOMPARE(bracketedFrames(), 1);
        // ...but leaves it to the clock's frame while the clock is on, so that
        // a slot has one frame and its picture is of the time the labels show.
        form->Timer1->start();
        gl->clearCalls();
        form->FormMouseDown(310, 300);
        form->FormMouseMove(330, 300);
        form->FormMouseUp(330, 300);
        const QString x = form->Label15->text();
        form->MaskEdit8->setLayoutText(QStringLiteral("3 ")); // b2: moves the point
        form->Timer2Timer();
        QCOMPARE(bracketedFrames(), 0);
        QCOMPARE(form->Label15->text(), x);
        form->Timer1Timer();
        QCOMPARE(bracketedFrames(), 1);
        QVERIFY(form->Label15->text() != x);
        QVERIFY(form->presentedFrameInputs() == form->currentFrameInputs());
        // A tick that cannot read the run length draws nothing, so the redraw
        // does.
        form->Edit5->setText(QString());
        QVERIFY_THROWS_EXCEPTION(ConversionError, form->Timer1Timer());
        form->FormMouseDown(330, 300);
        form->FormMouseMove(350, 300);
        form->FormMouseUp(350, 300);
        gl->clearCalls();
        form->Timer2Timer();
        QCOMPARE(bracketedFrames(), 1);
        form->Edit5->setText(QStringLiteral("200"));
        form->Timer1Timer();
        gl->clearCalls();
        form->Timer2Timer();
        QCOMPARE(bracketedFrames(), 0);
        // A resize always draws.
        gl->clearCalls();
        form->FormResize();
        QCOMPARE(bracketedFrames(), 1);
    }

    void failingFieldDrawsAndPresentsNothing() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->setClock(1.0f);
        const QString x = form->Label15->text();
        const std::string y = form->Label16->text().toStdString();
        gl->clearCalls();
        form->MaskEdit2->setLayoutText(QStringLiteral(" 7")); // k1, before the failing field
        form->MaskEdit7->setLayoutText(QStringLiteral("  ")); // k2 blank
        form->MaskEdit8->setLayoutText(QStringLiteral("9 ")); // b2, after it
        try {
            form->FormPaint();
            QFAIL("a blank field must stop the frame");
        } catch (const ConversionError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("'  ' is not a valid floating point value"));
        }
        QCOMPARE(gl->calls().size(), size_t(0));
        QCOMPARE(form->Label15->text(), x);
        QCOMPARE(form->Label16->text().toStdString(), y);
        QCOMPARE(form->state().coefficients.k1, 7.0);
        QCOMPARE(form->state().coefficients.b2, 2.0);
        // Corrected: the next frame runs to its end.
        form->MaskEdit7->setLayoutText(QStringLiteral("3 "));
        form->FormPaint();
        QCOMPARE(bracketedFrames(), 1);
        QCOMPARE(form->state().coefficients.b2, 9.0);
    }

    void zeroHeightRaisesNothing() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->client()->resize(form->ClientWidth(), 0);
        QVERIFY(std::isinf(form->aspect()));
        QCOMPARE(form->errorReport().reportsShown(), 0);
        form->client()->resize(822, 739);
        QCOMPARE(form->aspect(), float(822.0L / 739.0L));
        const auto scale = gl->callsNamed("scalef");
        QVERIFY(scale.size() >= 2);
        QCOMPARE(float(scale[scale.size() - 2].args[1]),
                 float((long double)0.8f * (long double)form->aspect()));
    }
};

QTEST_MAIN(TestFormFrame)
#include "test_form_frame.moc"
