// The window on small and scaled screens: it opens inside the area the
// desktop leaves to windows, as large as that area allows, and every control
// can be seen: in place, or, where a panel is shorter than its contents, by
// scrolling the panel (with Tab for the fields, with the wheel for the rest).
// Run by desktop.cmake on desktops of their own (tests/support/on_desktop.sh:
// Xvfb, openbox and a top bar) at several sizes and scale factors; on the
// suite's large display without a window manager it checks that nothing
// changes.

#include "study/study_tools.h"
#include "tests/support/window_fixture.h"
#include "window/form1.h"
#include "window/layout.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <cmath>

using namespace cm;

namespace {

QString Describe(const QWidget* w) {
    const QRect g(w->mapToGlobal(QPoint(0, 0)), w->size());
    return QStringLiteral("%1 at (%2,%3 %4x%5)")
        .arg(w->objectName())
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height());
}

QRect GlobalRect(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The numbers after the '=' of an xprop line.
QList<int> PropertyValues(const QString& xprop) {
    QList<int> values;
    for (const QString& v : xprop.section(QLatin1Char('='), 1).split(QLatin1Char(',')))
        values << v.trimmed().toInt();
    return values;
}

// In the X server's own pixels, free of any rounding of Qt's scaling: the
// work area the window manager advertises, and a window's frame as the
// window manager drew it around the window.
QRect WorkArea() {
    const QList<int> v = PropertyValues(Run(QStringLiteral("xprop"), {"-root", "_NET_WORKAREA"}));
    return v.size() >= 4 ? QRect(v[0], v[1], v[2], v[3]) : QRect();
}
QRect FrameOnServer(WId window) {
    const QString id = QString::number(window);
    const QString info = Run(QStringLiteral("xwininfo"), {"-id", id});
    auto field = [&](const char* name) {
        const qsizetype at = info.indexOf(QLatin1String(name));
        return at < 0 ? -1 : info.mid(at + qstrlen(name)).section(QLatin1Char('\n'), 0, 0).toInt();
    };
    const QList<int> e =
        PropertyValues(Run(QStringLiteral("xprop"), {"-id", id, "_NET_FRAME_EXTENTS"}));
    if (e.size() < 4) return QRect();
    return QRect(field("Absolute upper-left X:") - e[0], field("Absolute upper-left Y:") - e[2],
                 field("Width:") + e[0] + e[1], field("Height:") + e[2] + e[3]);
}

} // namespace

class TestScreenFit : public cm::test::WindowSuite {
    Q_OBJECT
    QFont platformFont;
    int topBar = 0;

    QRect available() const { return form->screen()->availableGeometry(); }

    // What of the screen the window shows: its client area, on the part of
    // the screen windows may use.
    QRect visibleArea() const { return GlobalRect(form->client()) & available(); }

