// The window on the desktops people use: the font size they chose and dark
// colour schemes. The same checks run under Qt's plain desktop theme and under
// its KDE theme reading a dark colour scheme and a large font from kdeglobals
// (see desktop.cmake). Readability is measured on the pixels the X server
// holds, with the contrast ratio of the web's accessibility guidelines.

#include "study/study_tools.h"
#include "tests/support/window_fixture.h"
#include "window/form1.h"
#include "window/layout.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <map>

using namespace cm;

namespace {

const QColor kSkyBlue(166, 202, 240);

double Luminance(QColor c) {
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The most frequent colour of an image (the background of a text) and the
// colour that stands out most from it (the text's strongest stroke).
struct TextColours {
    QColor background, ink;
    double contrast = 0;
};
TextColours ColoursOf(const QImage& img) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++counts[img.pixel(x, y) | 0xff000000u];
    TextColours t;
    if (counts.empty()) return t;
    int best = 0;
    for (auto [rgb, n] : counts)
        if (n > best) best = n, t.background = QColor(rgb);
    for (auto [rgb, n] : counts) {
        const double c = Contrast(QColor(rgb), t.background);
        if (c > t.contrast) t.contrast = c, t.ink = QColor(rgb);
    }
    return t;
}

// A dark scheme set by the application, as a theme engine would give it.
QPalette DarkPalette() {
    QPalette p;
    const QColor window(45, 45, 48), text(230, 230, 230), base(30, 30, 32), button(60, 60, 64);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(61, 174, 233));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    p.setColor(QPalette::Light, button.lighter(150));
    p.setColor(QPalette::Midlight, button.lighter(125));
    p.setColor(QPalette::Mid, button.darker(120));
    p.setColor(QPalette::Dark, button.darker(150));
    p.setColor(QPalette::Shadow, Qt::black);
    return p;
}

bool InKdeSession() {
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("KDE"));
}

QString Describe(const QWidget* w) {
    return w->objectName() + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className());
}

} // namespace

class TestDesktop : public cm::test::WindowSuite {
    Q_OBJECT
    QFont platformFont;
    QPalette platformPalette;

    void openWindow() {
        // With the tools' menu bar, as the program has it.
        startWindow({.tools = true, .show = Show::Drawn});
        QTRY_VERIFY(!form->Label8->text().isEmpty());
    }

    QList<QWidget*> components() const {
        QList<QWidget*> all;
        for (QWidget* w : form->client()->findChildren<QWidget*>()) {
            const QString name = w->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
            all << w;
        }
        return all;
    }

