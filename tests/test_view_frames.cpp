// Watching from the cart and reading the vectors, in the window's own
// pictures: the cart's frame holds the cart still while the ground's marks and
// the absolute path slide past, the arrows stand at the point in either frame,
// the vector scale stretches them, and each one's name stands beyond its tip.
// The places are worked out here from the model's numbers and the projection,
// never read from the drawing code.

#include "model/kinematics_recorder.h"
#include "render/overlay.h"
#include "render/scene.h"
#include "study/analysis_window.h"
#include "study/instant_tools.h"
#include "study/readout_table.h"
#include "study/study_tools.h"
#include "study/time_plot.h"
#include "tests/support/scene_projection.h"
#include "tests/support/window_fixture.h"
#include "window/form1.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <vector>

using namespace cm;
using cm::test::Project;
using cm::test::Vec3;

namespace {

const QColor kRed(255, 0, 0);
const QColor kGround(102, 102, 153);
const QColor kCyan(0, 191, 255); // the transport velocity

QColor Colour(OverlayItem item) {
    const OverlayColour& c = kOverlayColours[item];
    return QColor::fromRgbF(c.r, c.g, c.b);
}

// GL rounds a colour's channels to 8 bits its own way; one step either way.
bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
           std::abs(a.blue() - b.blue()) <= 1;
}

} // namespace

class TestViewFrames : public cm::test::WindowSuite {
    Q_OBJECT

    QTemporaryDir dir;

