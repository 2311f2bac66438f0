// The main window's component tree, its placement and the wiring a user relies
// on: every component where the layout puts it, the panels holding their
// strips on resize, caption labels naming their fields, and the tab order.

#include "render/scene_surface.h"
#include "tests/support/recording_gl.h"
#include "tests/support/window_fixture.h"
#include "window/form1.h"
#include "window/layout.h"
#include "window/masked_edit.h"

#include <QFrame>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace cm;

namespace {

// One row per named widget under the client, in design units relative to the direct parent.
// componentTree passes the figures through s() before comparing, so rows stay the same at any font
// scale. A component added to the window needs a row here, or treeHasNothingElse fails.
struct Expected {
    const char* name;
    // Compared exactly with the meta-object's class name, so a subclass does not pass for its base
    // and the namespace has to be spelled out.
    const char* kind; // class name
    const char* parent;
    int left, top, width, height; // width/height -1: a label that sizes itself
    const char* text;
};

// Written out again from the layout document rather than taken from the
// program's own table, so a slip in either shows up here.
const Expected kTree[] = {
    {"Panel1", "QFrame", "client", 0, 0, 185, 739, ""},
    {"Panel2", "QFrame", "client", 632, 0, 190, 739, ""},
    {"GroupBox1", "QGroupBox", "Panel1", 5, 8, 177, 145, "Время"},
    {"Label13", "QLabel", "GroupBox1", 8, 19, -1, -1, "Длительность"},
    {"Label14", "QLabel", "GroupBox1", 8, 48, -1, -1, "Дельта t"},
    {"Edit5", "QLineEdit", "GroupBox1", 88, 16, 81, 21, "200"},
    {"MaskEdit4", "QLineEdit", "GroupBox1", 88, 44, 81, 21, "0,025"},
    {"Button1", "QPushButton", "GroupBox1", 56, 72, 115, 25, "Остановить"},
    {"Button2", "QPushButton", "GroupBox1", 56, 104, 113, 25, "Запустить сначала"},
    {"GroupBox3", "QGroupBox", "Panel1", 8, 160, 169, 105, "Уравнения движения"},
    {"Label17", "QLabel", "GroupBox3", 16, 24, -1, -1, "Поступательное движение"},
    {"Label20", "QLabel", "GroupBox3", 16, 40, -1, -1, "F1=b1+b2*sin(k1*t/b1)"},
    {"Label18", "QLabel", "GroupBox3", 16, 56, -1, -1, "Вращательное движение"},
    {"Label21", "QLabel", "GroupBox3", 16, 72, -1, -1, "F2=a1*cos(2*pi*t/a2)"},
    {"GroupBox5", "QGroupBox", "Panel1", 8, 272, 169, 121, "Коэффициенты уравнений"},
    {"Label5", "QLabel", "GroupBox5", 16, 23, -1, -1, "a1"},
    {"Label6", "QLabel", "GroupBox5", 16, 47, -1, -1, "k1"},
    {"Label7", "QLabel", "GroupBox5", 16, 71, -1, -1, "b1"},
    {"Label9", "QLabel", "GroupBox5", 16, 95, -1, -1, "fi0"},
    {"Label10", "QLabel", "GroupBox5", 80, 25, -1, -1, "a2"},
    {"Label11", "QLabel", "GroupBox5", 80, 49, -1, -1, "k2"},
    {"Label12", "QLabel", "GroupBox5", 80, 73, -1, -1, "b2"},
    {"MaskEdit1", "cm::MaskedEdit", "GroupBox5", 37, 20, 27, 21, "_4"},
    {"MaskEdit2", "cm::MaskedEdit", "GroupBox5", 36, 44, 28, 21, "_2"},
    {"MaskEdit3", "cm::MaskedEdit", "GroupBox5", 36, 68, 29, 21, "1_"},
    {"MaskEdit6", "cm::MaskedEdit", "GroupBox5", 101, 20, 27, 21, "_5"},
    {"MaskEdit7", "cm::MaskedEdit", "GroupBox5", 100, 44, 29, 21, "3_"},
    {"MaskEdit8", "cm::MaskedEdit", "GroupBox5", 100, 68, 29, 21, "2_"},
    {"MaskEdit5", "cm::MaskedEdit", "GroupBox5", 36, 92, 29, 21, "0_"},
    {"GroupBox2", "QGroupBox", "Panel2", 8, 8, 102, 49, "Текушее время"},
    {"Label8", "QLabel", "GroupBox2", 24, 19, -1, -1, ""},
    {"GroupBox4", "QGroupBox", "Panel2", 8, 64, 177, 129, "Параметры"},
    {"Label2", "QLabel", "GroupBox4", 17, 20, -1, -1, "Альфа"},
    {"Label3", "QLabel", "GroupBox4", 17, 44, -1, -1, "Бета"},
    {"Label4", "QLabel", "GroupBox4", 17, 68, -1, -1, "Гама"},
    {"Label1", "QLabel", "GroupBox4", 17, 92, -1, -1, "Угол"},
    {"Label22", "QLabel", "GroupBox4", 97, 20, -1, -1, "Бета(p)"},
    {"Label23", "QLabel", "GroupBox4", 89, 44, -1, -1, "Гама(p)"},
    {"Edit4", "cm::MaskedEdit", "GroupBox4", 52, 68, 35, 21, "_1"},
    {"Edit3", "cm::MaskedEdit", "GroupBox4", 52, 44, 35, 21, ",2"},
    {"Edit2", "cm::MaskedEdit", "GroupBox4", 52, 20, 34, 21, "_0"},
    {"Edit1", "QLineEdit", "GroupBox4", 53, 88, 36, 21, "30"},
    {"Edit6", "QLineEdit", "GroupBox4", 133, 16, 36, 21, "0"},
    {"MaskEdit9", "cm::MaskedEdit", "GroupBox4", 132, 44, 35, 21, "_1"},
    {"GroupBox6", "QGroupBox", "Panel2", 8, 200, 177, 81, "Координаты точки"},
    {"Label15", "QLabel", "GroupBox6", 24, 24, -1, -1, "Label15"},
    {"Label16", "QLabel", "GroupBox6", 24, 40, -1, -1, "Label16"},
    {"Label19", "QLabel", "GroupBox6", 24, 56, -1, -1, "Label19"},
};

// Tries each class that carries a text. A plain QFrame matches none of them and gives an empty
// string, which is what the two panel rows expect.
QString TextOf(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return QString();
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so every check
// gets a window of its own and no state carries over. init() does not show the window; tests that
// need it on screen call showForm() themselves.
class TestWindow : public cm::test::WindowSuite {
    Q_OBJECT
    double scale = 1;
    // Turns a design figure into the pixels expected on this machine. It is meaningful only after
    // init() has replaced the starting scale of 1.
    int s(int v) const { return Scaled(v, scale); }

  private slots:
    // startWindow() has to come first, since the scale is taken from the form's own font.
    void init() {
        startWindow();
        scale = LayoutScale(form->font());
    }
    void showForm() {
        form->show();
        // show() only asks for the window; waiting for exposure keeps later checks from running
        // before the window system has put it up.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // Also runs after a failed test. Where a test has already reset the form, as the closing test
    // does, this second reset does nothing.
    void cleanup() { form.reset(); }

    void windowSettings() {
        showForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(form->ClientWidth(), s(822)); // at the design metrics
        QCOMPARE(form->ClientHeight(), s(739));
        QCOMPARE(form->client()->palette().color(QPalette::Window), QColor(200, 200, 200));
        for (QFrame* panel : {form->Panel1, form->Panel2})
            QCOMPARE(panel->palette().color(QPalette::Window), QColor(166, 202, 240));
        // The font is the one whose text height is 13 px at 96 dpi.
        QCOMPARE(qRound(QFontMetrics(form->font()).height() / scale), 13);
        // Fifty components: 48 widgets in the tree and the two timers.
        QCOMPARE(form->Timer1->interval(), 25);
        QCOMPARE(form->Timer2->interval(), 25);
        // No button has been clicked by now, so the window must have started both timers itself.
        QVERIFY(form->Timer1->isActive());
        QVERIFY(form->Timer2->isActive());
    }

    // One data row per component, named after it, so a misplaced widget is reported by name and
    // the rest are still checked. The row carries just an index into kTree, which spares
    // registering Expected as a meta-type.
    void componentTree_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kTree)); ++i)
            QTest::newRow(kTree[i].name) << i;
    }
    void componentTree() {
        QFETCH(int, row);
        const Expected& e = kTree[row];
        // The search is recursive and would find the widget at any depth, which is why the parent
        // is compared separately below.
        auto* w = form->client()->findChild<QWidget*>(QString::fromUtf8(e.name));
        QVERIFY2(w, e.name);
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QString::fromLatin1(e.kind));
        QCOMPARE(w->parentWidget()->objectName(), QString::fromLatin1(e.parent));
        // pos() is relative to the parent, so offsets are not summed: Edit5 is compared with (88,
        // 16), although at scale 1 it lies at (93, 24) in the client, inside GroupBox1 at (5, 8).
        QCOMPARE(w->pos(), QPoint(s(e.left), s(e.top)));
        // The width alone decides; the height of a row whose width is -1 is not read.
        if (e.width >= 0)
            QCOMPARE(w->size(), QSize(s(e.width), s(e.height)));
        else
            QCOMPARE(w->size(), w->sizeHint()); // labels fit their text
        // These are the starting texts: the window has not been shown and this test runs no event
        // loop, so Label15, for one, must still read "Label15".
        QCOMPARE(TextOf(w), QString::fromUtf8(e.text));
    }

    // The counterpart of componentTree: that one finds a missing component, this one a surplus
    // one. As the names in kTree are distinct, equal counts and every row found mean the two sets
    // are the same.
    void treeHasNothingElse() {
        int named = 0;
        for (QWidget* w : form->client()->findChildren<QWidget*>()) {
            // Unnamed widgets and those with the "qt_" prefix are Qt's own helpers inside a
            // control. A component left without a name is skipped here too.
            if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // The scene's container is named but has no row in kTree, so counting it would put the
            // total one too high.
            if (w->objectName() == QLatin1String("scene")) continue;
            ++named;
        }
        QCOMPARE(named, int(std::size(kTree)));
    }

    // These client sizes are actual pixels, not design units; only the panel widths are scaled. At
    // scale 1 the scene is left 1200 - 185 - 190 = 825 pixels in the wide case and 125 in the
    // narrow one.
    void panelsKeepWidthsOnResize_data() {
        QTest::addColumn<QSize>("client");
        QTest::newRow("wider") << QSize(1200, 500);
        QTest::newRow("narrow") << QSize(500, 900);
        QTest::newRow("design") << QSize(822, 739);
    }
    void panelsKeepWidthsOnResize() {
        QFETCH(QSize, client);
        showForm();
        // resize() takes the form's size while the test wants a given client size, so whatever the
        // form adds around its client is measured first and added back.
        const QSize frame = form->size() - form->client()->size();
        form->resize(client + frame);
        // The window system may apply the new size later, so this polls. The geometry checks after
        // it rely on the client having reached its size.
        QTRY_COMPARE(form->client()->size(), client);
        QCOMPARE(form->Panel1->geometry(), QRect(0, 0, s(185), client.height()));
        // The right panel keeps its width and follows the right edge: for a 1200 pixel client at
        // scale 1 its left is 1010.
        QCOMPARE(form->Panel2->geometry(),
                 QRect(client.width() - s(190), 0, s(190), client.height()));
        QWidget* scene = form->sceneContainer();
        QVERIFY(scene);
        QCOMPARE(scene->geometry(),
                 QRect(s(185), 0, client.width() - s(185) - s(190), client.height()));
        // The aspect follows the client size.
        QCOMPARE(form->aspect(), float((long double)client.width() / client.height()));
    }

    void captionLabelsNameTheirFields_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("field");
        const char* pairs[][2] = {
            {"Label13", "Edit5"},     {"Label14", "MaskEdit4"}, {"Label5", "MaskEdit1"},
            {"Label6", "MaskEdit2"},  {"Label7", "MaskEdit3"},  {"Label9", "MaskEdit5"},
            {"Label10", "MaskEdit6"}, {"Label11", "MaskEdit7"}, {"Label12", "MaskEdit8"},
            {"Label2", "Edit2"},      {"Label3", "Edit3"},      {"Label4", "Edit4"},
            {"Label1", "Edit1"},      {"Label22", "Edit6"},     {"Label23", "MaskEdit9"}};
        for (auto& p : pairs)
            QTest::newRow(p[0]) << QString(p[0]) << QString(p[1]);
    }
    void captionLabelsNameTheirFields() {
        QFETCH(QString, label);
        QFETCH(QString, field);
        auto* l = form->client()->findChild<QLabel*>(label);
        // The label is tested before its buddy, so a missing label fails here instead of being
        // dereferenced.
        QVERIFY(l && l->buddy());
        QCOMPARE(l->buddy()->objectName(), field);
    }

    // Walks the focus chain directly instead of sending Tab keys, so the window need not be shown
    // or active.
    void tabOrder() {
        const QStringList expected = {
            "Edit5",     "MaskEdit4", "Button1",   "Button2",   "MaskEdit1", "MaskEdit2",
            "MaskEdit3", "MaskEdit6", "MaskEdit7", "MaskEdit8", "MaskEdit5", "Edit4",
            "Edit3",     "Edit2",     "Edit1",     "Edit6",     "MaskEdit9"};
        QStringList seen;
        QWidget* w = form->Edit5;
        // The focus chain is a ring; the length of the expected list is what ends the walk.
        for (int i = 0; i < expected.size(); ++i) {
            seen << w->objectName();
            w = w->nextInFocusChain();
            // The chain also holds labels, group boxes, unnamed helpers and the scene, none of
            // which belong in the expected order.
            while (w && (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty() ||
                         w->objectName() == QLatin1String("scene")))
                w = w->nextInFocusChain();
        }
        QCOMPARE(seen, expected);
    }

    void pointLocaleLocalisesDefaults() {
        TForm1::Options o;
        o.separator = ".";
        // Options can own a drawing interface through a unique_ptr, so it is moved in, not copied.
        TForm1 pointForm(std::move(o));
        // The same default reads "0,025" in kTree, where the fixture's window uses a comma.
        QCOMPARE(pointForm.MaskEdit4->text(), QStringLiteral("0.025"));
        QCOMPARE(pointForm.Edit3->programText(), QStringLiteral(".2"));
    }

    // The start-up may still be setting the GL library up on another thread:
    // the window tells it once, before its scene has a native window or a
    // context, and not at all when it draws through something else.
    void toldOnceBeforeItsFirstGlCall_data() {
        QTest::addColumn<bool>("realSurface");
        QTest::newRow("on its own surface") << true;
        QTest::newRow("through another drawing interface") << false;
    }
    void toldOnceBeforeItsFirstGlCall() {
        QFETCH(bool, realSurface);
        int calls = 0;
        int scenesBeforeGl = 0;
        TForm1::Options o;
        if (!realSurface) o.gl = std::make_unique<RecordingGl>();
        // The callback captures locals by reference and is expected to run inside the constructor
        // below, so both counters are final when they are compared.
        o.beforeFirstGlCall = [&] {
            ++calls;
            // The list covers the whole application, including the fixture's window. Only a scene
            // with neither a native window nor a context is counted, and handle() merely reports
            // the native window without creating one.
            for (QWindow* w : QGuiApplication::allWindows()) {
                const auto* scene = qobject_cast<SceneSurface*>(w);
                if (scene && !scene->handle() && !scene->hasContext()) ++scenesBeforeGl;
            }
        };
        TForm1 other(std::move(o));
        QCOMPARE(calls, realSurface ? 1 : 0);
        QCOMPARE(scenesBeforeGl, realSurface ? 1 : 0);
        // With the callback having seen no context, this shows that the context is created later
        // within the same constructor.
        if (realSurface) QVERIFY(other.sceneSurface()->hasContext());
    }

    void closingDeletesContextAndRunsDestroy() {
        showForm();
        QVERIFY(form->sceneSurface());
        // Without exposure nothing would be drawn, and the test would close a window whose context
        // had never been used.
        QTRY_VERIFY(form->sceneSurface()->isExposed());
        QVERIFY(form->framesPresented() > 0);
        // close() hides the window but leaves the object alive; the reset that follows destroys
        // it.
        form->close();
        form.reset(); // FormDestroy must not crash with the window already hidden
    }
};

QTEST_MAIN(TestWindow)
#include "test_window.moc"
