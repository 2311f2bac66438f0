/*
 * Shows the recorder's numbers in a window of its own: a table of vectors with their components
 * and lengths, and two charts of coordinates and speeds over time. The constructor builds the
 * widgets once; after that refresh, driven by a timer that runs while the window is visible,
 * rewrites the label texts and the points of the series. The recorder's revision decides whether
 * there is work to do, so a standing picture costs one comparison per tick.
 */
#include "app/analysis_window.h"

#include "app/kinematics_recorder.h"
#include "model/label_format.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace cm {

namespace {
// Plots are thinned to about this many points, so their cost does not grow
// with the run.
constexpr std::size_t kPlotPoints = 400;
// Redrawing a chart costs far more than a frame of the scene: the readouts
// follow the run five times a second, the plots once a second.
constexpr int kRefreshMs = 200;
// Counted in refreshes that found new data, not in timer ticks: 5 x 200 ms makes one plot a second
// while samples keep arriving.
constexpr int kRefreshesPerPlot = 5;

// Ties a caption to the sample field it shows, so one loop in the constructor and one in refresh
// serve all the vectors. The caption is also the first half of a readout's key.
struct Row {
    const char* name;
    Vec3d KinematicsSample::*vector;
};
// Captions must differ from one another: two equal ones would share readout keys, and only one of
// the two labels would be updated.
const Row kRows[] = {
    {"Положение точки", &KinematicsSample::position},
    {"Относительная скорость", &KinematicsSample::relativeVelocity},
    {"Переносная скорость", &KinematicsSample::transportVelocity},
    {"Абсолютная скорость", &KinematicsSample::absoluteVelocity},
    {"Относительное касательное ускорение", &KinematicsSample::relativeTangentialAcceleration},
    {"Относительное нормальное ускорение", &KinematicsSample::relativeNormalAcceleration},
    {"Переносное ускорение", &KinematicsSample::transportAcceleration},
    {"Кориолисово ускорение", &KinematicsSample::coriolisAcceleration},
    {"Абсолютное ускорение", &KinematicsSample::absoluteAcceleration},
};

// The chart takes ownership of the series and axes, so the raw pointers the window keeps are valid
// as long as the chart is.
QChart* MakeChart(const QString& title,
                  std::initializer_list<std::pair<QLineSeries*, QString>> series, QValueAxis* ax,
                  QValueAxis* ay) {
    auto* chart = new QChart;
    chart->setTitle(title);
    for (auto& [s, name] : series) {
        s->setName(name);
        chart->addSeries(s);
    }
    ax->setTitleText(QStringLiteral("t"));
    chart->addAxis(ax, Qt::AlignBottom);
    chart->addAxis(ay, Qt::AlignLeft);
    // A second pass, because a series can be attached to an axis only when both already belong to
    // the chart.
    for (auto& [s, name] : series) {
        s->attachAxis(ax);
        s->attachAxis(ay);
    }
    chart->setAnimationOptions(QChart::NoAnimation);
    // Axis numbers with the user's decimal separator, like the readouts.
    chart->setLocale(QLocale::system());
    chart->setLocalizeNumbers(true);
    return chart;
}

void SetRange(QValueAxis* axis, double lo, double hi, bool pad = true) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) return;
    if (hi - lo < 1e-9) {
        lo -= 0.5;
        hi += 0.5;
    }
    const double margin = pad ? (hi - lo) * 0.05 : 0;
    axis->setRange(lo - margin, hi + margin);
}
} // namespace

AnalysisWindow::AnalysisWindow(const KinematicsRecorder& recorder,
                               std::function<std::string()> separator, QWidget* parent)
    : QWidget(parent, Qt::Window), recorder_(recorder), separator_(std::move(separator)),
      timer_(new QTimer(this)), x_(new QLineSeries), y_(new QLineSeries), z_(new QLineSeries),
      speed_(new QLineSeries), relSpeed_(new QLineSeries), trSpeed_(new QLineSeries) {
    setWindowTitle(QStringLiteral("Анализ движения"));
    setObjectName(QStringLiteral("AnalysisWindow"));
    for (auto& a : axes_)
        a = new QValueAxis;

    // In each pair of axes the first carries time and the second the value; refresh sets the
    // ranges by the same indices.
    auto* coords = new QChartView(
        MakeChart(QStringLiteral("Координаты точки"),
                  {{x_, QStringLiteral("x")}, {y_, QStringLiteral("y")}, {z_, QStringLiteral("z")}},
                  axes_[0], axes_[1]));
    auto* speeds = new QChartView(MakeChart(QStringLiteral("Скорость точки"),
                                            {{speed_, QStringLiteral("|v| абсолютная")},
                                             {relSpeed_, QStringLiteral("|vr| относительная")},
                                             {trSpeed_, QStringLiteral("|ve| переносная")}},
                                            axes_[2], axes_[3]));
    for (QChartView* v : {coords, speeds}) {
        v->setMinimumSize(360, 260);
        v->setRenderHint(QPainter::Antialiasing, false);
    }

    auto* grid = new QGridLayout;
    const QStringList heads = {QString(), QStringLiteral("x"), QStringLiteral("y"),
                               QStringLiteral("z"), QStringLiteral("модуль")};
    for (int c = 0; c < heads.size(); ++c) {
        auto* head = new QLabel(heads[c]);
        head->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(head, 0, c);
    }
    int r = 1;
    for (const Row& row : kRows) {
        const QString name = QString::fromUtf8(row.name);
        grid->addWidget(new QLabel(name), r, 0);
        for (int c = 1; c <= 4; ++c) {
            auto* l = new QLabel;
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
            grid->addWidget(l, r, c);
            // The key is caption, slash, column head, as in "Положение точки/x". refresh builds
            // the same string from its own list of heads, so a head changed here must change there
            // too.
            readouts_.insert(name + QLatin1Char('/') + heads[c], l);
        }
        ++r;
    }
    auto* coriolis = new QLabel(QStringLiteral(
        "Кориолисово ускорение равно нулю: переносное движение тележки поступательное, "
        "его угловая скорость равна нулю."));
    coriolis->setWordWrap(true);
    coriolis->setObjectName(QStringLiteral("CoriolisNote"));
    // r is now one past the last vector row; the note takes that row across all five columns.
    grid->addWidget(coriolis, r, 0, 1, 5);

    auto* exportButton = new QPushButton(QStringLiteral("Экспорт в CSV…"));
    connect(exportButton, &QPushButton::clicked, this, &AnalysisWindow::exportRequested);

    auto* charts = new QHBoxLayout;
    charts->addWidget(coords);
    charts->addWidget(speeds);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton);
    auto* top = new QVBoxLayout(this);
    top->addLayout(charts, 1);
    top->addLayout(grid);
    top->addLayout(buttons);

    timer_->setInterval(kRefreshMs);
    // Only set up here; showEvent starts the timer.
    connect(timer_, &QTimer::timeout, this, &AnalysisWindow::refresh);
}