    // The rectangle the text of a component is drawn in, in its own coordinates.
    static QRect TextArea(QWidget* w) {
        if (auto* g = qobject_cast<QGroupBox*>(w)) {
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            opt.textAlignment = g->alignment();
            return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel,
                                              g);
        }
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            return b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        }
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            QStyleOptionFrame opt;
            opt.initFrom(e);
            opt.lineWidth =
                e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
            return e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        }
        return w->contentsRect();
    }

    static QString TextOf(QWidget* w) {
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
        return QString();
    }

    // Every text whole in its place: labels at their own size, texts inside
    // the area their component draws them in, every component inside its
    // parent and clear of its siblings.
    static QRect DesignRect(QWidget* w, double scale) {
        for (const ComponentSpec& c : LayoutComponents())
            if (w->objectName() == QLatin1String(c.name))
                return QRect(Scaled(c.left, scale), Scaled(c.top, scale), Scaled(c.width, scale),
                             Scaled(c.height, scale));
        return w->geometry(); // the scene
    }
    static QString Rect(QRect r) {
        return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    void checkNothingCut() {
        const double scale = LayoutScale(form->font());
        const QList<QWidget*> all = components();
        QVERIFY(all.size() > 40);
        for (QWidget* w : all) {
            const QString text = TextOf(w);
            const QFontMetrics fm(w->font());
            if (auto* l = qobject_cast<QLabel*>(w)) {
                QVERIFY2(l->sizeHint().width() <= l->width() &&
                             l->sizeHint().height() <= l->height(),
                         qPrintable(Describe(w)));
            } else if (!text.isEmpty()) {
                const QRect area = TextArea(w);
                QVERIFY2(fm.horizontalAdvance(text) <= area.width(),
                         qPrintable(QStringLiteral("%1: text %2 px in %3 px")
                                        .arg(Describe(w))
                                        .arg(fm.horizontalAdvance(text))
                                        .arg(area.width())));
                QVERIFY2(fm.height() <= area.height(), qPrintable(Describe(w)));
                QVERIFY2(w->rect().contains(area), qPrintable(Describe(w)));
            }
            QWidget* parent = w->parentWidget();
            QVERIFY2(parent->rect().contains(w->geometry()),
                     qPrintable(Describe(w) + QLatin1String(" leaves ") + Describe(parent)));
            // Two components may share only what their places in the layout
            // share (two fields' frames touch by a pixel), scaled.
            for (QWidget* sibling : all) {
                if (sibling == w || sibling->parentWidget() != parent) continue;
                const QRect shared = w->geometry() & sibling->geometry();
                const QRect designShared = DesignRect(w, scale) & DesignRect(sibling, scale);
                QVERIFY2(shared.isEmpty() || (shared.width() <= designShared.width() + 1 &&
                                              shared.height() <= designShared.height() + 1),
                         qPrintable(QStringLiteral("%1 %2 overlaps %3 %4")
                                        .arg(Describe(w), Rect(w->geometry()), Describe(sibling),
                                             Rect(sibling->geometry()))));
            }
        }
        // The menu bar shows all of its menus.
        QVERIFY(form->menuBar()->sizeHint().width() <= form->menuBar()->width());
    }

    void setDesktopFont(qreal points) {
        QFont f = platformFont;
        f.setPointSizeF(points);
        QApplication::setFont(f);
    }

  private slots:
    void initTestCase() {
        platformFont = QGuiApplication::font();
        platformPalette = QGuiApplication::palette();
        QVERIFY(platformFont.pointSizeF() > 0);
    }
    void cleanup() {
        form.reset();
        QApplication::setFont(platformFont);
        QApplication::setPalette(platformPalette);
    }

    // The KDE run is only worth its name if Qt's KDE theme read the scheme:
    // a dark window and the large font the fixture names.
    void kdeSchemeReachesTheWindow() {
        if (!InKdeSession()) QSKIP("not a KDE session");
        QVERIFY(platformPalette.color(QPalette::Window).lightness() < 80);
        QVERIFY(platformPalette.color(QPalette::WindowText).lightness() > 200);
        QCOMPARE(platformFont.pointSizeF(), 13.5);
    }

    void fontFollowsDesktopSize_data() {
        QTest::addColumn<qreal>("points"); // 0: the size the platform gives
        QTest::newRow("the platform's size") << 0.0;
        QTest::newRow("9 pt") << 9.0;
        QTest::newRow("11 pt") << 11.0;
        QTest::newRow("13.5 pt") << 13.5;
        QTest::newRow("18 pt") << 18.0;
    }
    void fontFollowsDesktopSize() {
        QFETCH(qreal, points);
        if (points > 0) setDesktopFont(points);
        const qreal desktop = points > 0 ? points : platformFont.pointSizeF();
        openWindow();
        // The text height is the layout's 13 px in the ratio of the desktop's
        // size to its default of 9 pt, and the layout grows with it but never
        // shrinks below its design size.
        const double wanted = 13.0 * desktop / 9.0;
        const int height = QFontMetrics(form->font()).height();
        QVERIFY2(
            std::abs(height - wanted) <= std::max(1.0, 0.08 * wanted),
            qPrintable(QStringLiteral("text height %1 px for %2 pt").arg(height).arg(desktop)));
        QCOMPARE(form->font().family(), InterfaceFont().family());
        const double scale = LayoutScale(form->font());
        if (desktop <= 9.0)
            QCOMPARE(scale, 1.0);
        else
            QVERIFY2(std::abs(scale - desktop / 9.0) < 0.08 * desktop / 9.0,
                     qPrintable(QString::number(scale)));
        QCOMPARE(form->Panel1->width(), Scaled(185, scale));
        QCOMPARE(form->Panel2->width(), Scaled(190, scale));
        QCOMPARE(form->GroupBox5->geometry(), QRect(Scaled(8, scale), Scaled(272, scale),
                                                    Scaled(169, scale), Scaled(121, scale)));
        QCOMPARE(form->ClientWidth(), Scaled(822, scale));
        QCOMPARE(form->ClientHeight(), Scaled(739, scale));
        checkNothingCut();
    }

    void captionsReadOnTheirPanels_data() {
        QTest::addColumn<bool>("dark"); // false: the palette the platform gives
        QTest::newRow("platform palette") << false;
        QTest::newRow("dark palette") << true;
    }
    void captionsReadOnTheirPanels() {
        QFETCH(bool, dark);
        if (dark) QApplication::setPalette(DarkPalette());
        openWindow();
        form->Timer1->stop();
        QTest::qWait(150); // the X server has the last paint
        const QPoint origin = form->client()->mapToGlobal(QPoint(0, 0));
        const QImage shot =
            form->screen()
                ->grabWindow(0, origin.x(), origin.y(), form->ClientWidth(), form->ClientHeight())
                .toImage();
        const qreal dpr = shot.devicePixelRatio();
        auto grab = [&](QWidget* w, QRect local) {
            const QRect r(w->mapTo(form->client(), local.topLeft()), local.size());
            return shot.copy(QRectF(r.topLeft() * dpr, r.size() * dpr).toAlignedRect());
        };
        int captions = 0, fields = 0;
        for (QWidget* w : components()) {
            if (TextOf(w).trimmed().isEmpty()) continue;
            const TextColours c = ColoursOf(grab(w, TextArea(w)));
            const QString what = QStringLiteral("%1: %2 on %3, %4:1")
                                     .arg(Describe(w), c.ink.name(), c.background.name())
                                     .arg(c.contrast, 0, 'f', 2);
            if (qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w)) {
                // Captions, titles and readouts stand on the panel's own colour.
                QVERIFY2(c.background == kSkyBlue, qPrintable(what));
                QVERIFY2(c.contrast >= 7.0, qPrintable(what));
                ++captions;
            } else if (qobject_cast<QLineEdit*>(w)) {
                QVERIFY2(c.background == form->Edit5->palette().color(QPalette::Base),
                         qPrintable(what));
                QVERIFY2(c.contrast >= 4.5, qPrintable(what));
                ++fields;
            } else {
                // Buttons keep the theme's own pair of colours.
                QVERIFY(qobject_cast<QPushButton*>(w));
                QVERIFY2(c.contrast >= 4.5, qPrintable(what));
            }
        }
        QCOMPARE(captions, 29);
        QCOMPARE(fields, 15);
    }
};

QTEST_MAIN(TestDesktop)
#include "test_desktop.moc"
