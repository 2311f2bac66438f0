/*
 * Builds the window a suite asked for and, if wanted, brings it to the requested stage of being
 * shown.
 */
#include "tests/support/window_fixture.h"

#include "render/scene_surface.h"
#include "window/error_report.h"

#include <QScreen>
#include <QTest>

namespace cm::test {

void WindowSuite::startWindow(WindowStart start) {
    // The old window goes first, and the two raw pointers are cleared with it so that neither
    // outlives what it pointed to.
    form.reset();
    tools = nullptr;
    gl = nullptr;
    // The layout's own decimal comma, the default (test_masked_edit holds it
    // there), which the suites' numbers are typed with.
    TForm1::Options options;
    if (start.recordingGl) {
        auto recording = std::make_unique<RecordingGl>();
        // Taken before the move, which leaves `recording` null.
        gl = recording.get();
        options.gl = std::move(recording);
    }
    form = std::make_unique<TForm1>(std::move(options));
    if (start.keepReports)
        form->errorReport().setPresenter(
            [this](const QString&, const QString& text) { reports << text; });
    if (start.tools) tools = new StudyTools(*form);
    if (start.show != Show::No) showWindow(start.show);
}

void WindowSuite::showWindow(Show show) {
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    if (show == Show::ForPixels) {
        QVERIFY2(form->screen()->geometry().contains(form->frameGeometry()),
                 "the screen must hold the whole window to read its pixels");
        QTRY_VERIFY(form->sceneSurface()->isExposed());
    }
    // Relies on the order of Show: ForPixels comes after Drawn, so it waits for a frame too.
    if (show >= Show::Drawn) QTRY_VERIFY(form->framesPresented() > 0);
}

} // namespace cm::test
