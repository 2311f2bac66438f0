#include "study/analysis_window.h"

#include "model/kinematics_recorder.h"
#include "model/label_format.h"
#include "model/solution_check.h"
#include "study/readout_table.h"
#include "study/teaching_texts.h"
#include "study/time_plot.h"
#include "window/ticker_label.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace cm {

namespace {
// Plots are thinned to about this many points, so their cost does not grow
// with the run.
constexpr std::size_t kPlotPoints = 400;
// Nobody reads numbers faster than five times a second, and a plot that moves
// once a second is still live: the readouts follow the run at 5 Hz, the plots
// at 1 Hz.
constexpr int kRefreshMs = 200;
constexpr int kRefreshesPerPlot = 5;

// The units are the model's, named once for the readouts, the plots, the
// check of a solution and the answer key.
const char* const kUnitsHead = QT_TRANSLATE_NOOP("cm::AnalysisWindow", "ед. изм.");

// The rows are the vectors a solution is checked on, in the same order, so
// what a student is asked is always a value the window shows.
constexpr int kRowCount = kCheckedVectorCount;
CheckedVector RowVector(int row) {
    return static_cast<CheckedVector>(row);
}

const char* const kColumns[] = {"x", "y", "z", QT_TRANSLATE_NOOP("cm::AnalysisWindow", "модуль")};
constexpr int kColumnCount = 4;
static_assert(kColumnCount == kCheckedComponentCount, "the columns are the checked components");

// Plot colours: blue, green and orange, told apart also by the legend.
const QColor kSeriesColours[3] = {QColor(32, 159, 223), QColor(153, 202, 83), QColor(246, 166, 37)};

// Names of rows and columns as shown; readout() takes them as written above.
QString Shown(const char* text) {
    return QCoreApplication::translate("cm::AnalysisWindow", text);
}

} // namespace

AnalysisWindow::AnalysisWindow(const KinematicsRecorder& recorder,
                               std::function<std::string()> separator, QWidget* parent)
    : QWidget(parent, Qt::Window), recorder_(recorder), separator_(std::move(separator)),
      timer_(new QTimer(this)) {
    setWindowTitle(tr("Анализ движения"));
    setObjectName(QStringLiteral("AnalysisWindow"));

    coordinates_ = new TimePlot(tr("Координаты точки"), separator_, this);
    speeds_ = new TimePlot(tr("Скорость точки"), separator_, this);
    coordinates_->setObjectName(QStringLiteral("CoordinatesPlot"));
    speeds_->setObjectName(QStringLiteral("SpeedsPlot"));
    QStringList rowNames, columnNames;
    for (int r = 0; r < kRowCount; ++r)
        rowNames << VectorName(RowVector(r));
    for (const char* column : kColumns)
        columnNames << Shown(column);
    table_ = new ReadoutTable(rowNames, columnNames, this);
    table_->setObjectName(QStringLiteral("Readouts"));
    QStringList units;
    for (int r = 0; r < kRowCount; ++r)
        units << UnitText(UnitOf(RowVector(r)));
    table_->setUnits(Shown(kUnitsHead), units);
    const QString metre = UnitText(QuantityUnit::Metre);
    const QString speed = UnitText(QuantityUnit::MetrePerSecond);
    const QString second = UnitText(QuantityUnit::Second);
    coordinates_->setUnits(metre, second);
    speeds_->setUnits(speed, second);

    moment_ = new TickerLabel(this);
    moment_->setObjectName(QStringLiteral("Moment"));

    // What a screen reader announces: the plots and the table are painted, so
    // they carry their names and what they show.
    setAccessibleDescription(tr("Графики координат и скоростей точки по времени и значения "
                                "векторов сложного движения в показанный момент"));
    coordinates_->setAccessibleDescription(
        tr("Координаты x, y, z точки в зависимости от времени t")
            .append(QStringLiteral("; %1, %2").arg(metre, second)));
    speeds_->setAccessibleDescription(
        tr("Абсолютная, относительная и переносная скорости точки в зависимости от времени t")
            .append(QStringLiteral("; %1, %2").arg(speed, second)));
    table_->setAccessibleName(tr("Векторы сложного движения"));
    table_->setAccessibleDescription(
        tr("Проекции x, y, z и модуль каждого вектора сложного движения точки"));
    table_->setCaption(moment_);

    auto* coriolis = coriolis_ = new QLabel;
    setMovingPoint(false);
    coriolis->setWordWrap(true);
    coriolis->setObjectName(QStringLiteral("CoriolisNote"));

    auto* exportButton = new QPushButton(tr("Экспорт в CSV…"));
    connect(exportButton, &QPushButton::clicked, this, &AnalysisWindow::exportRequested);
    auto* copyButton = new QPushButton(tr("Копировать значения"));
    copyButton->setObjectName(QStringLiteral("CopyReadouts"));
    connect(copyButton, &QPushButton::clicked, this, &AnalysisWindow::copyReadouts);
    auto* copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, &AnalysisWindow::copyReadouts);
    addAction(copy);

    auto* plots = new QHBoxLayout;
    plots->addWidget(coordinates_);
    plots->addWidget(speeds_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copyButton);
    buttons->addWidget(exportButton);
    auto* top = new QVBoxLayout(this);
    top->addLayout(plots, 1);
    top->addWidget(moment_);
    top->addWidget(table_);
    top->addWidget(coriolis);
    top->addLayout(buttons);

    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, &AnalysisWindow::refresh);
}