    // The window's picture, as the screenshot saves it, after a frame drawn
    // with everything set so far.
    QImage picture() {
        const long long frames = form->framesPresented();
        form->overlayChanged();
        form->Timer2Timer();
        // A frame that did not come is a failure the picture's checks then show.
        if (!QTest::qWaitFor([&] { return form->framesPresented() > frames; }, 5000))
            qWarning("no new frame came");
        const QString path = dir.filePath(QStringLiteral("shot.png"));
        tools->saveScreenshot(path);
        QImage shot(path);
        shot.setDevicePixelRatio(form->devicePixelRatioF());
        return shot;
    }
    QColor pixel(const QImage& shot, QPointF clientPoint) const {
        const QPointF inWindow = form->client()->mapTo(form.get(), QPoint(0, 0)) + clientPoint;
        return shot.pixelColor((inWindow * shot.devicePixelRatio()).toPoint());
    }
    // Pixels of `colour` within `half` client pixels of a point.
    int count(const QImage& shot, QPointF at, int half, QColor colour) const {
        int n = 0;
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx)
                n += Near(pixel(shot, at + QPointF(dx, dy)), colour);
        return n;
    }
    QPointF project(const Vec3& p, double shiftX = 0) const {
        const CameraState& cam = form->state().camera;
        return Project({p[0] - shiftX, p[1], p[2]}, cam.azimuth, cam.elevation, form->aspect(),
                       QSizeF(form->ClientWidth(), form->ClientHeight()), form->zoom());
    }
    // Where the centre of the view has moved along x in the frame chosen.
    double shift() const {
        return form->viewFrame() == ViewFrame::Cart ? form->state().laws.F1 : 0.0;
    }
    // The scene's strip between the panels, in client pixels.
    bool inScene(QPointF p) const {
        const QWidget* scene = form->sceneContainer();
        const QRect strip(scene->mapTo(form->client(), QPoint(0, 0)), scene->size());
        return strip.adjusted(4, 4, -4, -4).contains(p.toPoint());
    }

    void paused() {
        startWindow({.tools = true, .keepReports = true, .show = Show::ForPixels});
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(!form->Timer1->isActive());
        tools->applyPreset(ViewPreset::FromSide); // x across the screen, z up
    }
    void moveTo(const char* moment) {
        tools->instant().goToMoment(QString::fromLatin1(moment));
        QVERIFY(reports.isEmpty());
    }

  private slots:
    void init() {
        reports.clear();
        QVERIFY(dir.isValid());
    }
    void cleanup() { form.reset(); }

    void cartFrameHoldsTheCartWhileTheGroundSlides_data() {
        QTest::addColumn<bool>("cart");
        QTest::newRow("fixed frame") << false;
        QTest::newRow("cart's frame") << true;
    }
    void cartFrameHoldsTheCartWhileTheGroundSlides() {
        QFETCH(bool, cart);
        paused();
        if (cart) tools->viewFrameAction(ViewFrame::Cart)->trigger();
        QCOMPARE(form->viewFrame(), cart ? ViewFrame::Cart : ViewFrame::Fixed);
        tools->setOverlay(StudyTools::AbsoluteTrace, true);

        struct Seen {
            QImage shot;
            double F1, pointX, shift;
        };
        std::vector<Seen> seen;
        // Moments far enough apart that a cart left unshifted would leave the
        // places its ends were at, and the marks would not land on each other.
        for (const char* moment : {"1", "2"}) {
            moveTo(moment);
            const QImage shot = picture();
            seen.push_back({shot, form->state().laws.F1, form->state().point.x, shift()});
        }
        QVERIFY2(std::abs(seen[1].F1 - seen[0].F1) > 0.6, qPrintable(QString::number(seen[1].F1)));

        // The body's face towards the camera, near both ends and in the middle.
        // On the ground the cart may leave the view; in its own frame never.
        int onCart[2] = {0, 0};
        for (double dx : {-1.6, 0.0, 1.6}) {
            const QPointF first = project({seen[0].pointX + dx, 1, -0.3}, seen[0].shift);
            const QPointF second = project({seen[1].pointX + dx, 1, -0.3}, seen[1].shift);
            if (cart) QVERIFY(inScene(first) && inScene(second));
            if (inScene(first)) {
                QCOMPARE(pixel(seen[0].shot, first), kRed);
                ++onCart[0];
            }
            if (inScene(second)) {
                QCOMPARE(pixel(seen[1].shot, second), kRed);
                ++onCart[1];
            }
            // In the cart's frame those are the same pixels: the cart stands still.
            if (cart) QVERIFY(std::hypot(first.x() - second.x(), first.y() - second.y()) < 0.5);
        }
        QVERIFY(onCart[0] >= 2 && onCart[1] >= 1);

        for (const Seen& s : seen) {
            const double firstMark = std::ceil((s.F1 - 3) / kGroundMarkStep) * kGroundMarkStep;
            int marks = 0;
            for (double x = firstMark; x < s.F1 + 3; x += kGroundMarkStep) {
                const QPointF at = project({x, 1.8, kGroundZ}, s.shift);
                if (!inScene(at)) continue;
                ++marks;
                if (cart)
                    QVERIFY2(count(s.shot, at, 2, kGround) > 0, qPrintable(QString::number(x)));
            }
            QVERIFY(marks >= 4);
            // The fixed frame's picture has no ground at all.
            if (!cart) {
                int ground = 0;
                for (int y = 0; y < s.shot.height(); ++y)
                    for (int x = 0; x < s.shot.width(); ++x)
                        ground += s.shot.pixelColor(x, y) == kGround;
                QCOMPARE(ground, 0);
            }
        }
        if (cart) {
            // The first moment's marks have left their places.
            const double firstMark =
                std::ceil((seen[0].F1 - 3) / kGroundMarkStep) * kGroundMarkStep;
            int gone = 0;
            for (double x = firstMark; x < seen[0].F1 + 3; x += kGroundMarkStep) {
                const QPointF before = project({x, 1.8, kGroundZ}, seen[0].shift);
                if (!inScene(before)) continue;
                QCOMPARE(count(seen[1].shot, before, 1, kGround), 0);
                ++gone;
            }
            QVERIFY(gone >= 4);
        }

        // The absolute path is the world's: it slides with the ground.
        const Trace& path = tools->recorder().traces().absolute;
        QVERIFY(path.size() > 20);
        int onPath = 0;
        for (std::size_t i = path.size() / 4; i < path.size(); i += path.size() / 4) {
            const QPointF at = project({path[i].x, path[i].y, path[i].z}, seen[1].shift);
            if (!inScene(at)) continue;
            QVERIFY2(count(seen[1].shot, at, 2, Colour(AbsoluteTrace)) > 0,
                     qPrintable(QString::number(path[i].t)));
            ++onPath;
        }
        QVERIFY(onPath >= 2);
    }

    void vectorsStandAtThePoint_data() {
        QTest::addColumn<bool>("cart");
        QTest::addColumn<double>("zoom");
        QTest::newRow("fixed frame") << false << 1.0;
        QTest::newRow("cart's frame") << true << 1.0;
        QTest::newRow("cart's frame, zoomed in") << true << 1.5;
    }
    void vectorsStandAtThePoint() {
        QFETCH(bool, cart);
        QFETCH(double, zoom);
        paused();
        tools->setViewFrame(cart ? ViewFrame::Cart : ViewFrame::Fixed);
        form->setZoom(zoom);
        moveTo("1");
        tools->setOverlay(StudyTools::TransportVelocity, true);
        const QImage shot = picture();
        const KinematicsSample& k = tools->recorder().latest();
        QVERIFY(std::abs(k.transportVelocity.x) > 0.4);
        // Along the shaft, from near the point to near the tip.
        for (double f : {0.3, 0.6, 0.9}) {
            const double along = k.transportVelocity.x * kVelocityScale * f;
            const QPointF at = project({k.position.x + along, k.position.y, k.position.z}, shift());
            QVERIFY(inScene(at));
            QVERIFY2(count(shot, at, 1, kCyan) > 0, qPrintable(QString::number(f)));
        }
    }

    void vectorScaleStretchesTheArrow_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("zoom");
        QTest::newRow("x0.25") << 0.25 << 1.0;
        QTest::newRow("x0.5") << 0.5 << 1.0;
        QTest::newRow("x2") << 2.0 << 1.0;
        QTest::newRow("x4") << 4.0 << 0.5;
        QTest::newRow("x8") << 8.0 << 0.25;
    }
    void vectorScaleStretchesTheArrow() {
        QFETCH(double, scale);
        QFETCH(double, zoom);
        paused();
        form->setClock(0); // the transport velocity is (4, 0, 0)
        form->setZoom(zoom);
        tools->setVectorNames(false);
        tools->setOverlay(StudyTools::TransportVelocity, true);
        // The arrow's length in pixels, the run of its colour from the point,
        // and the pixels one scene unit along x takes there.
        const auto measure = [&](double* unitPixels) {
            const QImage shot = picture();
            const KinematicsSample& k = tools->recorder().latest();
            const QPointF from = project({k.position.x, k.position.y, k.position.z});
            const QPointF unit = project({k.position.x + 1, k.position.y, k.position.z}) - from;
            *unitPixels = std::hypot(unit.x(), unit.y());
            const QPointF step = unit / *unitPixels;
            int length = 0;
            while (length < 2000 && count(shot, from + step * (length + 1), 1, kCyan) > 0)
                ++length;
            return length;
        };
        QCOMPARE(tools->vectorScale(), 1.0);
        double unitPixels = 0;
        const int plain = measure(&unitPixels);
        // An arrow 4 * 0.25 = 1 scene unit long.
        QVERIFY2(std::abs(plain - unitPixels) <= 3,
                 qPrintable(QStringLiteral("%1 px against %2 px").arg(plain).arg(unitPixels)));
        QAction* step = tools->vectorScaleAction(scale);
        QVERIFY(step && !step->isChecked());
        step->trigger();
        QCOMPARE(tools->vectorScale(), scale);
        QVERIFY(step->isChecked() && !tools->vectorScaleAction(1)->isChecked());
        const int scaled = measure(&unitPixels);
        QVERIFY2(std::abs(scaled - scale * unitPixels) <= 3,
                 qPrintable(QStringLiteral("%1 px against %2 px").arg(scaled).arg(unitPixels)));
        // A step that is not on the menu changes nothing.
        tools->setVectorScale(3);
        QCOMPARE(tools->vectorScale(), scale);
    }

    void namesStandBeyondTheTips_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("cart");
        QTest::newRow("ve") << int(TransportVelocity) << 1.0 << 1.0 << false;
        QTest::newRow("ve, cart's frame, zoomed in")
            << int(TransportVelocity) << 1.0 << 2.0 << true;
        QTest::newRow("vr") << int(RelativeVelocity) << 2.0 << 1.0 << false;
        QTest::newRow("v, cart's frame") << int(AbsoluteVelocity) << 1.0 << 1.0 << true;
        QTest::newRow("a") << int(AbsoluteAcceleration) << 2.0 << 1.0 << false;
        QTest::newRow("ar^τ") << int(RelativeTangentialAcceleration) << 4.0 << 1.0 << false;
        QTest::newRow("ar^n, cart's frame")
            << int(RelativeNormalAcceleration) << 4.0 << 1.0 << true;
    }
    void namesStandBeyondTheTips() {
        QFETCH(int, item);
        QFETCH(double, scale);
        QFETCH(double, zoom);
        QFETCH(bool, cart);
        paused();
        tools->setViewFrame(cart ? ViewFrame::Cart : ViewFrame::Fixed);
        form->setZoom(zoom);
        tools->setVectorScale(scale);
        moveTo("1");
        const auto which = OverlayItem(item);
        tools->setOverlay(which, true);
        QVERIFY(tools->vectorNames());
        const KinematicsSample& k = tools->recorder().latest();
        const auto [v, s] = [&]() -> std::pair<Vec3d, double> {
            switch (which) {
            case TransportVelocity:
                return {k.transportVelocity, kVelocityScale};
            case RelativeVelocity:
                return {k.relativeVelocity, kVelocityScale};
            case AbsoluteVelocity:
                return {k.absoluteVelocity, kVelocityScale};
            case RelativeTangentialAcceleration:
                return {k.relativeTangentialAcceleration, kAccelerationScale};
            case RelativeNormalAcceleration:
                return {k.relativeNormalAcceleration, kAccelerationScale};
            default:
                return {k.absoluteAcceleration, kAccelerationScale};
            }
        }();
        const double length = s * scale;
        const Vec3 tip{k.position.x + v.x * length, k.position.y + v.y * length,
                       k.position.z + v.z * length};
        // The side view looks along -y: the arrow as the screen shows it is
        // its x and z, and the name stands that way beyond the tip.
        const double across = std::hypot(v.x, v.z);
        QVERIFY(across > 0.05);
        const double beyond = (kNameHalfSize + kNameGap) / zoom;
        const QPointF name = project(
            {tip[0] + v.x / across * beyond, tip[1], tip[2] + v.z / across * beyond}, shift());
        QVERIFY(inScene(name));
        const int half =
            int(std::lround(0.14 * std::hypot((project({1, 0, 0}) - project({0, 0, 0})).x(),
                                              (project({1, 0, 0}) - project({0, 0, 0})).y())));
        QVERIFY(half >= 5);
        const QColor colour = Colour(which);
        const int written = count(picture(), name, half, colour);
        QVERIFY2(written >= 10, qPrintable(QString::number(written)));
        // Switched off through its menu item, nothing of that colour is there.
        tools->vectorNamesAction()->trigger();
        QVERIFY(!tools->vectorNames());
        QCOMPARE(count(picture(), name, half, colour), 0);
    }

    // Every name's spelling as a reader would write it, with τ and n raised.
    void namesReadAsTheCourseWritesThem() {
        const char* const expected[] = {"v", "vr", "ve", "a", "ar", "ae", "ar^τ", "ar^n", "ac"};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(QString::fromUtf8(VectorNameText(VectorName(i))),
                     QString::fromUtf8(expected[i]));
    }

    void unitsInTheReadouts_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("unit");
        QTest::newRow("position") << "Положение точки"
                                  << "м";
        QTest::newRow("relative velocity") << "Относительная скорость"
                                           << "м/с";
        QTest::newRow("absolute velocity") << "Абсолютная скорость"
                                           << "м/с";
        QTest::newRow("tangential") << "Относительное касательное ускорение"
                                    << "м/с²";
        QTest::newRow("Coriolis") << "Кориолисово ускорение"
                                  << "м/с²";
        QTest::newRow("absolute acceleration") << "Абсолютное ускорение"
                                               << "м/с²";
    }
    void unitsInTheReadouts() {
        QFETCH(QString, row);
        QFETCH(QString, unit);
        paused();
        moveTo("1");
        tools->showAnalysis();
        AnalysisWindow* w = tools->analysisWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->refreshNow();
        QCOMPARE(w->readout(row + QStringLiteral("/ед. изм.")), unit);
        auto* table = w->findChild<ReadoutTable*>(QStringLiteral("Readouts"));
        QVERIFY(table);
        int r = 0;
        while (r < table->rowCount() && table->rowName(r) != row)
            ++r;
        QVERIFY(r < table->rowCount());
        QCOMPARE(table->unit(r), unit);
        // The value cells still hold numbers alone; a reader hears the unit
        // with each, and with the row's name.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(table);
        QVERIFY(iface && iface->tableInterface());
        for (int c = 0; c < table->columnCount(); ++c) {
            bool number = false;
            table->cell(r, c)
                .trimmed()
                .replace(QLatin1Char(','), QLatin1Char('.'))
                .toDouble(&number);
            QVERIFY2(number, qPrintable(table->cell(r, c)));
            QAccessibleInterface* cell = iface->tableInterface()->cellAt(r, c);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Name), table->cell(r, c).trimmed());
            QCOMPARE(cell->text(QAccessible::Description),
                     table->cell(r, c).trimmed() + QLatin1Char(' ') + unit);
            QCOMPARE(cell->tableCellInterface()->rowHeaderCells().value(0)->text(
                         QAccessible::Description),
                     unit);
        }
        // The unit is painted in its own column, right of the last value.
        const QRect place = table->unitRect(r);
        QVERIFY(place.left() > table->cellRect(r, table->columnCount() - 1).right());
        QVERIFY(table->rect().contains(place));
        const QImage drawn = table->grab().toImage();
        const QColor background = drawn.pixelColor(place.topLeft() + QPoint(0, 1));
        int ink = 0;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                ink += drawn.pixelColor(x, y) != background;
        QVERIFY2(ink > 5, qPrintable(QString::number(ink)));
        // The plots name their axes' units.
        auto* coordinates = w->findChild<TimePlot*>(QStringLiteral("CoordinatesPlot"));
        auto* speeds = w->findChild<TimePlot*>(QStringLiteral("SpeedsPlot"));
        QVERIFY(coordinates && speeds);
        QCOMPARE(coordinates->valueUnit(), QStringLiteral("м"));
        QCOMPARE(speeds->valueUnit(), QStringLiteral("м/с"));
        QCOMPARE(speeds->timeUnit(), QStringLiteral("с"));
        QVERIFY(speeds->accessibleDescription().endsWith(QStringLiteral("м/с, с")));
    }

    // The frame, the scale and the names come back at the next start, as the
    // other view choices do; a value that is not one of them is passed over.
    void viewChoicesComeBack_data() {
        QTest::addColumn<bool>("cart");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("names");
        QTest::newRow("cart, x4, no names") << true << 4.0 << false;
        QTest::newRow("fixed, x0.25, names") << false << 0.25 << true;
        QTest::newRow("cart, x8, names") << true << 8.0 << true;
    }
    void viewChoicesComeBack() {
        QFETCH(bool, cart);
        QFETCH(double, scale);
        QFETCH(bool, names);
        const QString file = dir.filePath(QStringLiteral("remembered.conf"));
        QFile::remove(file);
        const auto start = [&] {
            startWindow({.tools = true, .keepReports = true});
            tools->useSettings(std::make_unique<QSettings>(file, QSettings::IniFormat));
            showWindow();
        };
        start();
        // Remembered when the user has asked for the view to be remembered.
        QAction* remember = form->findChild<QAction*>(QStringLiteral("RememberView"));
        QVERIFY(remember && !remember->isChecked());
        remember->trigger();
        tools->applyPreset(ViewPreset::Isometric);
        if (cart) tools->viewFrameAction(ViewFrame::Cart)->trigger();
        tools->vectorScaleAction(scale)->trigger();
        if (!names) tools->vectorNamesAction()->trigger();
        QVERIFY(form->close());
        start();
        QCOMPARE(form->viewFrame(), cart ? ViewFrame::Cart : ViewFrame::Fixed);
        QCOMPARE(tools->viewFrameAction(ViewFrame::Cart)->isChecked(), cart);
        QCOMPARE(tools->vectorScale(), scale);
        QVERIFY(tools->vectorScaleAction(scale)->isChecked());
        QCOMPARE(tools->vectorNames(), names);
        QCOMPARE(tools->vectorNamesAction()->isChecked(), names);
        QCOMPARE(form->state().camera.azimuth, 0.25);
        QVERIFY(form->close());
        form.reset();
        {
            QSettings damaged(file, QSettings::IniFormat);
            damaged.setValue(QStringLiteral("camera/cartFrame"), QStringLiteral("yes"));
            damaged.setValue(QStringLiteral("tools/vectorScale"), QStringLiteral("3"));
        }
        start();
        QCOMPARE(form->viewFrame(), ViewFrame::Fixed);
        QCOMPARE(tools->vectorScale(), 1.0);
        QVERIFY(tools->vectorScaleAction(1)->isChecked());
        QVERIFY(reports.isEmpty());
    }

    // The menu reaches the frame by the keyboard: Alt+В, then И, then Т.
    void frameByTheKeyboard() {
        paused();
        form->activateWindow();
        QTRY_VERIFY(form->isActiveWindow());
        QTest::sendKeyEvent(QTest::Click, form->windowHandle(), Qt::Key(0x0412),
                            QStringLiteral("в"), Qt::AltModifier);
        QMenu* view = nullptr;
        for (QAction* a : form->menuBar()->actions())
            if (a->text() == QStringLiteral("&Вид")) view = a->menu();
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible());
        QTest::sendKeyEvent(QTest::Click, view->windowHandle(), Qt::Key(0x0418),
                            QStringLiteral("и"), Qt::NoModifier);
        QMenu* from = nullptr;
        for (QAction* a : view->actions())
            if (a->text() == QStringLiteral("Смотреть &из")) from = a->menu();
        QVERIFY(from);
        QTRY_VERIFY(from->isVisible());
        QTest::sendKeyEvent(QTest::Click, from->windowHandle(), Qt::Key(0x0422),
                            QStringLiteral("т"), Qt::NoModifier);
        QTRY_COMPARE(form->viewFrame(), ViewFrame::Cart);
        QVERIFY(tools->viewFrameAction(ViewFrame::Cart)->isChecked());
        QVERIFY(!tools->viewFrameAction(ViewFrame::Fixed)->isChecked());
        // The view's angles stay as they were.
        QCOMPARE(form->state().camera.azimuth, 0.5);
        QCOMPARE(form->state().camera.elevation, 0.0);
    }
};

QTEST_MAIN(TestViewFrames)
#include "test_view_frames.moc"
