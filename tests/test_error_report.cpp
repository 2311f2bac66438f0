// Failures that escape a handler: the report they produce, and that a field
// left unreadable while frames keep coming never piles reports up.

#include "window/error_report.h"
#include "window/form1.h"
#include "window/masked_edit.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace cm;

// Throws from handlers run through ErrorReport and checks which failures reach the presenter, in
// what order, and how many are open at once. The first tests use a bare ErrorReport with a
// recording presenter, so each dispatch is one frame under the test's control. The last two run a
// whole form, where an unreadable field makes its own ticks fail: one inspects the real message
// box, the other holds a fake one open while the timers go on.
class TestErrorReport : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> makeForm() {
        TForm1::Options o;
        o.separator = ",";
        o.applicationTitle = QStringLiteral("composite-motion");
        auto f = std::make_unique<TForm1>(std::move(o));
        f->show();
        return f;
    }

  private slots:
    // The exception must stop inside dispatch, or the comparisons below would not be reached. The
    // presenter receives the message with a full stop added: "boom" arrives as "boom.".
    void handlerIsAbandonedAtTheFailure() {
        ErrorReport report(QStringLiteral("t"), nullptr);
        QStringList shown;
        report.setPresenter([&](const QString&, const QString& text) { shown << text; });
        int before = 0, after = 0;
        report.dispatch([&] {
            ++before;
            throw std::runtime_error("boom");
            ++after;
        });
        QCOMPARE(before, 1);
        QCOMPARE(after, 0);
        QCOMPARE(shown, QStringList{"boom."});
    }

    void sameMessageWaitsUntilTheStepGoesThrough() {
        ErrorReport report(QStringLiteral("t"), nullptr);
        int shown = 0;
        report.setPresenter([&](const QString&, const QString&) { ++shown; });
        auto fail = [&] {
            report.dispatch([&] {
                // Unwinding destroys this scope before dispatch can handle the exception, so the
                // failed step has to be remembered beyond the scope's life.
                ErrorReport::StepScope s(report, Step::Parameters);
                throw std::runtime_error("bad");
            });
        };
        auto pass = [&] {
            report.dispatch([&] { ErrorReport::StepScope s(report, Step::Parameters); });
        };
        // Three failures in a row give one report. A pass of RunLength leaves the count at 1,
        // while a pass of Parameters itself lets the next failure raise it to 2.
        fail();
        fail();
        fail();
        QCOMPARE(shown, 1);
        // Another step passing does not clear this step's report.
        report.dispatch([&] { ErrorReport::StepScope s(report, Step::RunLength); });
        fail();
        QCOMPARE(shown, 1);
        pass();
        fail();
        QCOMPARE(shown, 2);
    }

    // What counts as the same failure: its step and the field that failed,
    // whatever the message says.
    void failureIsKnownByStepAndField_data() {
        QTest::addColumn<QStringList>("frames"); // "field:message" failing, or "pass"
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("another field, the same text")
            << QStringList{"b1:blank", "b1:blank", "b2:blank", "b2:blank"}
            << QStringList{"blank.", "blank."};
        // The report keeps the text of the first failure; later wordings for the same field are
        // dropped, as when a user is still typing.
        QTest::newRow("one field, new texts")
            << QStringList{"b1:minus", "b1:minus x", "b1:minus xy"} << QStringList{"minus."};
        // Only the latest failure is remembered: b2 replaces b1, so b1 failing again counts as new
        // and gives a third report.
        QTest::newRow("back to the first field")
            << QStringList{"b1:a", "b2:b", "b1:a"} << QStringList{"a.", "b.", "a."};
        QTest::newRow("the same field after the step went through")
            << QStringList{"b1:a", "pass", "b1:a"} << QStringList{"a.", "a."};
    }
    void failureIsKnownByStepAndField() {
        QFETCH(QStringList, frames);
        QFETCH(QStringList, shown);
        ErrorReport report(QStringLiteral("t"), nullptr);
        QStringList seen;
        report.setPresenter([&](const QString&, const QString& text) { seen << text; });
        // These widgets are never shown; they serve only as two distinct field identities.
        QWidget b1, b2;
        for (const QString& frame : frames) {
            report.dispatch([&] {
                ErrorReport::StepScope s(report, Step::Parameters);
                // Every frame starts at b1, and the field set last before the throw is the one
                // blamed.
                s.setField(&b1);
                // A passing frame visits both fields and returns normally, so the scope ends
                // without an exception.
                if (frame == "pass") {
                    s.setField(&b2);
                    return;
                }
                const QString field = frame.section(':', 0, 0);
                if (field == "b2") s.setField(&b2);
                throw std::runtime_error(frame.section(':', 1).toStdString());
            });
        }
        QCOMPARE(seen, shown);
    }

    // Dispatching from inside the presenter imitates ticks that arrive while a box is open.
    // "second" is held back until the presenter returns, and the repeated "first" is dropped. No
    // event loop runs here, so the held report must be shown before the outer dispatch returns.
    void newMessageWaitsForTheOpenReport() {
        ErrorReport report(QStringLiteral("t"), nullptr);
        QStringList shown;
        int openAtOnce = 0, maxOpen = 0;
        report.setPresenter([&](const QString&, const QString& text) {
            shown << text;
            // A presenter call nested in another would raise the count to 2 here, because the
            // decrement comes only after the inner dispatches.
            maxOpen = std::max(maxOpen, ++openAtOnce);
            if (shown.size() == 1) {
                // Failures arriving while the first report is on screen.
                report.dispatch([&] {
                    ErrorReport::StepScope s(report, Step::RunLength);
                    throw std::runtime_error("second");
                });
                report.dispatch([&] {
                    ErrorReport::StepScope s(report, Step::Parameters);
                    throw std::runtime_error("first");
                });
            }
            --openAtOnce;
        });
        report.dispatch([&] {
            ErrorReport::StepScope s(report, Step::Parameters);
            throw std::runtime_error("first");
        });
        QCOMPARE(maxOpen, 1);
        QCOMPARE(shown, (QStringList{"first.", "second."}));
    }

    void theRealBox() {
        auto form = makeForm();
        // The box runs its own event loop inside the failing tick, so it is
        // inspected and closed from a timer that fires inside that loop.
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QList<QMessageBox::StandardButton> buttons;
        // The -1 means not measured yet; the wait below ends once the probe stores a real count.
        int probes = 0, shownWhileOpen = -1;
        QTimer probe;
        probe.setInterval(50);
        connect(&probe, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Firings before the box appears are not counted, so the eighth probe comes about 350
            // ms after the first sight of it.
            if (!box) return;
            if (probes++ == 0) {
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                for (QAbstractButton* b : box->buttons())
                    buttons << box->standardButton(b);
            }
            // Ticks keep coming while the box is open; none opens another.
            if (probes == 8) {
                shownWhileOpen = form->errorReport().reportsShown();
                box->button(QMessageBox::Ok)->click();
                probe.stop();
            }
        });
        // The probe has to be running before the box opens, since the box's loop holds up this
        // function until OK is clicked.
        probe.start();
        form->Edit5->setText(QStringLiteral("abc"));
        QTRY_VERIFY_WITH_TIMEOUT(shownWhileOpen >= 0, 10000);
        QCOMPARE(title, QStringLiteral("composite-motion"));
        // Isolated left to right (U+2066 ... U+2069), whatever the text quoted.
        QCOMPARE(text, QChar(0x2066) + QStringLiteral("'abc' is not a valid floating point value.") +
                           QChar(0x2069));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        QCOMPARE(shownWhileOpen, 1);
        QTRY_VERIFY(!form->errorReport().isOpen());
        // Still unreadable: not reported again.
        QTest::qWait(200);
        QCOMPARE(form->errorReport().reportsShown(), 1);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void stormOfFailingFrames() {
        auto form = makeForm();
        int maxOpen = 0, open = 0;
        form->errorReport().setPresenter([&](const QString&, const QString&) {
            maxOpen = std::max(maxOpen, ++open);
            // qWait processes events, so ticks re-enter the form while this presenter is still on
            // the stack.
            QTest::qWait(400); // the box stays up while both timers tick
            --open;
        });
        QTRY_VERIFY(form->clockTicks() > 0);
        form->MaskEdit5->setLayoutText(QStringLiteral("  ")); // fi0 blank
        // Longer than the 400 ms presenter, which leaves time for a second report to show up after
        // the first one closes.
        QTest::qWait(1000);
        QCOMPARE(maxOpen, 1);
        QCOMPARE(form->errorReport().reportsShown(), 1);
        // Corrected: the run goes on and nothing of the failure is left.
        form->MaskEdit5->setLayoutText(QStringLiteral("0 "));
        // Sampled after the correction, so only a step that really goes through can make the time
        // grow.
        const float t = form->state().t;
        QTRY_VERIFY(form->state().t > t);
        const long long frames = form->framesPresented();
        QTRY_VERIFY(form->framesPresented() > frames);
        QCOMPARE(form->errorReport().reportsShown(), 1);
        // Failing again after it went through is reported again, once.
        form->MaskEdit5->setLayoutText(QStringLiteral("  "));
        QTRY_COMPARE(form->errorReport().reportsShown(), 2);
        QTest::qWait(200);
        QCOMPARE(form->errorReport().reportsShown(), 2);
    }
};

// The widgets and timers need the application object this macro creates.
QTEST_MAIN(TestErrorReport)
#include "test_error_report.moc"
