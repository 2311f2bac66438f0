// The analysis window's plots: round ticks, their labels, and lines that break
// where a value is not a number.

#include <QtTest>

#include <cmath>
#include <limits>

#include "study/time_plot.h"

using cm::TimePlot;

namespace {

// Matched exactly, so a pixel blended with the background at a line's edge does not count as ink.
const QColor kInk(200, 0, 150);

// Columns of the grabbed plot that hold the series' colour anywhere.
QVector<bool> InkedColumns(const QImage& img) {
    // One flag per image column, so an index into the result is an x in the picture.
    QVector<bool> inked(img.width(), false);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == kInk) inked[x] = true;
    return inked;
}

} // namespace

// Qt Test runs the private slots and calls a slot once for each row of the slot named like it with
// _data added. The tick tests check the static functions alone; the others grab a plot that is
// never shown and look for the series' colour in the picture.
class TestTimePlot : public QObject {
    Q_OBJECT
  private slots:
    // The count is a wish, not a limit: 0 to 0.05 with a count of 5 gives six ticks, both ends
    // included.
    void ticks_data() {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<int>("count");
        QTest::addColumn<QVector<double>>("expected");
        // 7.2 / 6 is 1.2, and the step taken is 2. The last tick is 6, since 8 would lie beyond
        // the range.
        QTest::newRow("steps of 2") << 0.0 << 7.2 << 6 << QVector<double>{0, 2, 4, 6};
        QTest::newRow("through zero") << -1.0 << 3.0 << 5 << QVector<double>{-1, 0, 1, 2, 3};
        QTest::newRow("steps of 5") << 0.0 << 22.0 << 6 << QVector<double>{0, 5, 10, 15, 20};
        QTest::newRow("small values")
            << 0.0 << 0.05 << 5 << QVector<double>{0, 0.01, 0.02, 0.03, 0.04, 0.05};
        // Ticks are multiples of the step, not offsets from the low end: with a step of 0.2 the
        // first one inside -0.9 is -0.8.
        QTest::newRow("negative only")
            << -0.9 << -0.1 << 4 << QVector<double>{-0.8, -0.6, -0.4, -0.2};
        QTest::newRow("one value") << 2.5 << 2.5 << 5 << QVector<double>{2.5};
        QTest::newRow("reversed") << 3.0 << 1.0 << 5 << QVector<double>{};
        QTest::newRow("not a number") << std::nan("") << 1.0 << 5 << QVector<double>{};
        QTest::newRow("infinite") << 0.0 << std::numeric_limits<double>::infinity() << 5
                                  << QVector<double>{};
        // Both ends are finite, but their difference, 2e308, overflows to infinity.
        QTest::newRow("span beyond double") << -1e308 << 1e308 << 5 << QVector<double>{};
    }
    void ticks() {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(int, count);
        QFETCH(QVector<double>, expected);
        const QVector<double> got = TimePlot::Ticks(lo, hi, count);
        // A failed comparison returns from the test here, so the loop below cannot index past the
        // end of the expected list.
        QCOMPARE(got.size(), expected.size());
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(std::abs(got[i] - expected[i]) < 1e-12,
                     qPrintable(
                         QString("tick %1: %2, expected %3").arg(i).arg(got[i]).arg(expected[i])));
    }

    // The step sets the number of decimals, not the value: 4 with a step of 2 has none, 0.03 with
    // a step of 0.01 has two.
    void tickText_data() {
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole steps") << 4.0 << 2.0 << ","
                                     << "4";
        QTest::newRow("tenths, comma") << -0.5 << 0.1 << ","
                                       << "-0,5";
        QTest::newRow("tenths, point") << 0.5 << 0.1 << "."
                                       << "0.5";
        QTest::newRow("hundredths") << 0.03 << 0.01 << ","
                                    << "0,03";
        QTest::newRow("steps of 0.2") << 0.4 << 0.2 << ","
                                      << "0,4";
    }
    void tickText() {
        QFETCH(double, v);
        QFETCH(double, step);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        QCOMPARE(TimePlot::TickText(v, step, separator.toStdString()), expected);
    }

    // The value axis ends on round ticks around the data.
    void valueAxisEndsOnTicks() {
        TimePlot plot(QStringLiteral("p"), [] { return std::string(","); });
        plot.resize(400, 260);
        // After the series come the range along x, 0 to 1, and the range of values, 0.13 to 0.87,
        // which is exactly that of the data.
        plot.setData({{QStringLiteral("x"), kInk, {{0, 0.13}, {1, 0.87}}}}, 0, 1, 0.13, 0.87);
        const QImage img = plot.grab().toImage();
        QVERIFY(!InkedColumns(img).isEmpty());
        // Nothing to read back from the axis but the picture: the line from
        // 0.13 to 0.87 must not touch the plot's top or bottom row.
        int top = img.height(), bottom = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == kInk)
                    top = std::min(top, y), bottom = std::max(bottom, y);
        QVERIFY(bottom > top);
        // For a picture 260 rows high the ink must span fewer than 210 rows.
        QVERIFY2(bottom - top < img.height() / 2 + 80,
                 qPrintable(QString("%1..%2").arg(top).arg(bottom)));
    }

    // A NaN in the data leaves a gap; values far beyond the axis still draw.
    void linesBreakAtNonFiniteValues() {
        TimePlot plot(QStringLiteral("p"), [] { return std::string("."); });
        plot.resize(400, 260);
        QVector<QPointF> points;
        // Points 40 to 60 are NaN, so the line has two pieces, 0 to 39 and 61 to 100.
        for (int i = 0; i <= 100; ++i)
            points << QPointF(i, (i >= 40 && i <= 60) ? std::nan("") : 0.5);
        plot.setData({{QStringLiteral("x"), kInk, points}}, 0, 100, 0, 1);
        const QVector<bool> inked = InkedColumns(plot.grab().toImage());
        int firstInk = -1, lastInk = -1;
        for (int x = 0; x < inked.size(); ++x)
            if (inked[x]) lastInk = x, firstInk = firstInk < 0 ? x : firstInk;
        QVERIFY(firstInk >= 0);
        // The ink runs from x = 0 to x = 100, so its middle column stands for about 50, inside the
        // gap. The columns a fifth in from each end stand for about 20 and 80, where the line must
        // be drawn.
        const int mid = (firstInk + lastInk) / 2;
        QVERIFY2(!inked[mid], "the line goes on through the NaNs");
        QVERIFY(inked[firstInk + (lastInk - firstInk) / 5]);
        QVERIFY(inked[lastInk - (lastInk - firstInk) / 5]);

        // 1e300 is finite, so it is no gap, yet on an axis of 0 to 1 it lies far beyond any pixel
        // coordinate an int can hold.
        plot.setData({{QStringLiteral("x"), kInk, {{0, 0.5}, {50, 1e300}, {100, 0.5}}}}, 0, 100, 0,
                     1);
        QVERIFY(InkedColumns(plot.grab().toImage()).contains(true));

        // A value range as wide as doubles go.
        const double big = std::numeric_limits<double>::max();
        // The width of this range, twice the largest double, is itself infinite.
        plot.setData({{QStringLiteral("x"), kInk, {{0, -big}, {50, 0}, {100, big}}}}, 0, 100, -big,
                     big);
        QVERIFY(InkedColumns(plot.grab().toImage()).contains(true));
    }
};

// Supplies main() with the application object that widgets need before they can be made.
QTEST_MAIN(TestTimePlot)
#include "test_time_plot.moc"
