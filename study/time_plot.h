#pragma once
// A plain plot of a few quantities over simulated time: a title, a legend,
// axes with round tick values and one polyline per quantity. It paints only
// when given new data, and lays nothing out again when it does.

#include <QColor>
#include <QPointF>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <string>

namespace cm {

class TimePlot : public QWidget {
    Q_OBJECT
  public:
    struct Series {
        QString name;
        QColor colour;
        QVector<QPointF> points; // (t, value); non-finite values break the line
    };

    TimePlot(const QString& title, std::function<std::string()> separator,
             QWidget* parent = nullptr);

    // Replaces what is shown. The time axis spans [t0, t1] exactly; the value
    // axis is widened to round ticks around [v0, v1].
    void setData(QVector<Series> series, double t0, double t1, double v0, double v1);
    const QVector<Series>& series() const { return series_; }
    // The units written at the value axis's head and after the time axis's t.
    void setUnits(const QString& value, const QString& time);
    const QString& valueUnit() const { return valueUnit_; }
    const QString& timeUnit() const { return timeUnit_; }

    // Round tick values covering [lo, hi] with about `count` steps of 1, 2 or
    // 5 times a power of ten. Empty when the range is not finite.
    static QVector<double> Ticks(double lo, double hi, int count);
    // A tick's label: as many decimals as the step needs, with `separator`.
    static QString TickText(double v, double step, const std::string& separator);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString number(double v, double step) const {
        return TickText(v, step, separator_ ? separator_() : std::string("."));
    }

    QString title_;
    QString valueUnit_, timeUnit_;
    std::function<std::string()> separator_;
    QVector<Series> series_;
    double t0_ = 0, t1_ = 1, v0_ = 0, v1_ = 1;
};

} // namespace cm