// Refreshes before the first tick, so a reopened window does not go on showing what it held when
// it was hidden.
void AnalysisWindow::showEvent(QShowEvent* event) {
    refresh();
    timer_->start();
    QWidget::showEvent(event);
}

void AnalysisWindow::hideEvent(QHideEvent* event) {
    timer_->stop();
    QWidget::hideEvent(event);
}

// Takes the full key, caption and column head joined by a slash, not just a row's caption. An
// unknown key gives an empty string.
QString AnalysisWindow::readout(const QString& row) const {
    const QLabel* l = readouts_.value(row);
    return l ? l->text() : QString();
}

// One series speaks for all six, since refresh adds a point to each of them in every step.
int AnalysisWindow::plottedPoints() const {
    return int(x_->count());
}

void AnalysisWindow::refresh() {
    if (recorder_.revision() == shownRevision_) return;
    shownRevision_ = recorder_.revision();
    const std::string sep = separator_();
    // After a clear there is no latest sample, and the labels keep their last texts until one is
    // recorded.
    if (recorder_.hasLatest()) {
        const KinematicsSample& k = recorder_.latest();
        for (const Row& row : kRows) {
            const QString name = QString::fromUtf8(row.name);
            const Vec3d v = k.*(row.vector);
            const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            const double parts[4] = {v.x, v.y, v.z, len};
            const char* heads[4] = {"x", "y", "z", "модуль"};
            for (int c = 0; c < 4; ++c) {
                QLabel* l = readouts_.value(name + QLatin1Char('/') + QString::fromUtf8(heads[c]));
                if (l) l->setText(QString::fromStdString(FormatLabelNumber(parts[c], sep)));
            }
        }
    }
    // Reached only when the revision has changed, so the counter stands still while nothing is
    // recorded.
    if (refreshes_++ % kRefreshesPerPlot != 0) return;
    const std::size_t n = recorder_.historySize();
    // Whole division, so the number of points varies: 799 samples give step 1 and 799 points, 1000
    // give step 2 and 500, 16384 give step 40 and 410. The newest sample is plotted only if a step
    // lands on it.
    const std::size_t step = std::max<std::size_t>(1, n / kPlotPoints);
    QList<QPointF> px, py, pz, ps, pr, pt;
    double t0 = 0, t1 = 1, c0 = 0, c1 = 0, s1 = 0;
    bool first = true;
    for (std::size_t i = 0; i < n; i += step) {
        const KinematicsSample k = recorder_.historyAt(i);
        px << QPointF(k.t, k.position.x);
        py << QPointF(k.t, k.position.y);
        pz << QPointF(k.t, k.position.z);
        ps << QPointF(k.t, k.absoluteSpeed);
        pr << QPointF(k.t, k.relativeSpeed);
        pt << QPointF(k.t, k.transportSpeed);
        auto finite = [](double v) { return std::isfinite(v); };
        // The first sample replaces the default bounds; otherwise a history that begins at t = 30
        // would still be plotted from 0. With an empty history the defaults stand and time runs
        // 0..1.
        if (first) t0 = t1 = k.t, c0 = c1 = k.position.x, first = false;
        t0 = std::min(t0, k.t);
        t1 = std::max(t1, k.t);
        for (double v : {k.position.x, k.position.y, k.position.z})
            if (finite(v)) c0 = std::min(c0, v), c1 = std::max(c1, v);
        // A NaN or infinite speed is passed over, so s1 stays finite and SetRange accepts it.
        for (double v : {k.absoluteSpeed, k.relativeSpeed, k.transportSpeed})
            if (finite(v)) s1 = std::max(s1, v);
    }
    // Whole lists are swapped in, so the points of a cleared run vanish with the next plot.
    x_->replace(px);
    y_->replace(py);
    z_->replace(pz);
    speed_->replace(ps);
    relSpeed_->replace(pr);
    trSpeed_->replace(pt);
    SetRange(axes_[0], t0, t1, false);
    SetRange(axes_[1], c0, c1);
    SetRange(axes_[2], t0, t1, false);
    // The lower end is padded as well: a top speed of 4 gives -0.2..4.2.
    SetRange(axes_[3], 0, s1);
}

} // namespace cm
