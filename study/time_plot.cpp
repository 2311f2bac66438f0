/*
 * Draws curves over time with a title, legend, grid and labelled axes, using plain QPainter calls.
 * setData fixes the axis ranges and widens the value range to round steps; painting then derives
 * ticks, margins and the mapping to pixels from those ranges. It must leave both ranges with a
 * positive span, because the mapping divides by them.
 */
#include "study/time_plot.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace cm {

TimePlot::TimePlot(const QString& title, std::function<std::string()> separator, QWidget* parent)
    : QWidget(parent), title_(title), separator_(std::move(separator)) {
    // Promises Qt that painting covers every pixel, so the background is not erased first;
    // paintEvent keeps the promise by filling the whole rectangle before anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Painted, so a screen reader has only this to go by.
    setAccessibleName(title_);
}

void TimePlot::setUnits(const QString& value, const QString& time) {
    valueUnit_ = value;
    timeUnit_ = time;
    update();
}

QSize TimePlot::sizeHint() const {
    return {400, 260};
}

QSize TimePlot::minimumSizeHint() const {
    return {320, 220};
}

QVector<double> TimePlot::Ticks(double lo, double hi, int count) {
    QVector<double> out;
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo || count < 1) return out;
    const double span = hi - lo;
    if (!std::isfinite(span)) return out; // no round steps across the whole range
    // A range of a single value gets one tick; going on would take the logarithm of zero.
    if (!(span > 0)) {
        out << lo;
        return out;
    }
    // Picks the first of 1, 2, 5 or 10 times a power of ten that is not below the raw step. For 0
    // to 7 with count 5, raw is 1.4 and power 1, so the step is 2 and the ticks are 0, 2, 4, 6.
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= raw) break;
    }
    if (!(step > 0) || !std::isfinite(step)) return out;
    // The small tolerance keeps a tick that lies on the end of the range when rounding puts it
    // just outside.
    const double first = std::ceil(lo / step - 1e-9);
    // Each tick is k times the step, so errors do not add up along the axis. The size limit also
    // ends the loop where k is so large that ++k no longer changes it. Near zero a plain 0.0 is
    // stored, since ceil can give a negative zero that would print as "-0".
    for (double k = first; k * step <= hi + step * 1e-9 && out.size() <= count + 2; ++k)
        out << (std::abs(k) < 0.5 ? 0.0 : k * step);
    return out;
}

void TimePlot::setData(QVector<Series> series, double t0, double t1, double v0, double v1) {
    series_ = std::move(series);
    t0_ = t0, t1_ = t1;
    // Written as a negated comparison so that NaN also gets the substitute range.
    if (!(t1_ > t0_)) t1_ = t0_ + 1;
    if (!std::isfinite(v0) || !std::isfinite(v1) || v1 < v0) v0 = 0, v1 = 1;
    if (v1 - v0 < 1e-9) v0 -= 0.5, v1 += 0.5;
    // Round ends, so the axis moves only when the data leaves them.
    const QVector<double> t = Ticks(v0, v1, 5);
    // Data from 0.3 to 7.1 gives a step of 2 and an axis from 0 to 8.
    const double step = t.size() > 1 ? t[1] - t[0] : 1;
    v0_ = std::floor(v0 / step + 1e-9) * step;
    v1_ = std::ceil(v1 / step - 1e-9) * step;
    if (!(v1_ > v0_)) v1_ = v0_ + step;
    // A span beyond double would map every value to NaN.
    const double half = std::numeric_limits<double>::max() / 2;
    if (!std::isfinite(v1_ - v0_)) v0_ = std::max(v0_, -half), v1_ = std::min(v1_, half);
    update();
}

QString TimePlot::TickText(double v, double step, const std::string& separator) {
    // Just enough decimals for the step, at most six: 0.05 needs 2 and 0.1 needs 1. The tolerance
    // stops a rounding error from turning that 1 into 2.
    const int decimals = !(step < 1) ? 0 : std::min(6, int(std::ceil(-std::log10(step) - 1e-9)));
    QString s = QString::number(v, 'f', decimals);
    if (separator != ".") s.replace(QLatin1Char('.'), QString::fromStdString(separator));
    return s;
}

void TimePlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height();

    // Title, then the legend on one line under it.
    p.setPen(palette().text().color());
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QRect(0, 4, width(), line), Qt::AlignHCenter, title_);
    p.setFont(font());
    int legendWidth = 0;
    // 14 covers the swatch and its gap, 12 the space to the next name. The drawing loop advances
    // by the same sum, which is what centres the legend.
    for (const Series& s : series_)
        legendWidth += 14 + fm.horizontalAdvance(s.name) + 12;
    const int legendY = 8 + line;
    // The value axis's unit stands on the legend's line, over the tick labels.
    const int unitWidth = valueUnit_.isEmpty() ? 0 : fm.horizontalAdvance(valueUnit_) + 12;
    if (unitWidth > 0) p.drawText(4, legendY + fm.ascent(), valueUnit_);
    int x = std::max(4 + unitWidth, (width() - legendWidth) / 2);
    for (const Series& s : series_) {
        p.fillRect(x, legendY + line / 2 - 4, 10, 8, s.colour);
        p.drawText(x + 14, legendY + fm.ascent(), s.name);
        x += 14 + fm.horizontalAdvance(s.name) + 12;
    }

    const QVector<double> vTicks = Ticks(v0_, v1_, 5);
    const QVector<double> tTicks = Ticks(t0_, t1_, 6);
    const double vStep = vTicks.size() > 1 ? vTicks[1] - vTicks[0] : 1;
    const double tStep = tTicks.size() > 1 ? tTicks[1] - tTicks[0] : 1;
    int labelWidth = 0;
    for (double v : vTicks)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(number(v, vStep)));
    const QRect area(labelWidth + 12, legendY + line + 8, 0, 0);
    const int right = width() - 16;
    const int bottom = height() - 2 * line - 10;
    // In a very small widget only the title, unit and legend are drawn.
    if (right - area.left() < 20 || bottom - area.top() < 20) return;
    const QRect plot(QPoint(area.left(), area.top()), QPoint(right, bottom));
    auto px = [&](double t) { return plot.left() + (t - t0_) / (t1_ - t0_) * plot.width(); };
    // Pixel rows grow downwards, so values are measured up from the bottom edge.
    auto py = [&](double v) { return plot.bottom() - (v - v0_) / (v1_ - v0_) * plot.height(); };

    const QColor grid = palette().mid().color().lighter(130);
    for (double v : vTicks) {
        const int y = int(std::lround(py(v)));
        p.setPen(grid);
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(palette().text().color());
        p.drawText(QRect(0, y - line / 2, labelWidth + 6, line), Qt::AlignRight | Qt::AlignVCenter,
                   number(v, vStep));
    }
    for (double t : tTicks) {
        const int xx = int(std::lround(px(t)));
        p.setPen(grid);
        p.drawLine(xx, plot.top(), xx, plot.bottom());
        p.setPen(palette().text().color());
        p.drawText(QRect(xx - 40, plot.bottom() + 4, 80, line), Qt::AlignHCenter, number(t, tStep));
    }
    p.setPen(palette().text().color());
    p.drawRect(plot);
    p.setFont(bold);
    p.drawText(QRect(plot.left(), plot.bottom() + 4 + line, plot.width(), line), Qt::AlignHCenter,
               timeUnit_.isEmpty() ? QStringLiteral("t") : QStringLiteral("t, ") + timeUnit_);

    // Curves stay inside the frame; the extra pixel leaves room for the shifted copies drawn
    // below.
    p.setClipRect(plot.adjusted(0, 0, 1, 1));
    for (const Series& s : series_) {
        // Runs of finite points, each one polyline.
        QVector<QPolygonF> runs(1);
        for (const QPointF& pt : s.points) {
            const double x = px(pt.x()), y = py(pt.y());
            if (!std::isfinite(x) || !std::isfinite(y)) {
                // A gap starts a new run only if the current one has points, so successive
                // non-finite values do not pile up empty runs.
                if (!runs.back().isEmpty()) runs.push_back({});
                continue;
            }
            // Far outside the plot Qt's rasteriser would be slow to clip.
            runs.back() << QPointF(x, std::clamp(y, -1e5, 1e5));
        }
        // A two-pixel line as three one-pixel ones: Qt draws thin aliased lines
        // directly, while a wide pen goes through its stroker and costs many
        // times as much.
        p.setPen(QPen(s.colour, 0));
        // Runs of a single point are skipped, so an isolated sample between two gaps leaves no
        // mark.
        for (const QPointF shift : {QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)})
            for (const QPolygonF& run : runs)
                if (run.size() > 1) p.drawPolyline(run.translated(shift));
    }
}

} // namespace cm
