// A report's box over the scene, on a desktop with a window manager and no
// compositor: once the box has closed, the scene shows its last picture
// again, also while the field that failed still does not read.

#include "render/scene_surface.h"
#include "window/error_report.h"
#include "window/field_mark.h"
#include "window/form1.h"
#include "window/masked_edit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace cm;

class TestClosedReport : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;

    // The screen's pixels of a global rectangle.
    QImage onScreen(const QRect& r) {
        return form->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    }
    // How many pixels of two pictures of one size differ.
    static int differing(const QImage& a, const QImage& b) {
        const QImage x = a.convertToFormat(QImage::Format_RGB32);
        const QImage y = b.convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int j = 0; j < x.height(); ++j)
            for (int i = 0; i < x.width(); ++i)
                if (x.pixel(i, j) != y.pixel(i, j)) ++n;
        return n;
    }

  private slots:
    void init() {
        TForm1::Options o;
        o.separator = ",";
        form = std::make_unique<TForm1>(std::move(o));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_VERIFY(form->sceneSurface()->isExposed());
        QTRY_VERIFY(form->framesPresented() > 0);
    }
    void cleanup() { form.reset(); }

    // Run or paused, the box leaves nothing behind.
    void boxLeavesNoPicture_data() {
        QTest::addColumn<bool>("paused");
        QTest::newRow("paused") << true;
        QTest::newRow("running") << false;
    }
    void boxLeavesNoPicture() {
        QFETCH(bool, paused);
        if (paused) QTest::mouseClick(form->Button1, Qt::LeftButton);
        QCOMPARE(form->isRunning(), !paused);
        // a1 blank, as the user makes it: Home, Delete, Right, Delete.
        MaskedEdit* a1 = form->MaskEdit1;
        QTest::mouseClick(a1, Qt::LeftButton, {}, QPoint(a1->width() / 2, a1->height() / 2));
        QTRY_VERIFY(a1->hasFocus());
        QTest::qWait(300); // the clock's frames of the last good texts are done
        const long long framesBefore = form->framesPresented();
        const QWidget* scene = form->sceneContainer();
        const QRect sceneRect(scene->mapToGlobal(QPoint(0, 0)), scene->size());
        const QImage before = onScreen(sceneRect);
        for (Qt::Key k : {Qt::Key_Home, Qt::Key_Delete, Qt::Key_Right, Qt::Key_Delete})
            QTest::keyClick(a1, k);
        QCOMPARE(a1->programText(), QStringLiteral("  "));

        // The report comes once the typing has paused. Wherever the window
        // manager put it, it is moved over the middle of the scene, as a user
        // may drag it, and closed with Return once it has been on the screen
        // there for a while.
        QRect boxRect;
        bool closed = false;
        QElapsedTimer seen, placed;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->windowHandle()->isExposed()) return;
            if (!seen.isValid()) seen.start();
            if (seen.elapsed() < 300) return;
            const QPoint where = sceneRect.center() - QPoint(box->width() / 2, box->height() / 2);
            if (!placed.isValid()) {
                box->move(where);
                placed.start();
                return;
            }
            // Not there yet: asked again, in case the manager was still
            // placing it when asked first.
            if (!sceneRect.contains(box->frameGeometry().center())) {
                if (placed.elapsed() > 1000) box->move(where), placed.start();
                return;
            }
            if (placed.elapsed() < 500) return;
            boxRect = box->frameGeometry();
            QTest::keyClick(box, Qt::Key_Return);
            closed = true;
            poll.stop();
        });
        poll.start();
        QTRY_VERIFY_WITH_TIMEOUT(closed, 10000);
        QTRY_VERIFY(!form->errorReport().isOpen());
        QTest::qWait(500);

        // The box lay over the scene, and the field still does not read.
        const QRect under = boxRect.intersected(sceneRect);
        QVERIFY2(under.width() > 50 && under.height() > 50, "the box must cover the scene");
        QCOMPARE(a1->programText(), QStringLiteral("  "));
        QVERIFY(IsFieldMarked(a1));
        QCOMPARE(form->errorReport().reportsShown(), 1);
        // No frame was built, and what is shown is the last one.
        QCOMPARE(form->framesPresented(), framesBefore);
        const QRect local = under.translated(-sceneRect.topLeft());
        const QImage after = onScreen(under);
        const int changed = differing(after, before.copy(local));
        QVERIFY2(changed == 0, qPrintable(QStringLiteral("%1 of %2 pixels under the box differ")
                                              .arg(changed)
                                              .arg(under.width() * under.height())));
        // And it is the last frame the window presented, drawn once more.
        const QImage last = form->sceneImage();
        QCOMPARE(last.size(), sceneRect.size()); // one device pixel a pixel here
        QCOMPARE(differing(after, last.copy(local)), 0);
    }
};

QTEST_MAIN(TestClosedReport)
#include "test_closed_report.moc"