    QScrollBar* barOf(QFrame* panel) const {
        for (QScrollBar* b : panel->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
            return b;
        return nullptr;
    }

    // The part of a panel its contents show in: the panel less its bar.
    QRect panelView(QFrame* panel) const {
        QRect r = GlobalRect(panel);
        if (QScrollBar* b = barOf(panel); b && b->isVisible()) r.setRight(GlobalRect(b).left() - 1);
        return r & visibleArea();
    }

    QList<QWidget*> componentsOf(QFrame* panel) const {
        QList<QWidget*> all;
        for (QWidget* w : panel->findChildren<QWidget*>())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                all << w;
        return all;
    }

    void openWindow() {
        startWindow({.tools = true, .show = Show::Exposed});
        if (topBar > 0) {
            // The window manager frames the window; the fit then follows.
            QTRY_VERIFY(form->frameGeometry() != form->geometry());
        }
        // Qt's own view, in its device-independent pixels: at a fractional
        // scale factor an edge may round a pixel either way.
        const qreal dpr = form->devicePixelRatio();
        const int slack = dpr == std::floor(dpr) ? 0 : 1;
        auto inside = [&] {
            return available()
                .adjusted(-slack, -slack, slack, slack)
                .contains(form->frameGeometry());
        };
        QTRY_VERIFY2(inside(), qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                              .arg(form->frameGeometry().x())
                                              .arg(form->frameGeometry().y())
                                              .arg(form->frameGeometry().width())
                                              .arg(form->frameGeometry().height())));
        QTest::qWait(200); // nothing moves it out again
        QVERIFY(inside());
        if (topBar > 0) {
            // The X server's, exact.
            const QRect frame = FrameOnServer(form->winId());
            QVERIFY2(WorkArea().contains(frame),
                     qPrintable(QStringLiteral("frame on the server %1,%2 %3x%4")
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height())));
        }
        QTRY_VERIFY(form->framesPresented() > 0);
    }

    // Every component of the panel shows whole in the panel's view at some
    // point of its scroll range, and the bar covers none of them.
    void checkPanel(QFrame* panel) {
        const QList<QWidget*> parts = componentsOf(panel);
        QVERIFY(!parts.isEmpty());
        QScrollBar* bar = barOf(panel);
        const bool scrolls = bar && bar->isVisible();
        QSet<QWidget*> seen;
        auto look = [&] {
            for (QWidget* w : parts)
                if (panelView(panel).contains(GlobalRect(w))) seen.insert(w);
        };
        look();
        if (!scrolls) {
            for (QWidget* w : parts)
                QVERIFY2(seen.contains(w), qPrintable(Describe(w) + QLatin1String(" cut off")));
            return;
        }
        qInfo("%s scrolls over %d px", qPrintable(panel->objectName()), bar->maximum());
        // A bar only where the contents need it.
        QVERIFY(seen.size() < parts.size());
        for (QWidget* w : parts) {
            const QRect r = GlobalRect(w) & GlobalRect(bar);
            QVERIFY2(r.isEmpty(), qPrintable(Describe(w) + QLatin1String(" under the bar")));
        }
        // The wheel over the panel's contents, one notch at a time, turned
        // through the X server so that it reaches the widget under the
        // pointer and goes up to the panel as a user's does.
        const QPoint centre = panelView(panel).center() * form->devicePixelRatio();
        for (int i = 0; i < 100 && bar->value() < bar->maximum(); ++i) {
            const int before = bar->value();
            QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                       {QStringLiteral("mousemove"), QString::number(centre.x()),
                                        QString::number(centre.y()), QStringLiteral("click"),
                                        QStringLiteral("5")}),
                     0);
            QTRY_VERIFY(bar->value() > before);
            look();
        }
        QCOMPARE(bar->value(), bar->maximum());
        for (QWidget* w : parts)
            QVERIFY2(seen.contains(w), qPrintable(Describe(w) + QLatin1String(" never in view")));
        bar->setValue(0);
    }

  private slots:
    void initTestCase() {
        platformFont = QGuiApplication::font();
        topBar = qEnvironmentVariableIntValue("CM_DESKTOP_TOP_BAR");
        if (topBar > 0) {
            // Qt sees the desktop's bar as the screen's unavailable strip.
            const QScreen* s = QGuiApplication::primaryScreen();
            QVERIFY(s->availableGeometry().top() > s->geometry().top());
            QCOMPARE(s->availableGeometry().bottom(), s->geometry().bottom());
        }
    }
    void cleanup() {
        form.reset();
        QApplication::setFont(platformFont);
    }

    void startsInsideTheAvailableArea_data() {
        QTest::addColumn<qreal>("points"); // 0: the desktop's own size
        QTest::newRow("desktop font") << 0.0;
        QTest::newRow("13.5 pt") << 13.5;
        QTest::newRow("18 pt") << 18.0;
    }
    void startsInsideTheAvailableArea() {
        QFETCH(qreal, points);
        if (points > 0) {
            QFont f = platformFont;
            f.setPointSizeF(points);
            QApplication::setFont(f);
        }
        openWindow();
        const double scale = LayoutScale(form->font());
        const QSize design(Scaled(822, scale), Scaled(739, scale));
        const QRect frame = form->frameGeometry();
        const QSize around = frame.size() - form->client()->size(); // frame and menu bar
        const QRect area = available();
        // As large as the area allows: the layout's size where it fits,
        // otherwise the whole height (or width) of the area. At a fractional
        // scale factor a size can lose a pixel on its way to the screen and
        // back, and the fit keeps a pixel's margin for it.
        const qreal dpr = form->devicePixelRatio();
        const int slack = dpr == std::floor(dpr) ? 0 : 1;
        auto fills = [slack](int actual, int wanted) {
            return actual <= wanted + slack && actual >= wanted - 2 * slack;
        };
        if (design.height() + around.height() <= area.height())
            QVERIFY2(fills(form->ClientHeight(), design.height()),
                     qPrintable(QString::number(form->ClientHeight())));
        else
            QVERIFY2(fills(frame.height(), area.height()),
                     qPrintable(QString::number(frame.height())));
        if (design.width() + around.width() <= area.width())
            QVERIFY2(fills(form->ClientWidth(), design.width()),
                     qPrintable(QString::number(form->ClientWidth())));
        else
            QVERIFY2(fills(frame.width(), area.width()),
                     qPrintable(QString::number(frame.width())));

        // The menu bar, both panels and the scene strip between them show,
        // side by side.
        QVERIFY(visibleArea().contains(GlobalRect(form->client())));
        QVERIFY(GlobalRect(form->menuBar()).intersects(area));
        QVERIFY(area.contains(GlobalRect(form->menuBar())));
        QVERIFY(form->menuBar()->sizeHint().width() <= form->menuBar()->width());
        QWidget* scene = form->sceneContainer();
        QVERIFY(scene->width() > 0);
        QCOMPARE(form->Panel1->geometry().right() + 1, scene->geometry().left());
        QCOMPARE(scene->geometry().right() + 1, form->Panel2->geometry().left());
        QCOMPARE(form->Panel2->geometry().right() + 1, form->ClientWidth());
        for (QFrame* panel : {form->Panel1, form->Panel2})
            QCOMPARE(panel->height(), form->ClientHeight());

        checkPanel(form->Panel1);
        checkPanel(form->Panel2);
    }

    // A field reached with Tab scrolls into view: the keyboard alone reaches
    // every field of a panel shorter than its contents.
    void tabBringsEveryFieldIntoView() {
        QFont f = platformFont;
        f.setPointSizeF(18);
        QApplication::setFont(f);
        openWindow();
        const QStringList order = {"Edit5",     "MaskEdit4", "Button1",   "Button2",   "MaskEdit1",
                                   "MaskEdit2", "MaskEdit3", "MaskEdit6", "MaskEdit7", "MaskEdit8",
                                   "MaskEdit5", "Edit4",     "Edit3",     "Edit2",     "Edit1",
                                   "Edit6",     "MaskEdit9"};
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->Edit5->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), form->Edit5);
        for (int i = 0; i < order.size(); ++i) {
            QWidget* w = QApplication::focusWidget();
            QCOMPARE(w->objectName(), order[i]);
            auto* panel =
                qobject_cast<QFrame*>(form->Panel1->isAncestorOf(w) ? form->Panel1 : form->Panel2);
            QVERIFY2(panelView(panel).contains(GlobalRect(w)), qPrintable(Describe(w)));
            QTest::keyClick(w, Qt::Key_Tab);
        }
    }
};

QTEST_MAIN(TestScreenFit)
#include "test_screen_fit.moc"
