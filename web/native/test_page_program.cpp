// The page's face over the core, without a browser: the report the page is
// to show comes once per step and field, waits while one is open or the user
// types, and the two-cell boxes hand the core what they show.

#include "web/src/page_program.h"

#include "model/simulation.h"
#include "tests/support/recording_gl.h"

#include <QTest>

using namespace cm;

namespace {

// The program as the page starts it: the layout's texts, a first frame.
std::unique_ptr<PageProgram> Started() {
    // The program is built with a comma as its decimal separator, so the texts below must use one
    // too: "0,025" reads, while a row further down expects "1.5" to fail.
    auto p = std::make_unique<PageProgram>(",");
    const std::pair<FieldId, const char*> plain[] = {{FieldId::Duration, "200"},
                                                     {FieldId::TimeStep, "0,025"},
                                                     {FieldId::Angle, "30"},
                                                     {FieldId::BetaP, "0"}};
    for (const auto& [id, text] : plain)
        p->setPlainText(id, text);
    // Two cells each, with a space standing for a blank cell. The blank's side matters: " 4" is
    // later expected to show as "_4" and to read as " 4".
    const std::pair<FieldId, std::u32string_view> boxes[] = {
        {FieldId::A1, U" 4"},    {FieldId::K1, U" 2"},    {FieldId::B1, U"1 "},
        {FieldId::Fi0, U"0 "},   {FieldId::A2, U" 5"},    {FieldId::K2, U"3 "},
        {FieldId::B2, U"2 "},    {FieldId::Alpha, U" 0"}, {FieldId::Beta, U",2"},
        {FieldId::Gamma, U" 1"}, {FieldId::GammaP, U" 1"}};
    // The box is overwritten through the pointer the program hands out, so boxChanged must follow
    // each time to tell the program of it; cm_box_load works in the same order.
    for (const auto& [id, text] : boxes) {
        *p->box(id) = MaskedBox(text);
        p->boxChanged(id);
    }
    // Client width and height, the left panel's width and the pixel ratio, in the order cm_resize
    // passes them on.
    p->resize(822, 739, 185, 1);
    return p;
}

// Started, drawing into `gl`, paused after `ticks` ticks with its picture drawn.
std::unique_ptr<PageProgram> Paused(RecordingGl& gl, int ticks = 8) {
    // With the step of 0,025 set in Started, the default 8 ticks bring the clock to 0,20, which
    // the clock rows below take as their starting label. Changing either number changes those
    // labels.
    auto p = Started();
    // The program goes on drawing into `gl` after this returns, so `gl` must outlive it. The tests
    // declare `gl` first, so that the program is destroyed before it.
    p->setGl(&gl);
    for (int i = 0; i < ticks; ++i)
        p->timerSlot();
    p->toggleRunning();
    // This slot comes after the pause, so it draws without moving the clock. Without it the first
    // slot of a test could present a picture left over from here and spoil its count of frames.
    p->timerSlot();
    return p;
}

// The primitives drawn in one of the overlay's colours.
int DrawnInColour(const RecordingGl& gl, OverlayItem item) {
    // A primitive counts by the colour of its first vertex alone, compared exactly as floats. That
    // works while colours reach the recording unchanged from kOverlayColours, with no blending or
    // scaling on the way.
    const OverlayColour c = kOverlayColours[item];
    int n = 0;
    for (const GlPrimitive& prim : gl.primitives())
        if (!prim.colours.empty() && prim.colours.front() == std::array<float, 3>{c.r, c.g, c.b})
            ++n;
    return n;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. Every test builds its own program through Started or Paused, so none
// depends on the order they run in.
class TestPageProgram : public QObject {
    Q_OBJECT
  private slots:
    void oneReportPerStepAndField() {
        auto p = Started();
        p->timerSlot();
        QVERIFY(!p->takeReport());
        p->setPlainText(FieldId::BetaP, "q");
        p->timerSlot();
        // Taking a report also opens it: from here takeReport gives nothing until reportClosed,
        // whatever else fails meanwhile.
        const auto first = p->takeReport();
        QVERIFY(first);
        QCOMPARE(first->text, std::string("'q' is not a valid floating point value."));
        QVERIFY(first->field == FieldId::BetaP);
        QCOMPARE(p->mark(FieldId::BetaP), first->text);
        // While it is open, the run length fails too: that waits.
        p->setPlainText(FieldId::Duration, "2x");
        for (int i = 0; i < 5; ++i)
            p->timerSlot();
        QVERIFY(!p->takeReport());
        // Only the report waits. The field's mark is set by the failing slot itself, so the user
        // sees which field is wrong even while another report is open.
        QCOMPARE(p->mark(FieldId::Duration),
                 std::string("'2x' is not a valid floating point value."));
        p->reportClosed();
        const auto second = p->takeReport();
        QVERIFY(second);
        QVERIFY(second->field == FieldId::Duration);
        p->reportClosed();
        // Both reported: however the texts change, nothing more until each
        // step has gone through once.
        p->setPlainText(FieldId::BetaP, "qq");
        // A failure is remembered by its step and field, not by its text: going from "q" to "qq"
        // renews the mark's wording below but brings no second report.
        p->setPlainText(FieldId::Duration, "2xx");
        for (int i = 0; i < 5; ++i)
            p->timerSlot();
        QVERIFY(!p->takeReport());
        QCOMPARE(p->mark(FieldId::BetaP), std::string("'qq' is not a valid floating point value."));
        // Fixed: the marks go and the clock runs again.
        p->setPlainText(FieldId::BetaP, "0");
        p->setPlainText(FieldId::Duration, "200");
        // Taken after the failing slots, so the check shows that one slot makes exactly one tick
        // and the slots lost to bad texts are not caught up.
        const long long ticks = p->ticks();
        p->timerSlot();
        QCOMPARE(p->ticks(), ticks + 1);
        QCOMPARE(p->mark(FieldId::BetaP), std::string());
        QCOMPARE(p->mark(FieldId::Duration), std::string());
        // Broken again after going through: reported again.
        p->setPlainText(FieldId::BetaP, "w");
        p->timerSlot();
        QVERIFY(p->takeReport());
    }

    void typingHoldsTheReport() {
        auto p = Started();
        p->setTyping(true);
        p->setPlainText(FieldId::BetaP, "1,5,");
        p->timerSlot();
        QVERIFY(!p->takeReport());
        QVERIFY(!p->mark(FieldId::BetaP).empty()); // framed at once
        // Ending the typing is enough to let the held report out; no further timer slot is needed
        // before it can be taken.
        p->setTyping(false);
        const auto r = p->takeReport();
        QVERIFY(r);
        QCOMPARE(r->text, std::string("'1,5,' is not a valid floating point value."));
    }

    // A1 starts as " 4" in every row. `shown` writes a blank cell as an underscore, `read` as a
    // space, so each row checks both faces of the same two cells.
    void boxesHandTheCoreWhatTheyShow_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("read");
        // The caret stands on the blank first cell, so the 7 fills it and the 4 stays where it
        // was: " 4" becomes "74".
        QTest::newRow("type at the start") << "type 7"
                                           << "74"
                                           << "74";
        QTest::newRow("blank all") << "blank"
                                   << "__"
                                   << "  ";
        QTest::newRow("blank, undo") << "blank undo"
                                     << "_4"
                                     << " 4";
        QTest::newRow("blank, undo, redo") << "blank undo redo"
                                           << "__"
                                           << "  ";
        // The cell at the caret is already blank and the cells do not close up, so the 4 keeps the
        // second place instead of moving to the first.
        QTest::newRow("delete at the caret") << "delete"
                                             << "_4"
                                             << " 4";
        QTest::newRow("paste over both") << "paste 58"
                                         << "58"
                                         << "58";
    }
    void boxesHandTheCoreWhatTheyShow() {
        QFETCH(QString, edit);
        QFETCH(QString, shown);
        QFETCH(QString, read);
        auto p = Started();
        MaskedBox* b = p->box(FieldId::A1);
        QVERIFY(b);
        // The caret goes to the first cell with nothing selected, so the paste row covers both
        // cells without a selection to replace.
        b->place(0, 0);
        const QStringList words = edit.split(' ');
        // "type" and "paste" take the following word as their text and step over it, so a row must
        // supply one after them.
        for (int i = 0; i < words.size(); ++i) {
            const QString& w = words[i];
            if (w == "type")
                b->type(words[++i].toStdU32String());
            else if (w == "paste")
                b->paste(words[++i].toStdU32String());
            else if (w == "blank")
                b->blankAll();
            else if (w == "undo")
                b->undo();
            else if (w == "redo")
                b->redo();
            else if (w == "delete")
                b->del();
        }
        // The edits went to the box directly, so the program has to be told before its texts are
        // checked, as cm_box_edit does after an edit.
        p->boxChanged(FieldId::A1);
        QCOMPARE(QString::fromStdString(p->shownText(FieldId::A1)), shown);
        QCOMPARE(QString::fromStdString(p->readText(FieldId::A1)), read);
    }

    // A still picture is not drawn again; whatever the overlay shows changing
    // is a new picture, and a refused choice is none.
    void theOverlayCountsInTheSamePictureRule_data() {
        // `before` sets the scene and `action` is what is judged. After "on" and "off" the number
        // is an OverlayItem value, after "scale" and "zoom" the value itself, after "names" and
        // "cart" a switch.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("redrawn");
        QTest::newRow("nothing") << "" << "" << false;
        QTest::newRow("a vector on") << "" << "on 4" << true;
        QTest::newRow("a trace on") << "" << "on 0" << true;
        QTest::newRow("on again") << "on 4" << "on 4" << false;
        QTest::newRow("off") << "on 4" << "off 4" << true;
        QTest::newRow("scale x2") << "on 4" << "scale 2" << true;
        // A refused value must leave the picture alone just as a repeated one does, so both kinds
        // of row expect no new frame.
        QTest::newRow("scale x3 refused") << "on 4" << "scale 3" << false;
        QTest::newRow("scale as it is") << "on 4" << "scale 1" << false;
        QTest::newRow("names off") << "on 4" << "names 0" << true;
        QTest::newRow("names as they are") << "on 4" << "names 1" << false;
        QTest::newRow("the cart's frame") << "" << "cart 1" << true;
        QTest::newRow("a preset") << "" << "preset 0" << true;
        QTest::newRow("zoom beyond the wheel refused") << "" << "zoom 9" << false;
        QTest::newRow("a step forward") << "on 0" << "forward 0" << true;
        QTest::newRow("a step back") << "on 0" << "back 0" << true;
    }
    void theOverlayCountsInTheSamePictureRule() {
        QFETCH(QString, before);
        QFETCH(QString, action);
        QFETCH(bool, redrawn);
        RecordingGl gl;
        auto p = Paused(gl);
        const auto apply = [&](const QString& text) {
            const QStringList w = text.split(' ', Qt::SkipEmptyParts);
            if (w.isEmpty()) return;
            // The number is read before the word is looked at, so every action needs one; "forward
            // 0" and "back 0" carry a zero that is not used.
            const double v = w[1].toDouble();
            if (w[0] == "on") p->setOverlay(static_cast<OverlayItem>(int(v)), true);
            if (w[0] == "off") p->setOverlay(static_cast<OverlayItem>(int(v)), false);
            if (w[0] == "scale") p->setVectorScale(v);
            if (w[0] == "names") p->setVectorNames(v != 0);
            if (w[0] == "cart") p->setViewFrame(v != 0 ? ViewFrame::Cart : ViewFrame::Fixed);
            if (w[0] == "preset") p->applyPreset(static_cast<ViewPreset>(int(v)));
            if (w[0] == "zoom") p->setZoom(v);
            if (w[0] == "forward") p->stepForward();
            if (w[0] == "back") p->stepBack();
        };
        apply(before);
        // Draws whatever `before` changed, so that the frame count taken next is charged with the
        // action alone.
        p->timerSlot();
        const long long frames = p->framesPresented();
        apply(action);
        // Two slots on purpose: the first may present the changed picture, the second must add
        // nothing, so a change costs exactly one frame and not one a slot.
        p->timerSlot();
        p->timerSlot();
        QCOMPARE(p->framesPresented(), frames + (redrawn ? 1 : 0));
    }

    // What is switched on is what is drawn, in its colour, and only then.
    void theOverlayDrawsWhatIsOn_data() {
        QTest::addColumn<int>("item");
        for (const OverlayItem i : {AbsoluteTrace, RelativeTrace, RelativeVelocity,
                                    TransportVelocity, AbsoluteVelocity, RelativeAcceleration,
                                    TransportAcceleration, AbsoluteAcceleration,
                                    RelativeTangentialAcceleration, RelativeNormalAcceleration})
            QTest::addRow("%d", int(i)) << int(i);
    }
    void theOverlayDrawsWhatIsOn() {
        QFETCH(int, item);
        const auto which = static_cast<OverlayItem>(item);
        RecordingGl gl;
        auto p = Paused(gl);
        // Drops what was recorded so far, so the count covers only the slot that follows.
        gl.clearCalls();
        p->setOverlay(which, true);
        p->timerSlot();
        QVERIFY2(DrawnInColour(gl, which) > 0, gl.dump().c_str());
        gl.clearCalls();
        p->setOverlay(which, false);
        p->timerSlot();
        // Shows that switching off did bring a new picture. Without it, a slot that drew nothing
        // would also give the zero expected below.
        QVERIFY(!gl.calls().empty());
        QCOMPARE(DrawnInColour(gl, which), 0);
    }

    void theCartsFrameShiftsTheViewByF1() {
        RecordingGl gl;
        auto p = Paused(gl, 20);
        QCOMPARE(p->frameInputs().shiftX, 0.0);
        p->setViewFrame(ViewFrame::Cart);
        // The expected shift is worked out apart from the view, from the laws at the program's own
        // time and coefficients. The 20 ticks put that time at 0,5.
        const double f1 = EvaluateLaws(p->time(), p->core().state().coefficients).F1;
        // Were F1 zero here, the last check could not tell the cart's frame from the fixed one,
        // whose shift is zero too.
        QVERIFY(f1 != 0);
        QCOMPARE(p->frameInputs().frame, ViewFrame::Cart);
        QCOMPARE(p->frameInputs().shiftX, f1);
    }

    // The moves of "Время": only while paused, back rewinds the record, a
    // moment is read as the fields are and reported as the window reports it.
    void movesOfTheClock_data() {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("report");
        // The start is 0,20 and a step 0,025, so forward reaches 0,225 and back 0,175; the label's
        // two decimals show them as 0,23 and 0,18.
        QTest::newRow("forward") << false << "forward" << " 0,23" << "";
        QTest::newRow("back") << false << "back" << " 0,18" << "";
        QTest::newRow("back, forward") << false << "back forward" << " 0,20" << "";
        QTest::newRow("refused while running") << true << "forward" << " 0,20" << "";
        QTest::newRow("go to 1,5") << false << "goto 1,5" << " 1,50" << "";
        QTest::newRow("go to 0") << false << "goto 0" << " 0,00" << "";
        // A moment that reads but lies out of range changes nothing and leaves no report; the
        // caller learns of it from the returned OutOfRange and words the message itself.
        QTest::newRow("go to -1: the face words it") << false << "goto -1" << " 0,20" << "";
        QTest::newRow("go to abc")
            << false << "goto abc" << " 0,20" << "'abc' is not a valid floating point value.";
        QTest::newRow("go to 1.5 under a comma")
            << false << "goto 1.5" << " 0,20" << "'1.5' is not a valid floating point value.";
        QTest::newRow("back from zero stays") << false << "goto 0 back" << " 0,00" << "";
        // A step forward needs the run length to read, so the bad text stops it: the clock stays
        // at 0,20 and the field's error is reported.
        QTest::newRow("forward with a run length that does not read")
            << false << "duration forward" << " 0,20" << "'x' is not a valid floating point value.";
    }
    void movesOfTheClock() {
        QFETCH(bool, running);
        QFETCH(QString, moves);
        QFETCH(QString, label);
        QFETCH(QString, report);
        RecordingGl gl;
        auto p = Paused(gl);
        // Sets the clock going again, but no timer slot follows, so the label can only change if
        // the refused move went through.
        if (running) p->toggleRunning();
        const QStringList w = moves.split(' ');
        for (int i = 0; i < w.size(); ++i) {
            if (w[i] == "forward") p->stepForward();
            if (w[i] == "back") p->stepBack();
            if (w[i] == "duration") p->setPlainText(FieldId::Duration, "x");
            if (w[i] == "goto") {
                const std::string text = w[++i].toStdString();
                const auto moved = p->goToMoment(text);
                // In a "goto" row the outcome follows from the other columns: "-1" is out of
                // range, an expected report means the text failed to read, and otherwise the move
                // succeeds.
                const auto want = text == "-1"          ? PageProgram::MomentMove::OutOfRange
                                  : !report.isEmpty()   ? PageProgram::MomentMove::Failed
                                                        : PageProgram::MomentMove::Moved;
                QCOMPARE(int(moved), int(want));
            }
        }
        QCOMPARE(QString::fromStdString(p->timeLabel()), label);
        const auto r = p->takeReport();
        QCOMPARE(r ? QString::fromStdString(r->text) : QString(), report);
        // The picture shows the moment reached: its point is the core's.
        QCOMPARE(p->frameInputs().point.x, p->core().state().point.x);
        // The record ends at the moment shown.
        QCOMPARE(p->recorder().latest().t, double(p->time()));
    }

    void aStepBackRewindsTheRecord() {
        RecordingGl gl;
        auto p = Paused(gl, 10);
        const std::size_t before = p->recorder().historySize();
        const unsigned long revision = p->recorderRevision();
        p->stepBack();
        // Stepping back takes the last entry off the record rather than adding one for the earlier
        // moment, so the history never runs past the clock.
        QCOMPARE(p->recorder().historySize(), before - 1);
        // The revision must change even though the record got shorter, since cm_analysis_revision
        // hands it to the page. Only the difference is checked, not its direction.
        QVERIFY(p->recorderRevision() != revision);
        QCOMPARE(p->recorder().latest().t, double(p->time()));
    }

    void aFailedActionIsReportedEachTime() {
        RecordingGl gl;
        auto p = Paused(gl);
        // The same words twice: unlike a failing step, which stays quiet until it has gone
        // through, an action's failure is reported again each time it happens.
        for (int i = 0; i < 2; ++i) {
            p->reportActionFailure("Момент «-1»");
            const auto r = p->takeReport();
            QVERIFY(r);
            QCOMPARE(r->text, std::string("Момент «-1»."));
            // Closing comes before the next round, because a report still open would hold back the
            // second one.
            p->reportClosed();
        }
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPageProgram)
#include "test_page_program.moc"