void AnalysisWindow::showEvent(QShowEvent* event) {
    refresh();
    timer_->start();
    QWidget::showEvent(event);
}

void AnalysisWindow::hideEvent(QHideEvent* event) {
    timer_->stop();
    QWidget::hideEvent(event);
}

QString AnalysisWindow::readout(const QString& row) const {
    const QStringList parts = row.split(QLatin1Char('/'));
    if (parts.size() != 2) return {};
    for (int r = 0; r < kRowCount; ++r) {
        if (parts[0] != QString::fromUtf8(VectorSourceName(RowVector(r)))) continue;
        if (parts[1] == QString::fromUtf8(kUnitsHead)) return table_->unit(r);
        for (int c = 0; c < kColumnCount; ++c)
            if (parts[1] == QString::fromUtf8(kColumns[c])) return table_->cell(r, c);
    }
    return {};
}

void AnalysisWindow::refreshNow() {
    // The next refresh draws the plots too.
    refreshes_ = 0;
    refresh();
}

void AnalysisWindow::setMovingPoint(bool on) {
    coriolis_->setText(
        on ? tr("Точка движется по диску: переносное движение — движение тележки и вращение "
                "диска, относительное — движение точки по диску; кориолисово ускорение "
                "2ω×vr.")
           : tr("Кориолисово ускорение равно нулю: переносное движение тележки поступательное, "
                "его угловая скорость равна нулю."));
}

QString AnalysisWindow::readoutsText() const {
    QString text = moment_->text() + QLatin1Char('\n');
    for (int c = 0; c < kColumnCount; ++c)
        text += QLatin1Char('\t') + Shown(kColumns[c]);
    // The units in a column of their own: every value cell stays a number a
    // spreadsheet reads.
    text += QLatin1Char('\t') + Shown(kUnitsHead) + QLatin1Char('\n');
    for (int r = 0; r < kRowCount; ++r) {
        text += VectorName(RowVector(r));
        for (int c = 0; c < kColumnCount; ++c)
            text += QLatin1Char('\t') + table_->cell(r, c);
        text += QLatin1Char('\t') + table_->unit(r) + QLatin1Char('\n');
    }
    return text;
}

void AnalysisWindow::copyReadouts() {
    QApplication::clipboard()->setText(readoutsText());
}

int AnalysisWindow::plottedPoints() const {
    const auto& s = coordinates_->series();
    return s.isEmpty() ? 0 : int(s.front().points.size());
}

void AnalysisWindow::refresh() {
    if (recorder_.revision() == shownRevision_) return;
    shownRevision_ = recorder_.revision();
    const std::string sep = separator_();
    if (recorder_.hasLatest()) {
        const KinematicsSample& k = recorder_.latest();
        moment_->showText(tr("Значения в момент t = %1 с")
                              .arg(QString::fromStdString(FormatLabelNumber(k.t, sep))));
        for (int r = 0; r < kRowCount; ++r) {
            for (int c = 0; c < kColumnCount; ++c)
                table_->setCell(
                    r, c,
                    QString::fromStdString(FormatLabelNumber(
                        ValueOf(k, RowVector(r), static_cast<CheckedComponent>(c)), sep)));
        }
    }
    if (refreshes_++ % kRefreshesPerPlot != 0) return;
    const std::size_t n = recorder_.historySize();
    const std::size_t step = std::max<std::size_t>(1, n / kPlotPoints);
    QVector<QPointF> px, py, pz, ps, pr, pt;
    double t0 = 0, t1 = 1, c0 = 0, c1 = 0, s1 = 0;
    bool first = true;
    auto finite = [](double v) { return std::isfinite(v); };
    for (std::size_t i = 0; i < n; i += step) {
        const KinematicsSample k = recorder_.historyAt(i);
        px << QPointF(k.t, k.position.x);
        py << QPointF(k.t, k.position.y);
        pz << QPointF(k.t, k.position.z);
        ps << QPointF(k.t, k.absoluteSpeed);
        pr << QPointF(k.t, k.relativeSpeed);
        pt << QPointF(k.t, k.transportSpeed);
        if (first) t0 = t1 = k.t, c0 = c1 = k.position.x, first = false;
        t0 = std::min(t0, k.t);
        t1 = std::max(t1, k.t);
        for (double v : {k.position.x, k.position.y, k.position.z})
            if (finite(v)) c0 = std::min(c0, v), c1 = std::max(c1, v);
        for (double v : {k.absoluteSpeed, k.relativeSpeed, k.transportSpeed})
            if (finite(v)) s1 = std::max(s1, v);
    }
    if (!finite(c0) || !finite(c1)) c0 = 0, c1 = 1;
    coordinates_->setData({{QStringLiteral("x"), kSeriesColours[0], px},
                           {QStringLiteral("y"), kSeriesColours[1], py},
                           {QStringLiteral("z"), kSeriesColours[2], pz}},
                          t0, t1, c0, c1);
    speeds_->setData({{tr("|v| абсолютная"), kSeriesColours[0], ps},
                      {tr("|vr| относительная"), kSeriesColours[1], pr},
                      {tr("|ve| переносная"), kSeriesColours[2], pt}},
                     t0, t1, 0, s1);
}

} // namespace cm
