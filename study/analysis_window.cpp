/*
 * Shows what the recorder holds as two plots, a table of vectors and a line with the moment. A
 * timer that runs only while the window is visible calls refresh(), which compares the recorder's
 * revision with the last one shown, rewrites the readouts if it differs and redraws the plots on
 * every fifth such pass. Copying and readout() take their text back from the widgets, so they give
 * what is on screen, not newer data. The recorder is held by reference and must outlive the
 * window.
 */
#include "study/analysis_window.h"

#include "model/kinematics_recorder.h"
#include "model/readouts.h"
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
// Row numbers are the enumerators' values, so the vectors must stay numbered from 0 without gaps.
CheckedVector RowVector(int row) {
    return static_cast<CheckedVector>(row);
}

// The order is that of the checked components and of the cells from FormatReadouts; only the last
// name is translated.
const char* const kColumns[] = {"x", "y", "z", QT_TRANSLATE_NOOP("cm::AnalysisWindow", "модуль")};
constexpr int kColumnCount = 4;
// Catches a component added to the check without a column here; kColumns has to grow with it,
// since the loops below index it up to this count.
static_assert(kColumnCount == kCheckedComponentCount, "the columns are the checked components");

// Plot colours: blue, green and orange, told apart also by the legend.
const QColor kSeriesColours[3] = {QColor(32, 159, 223), QColor(153, 202, 83), QColor(246, 166, 37)};

// Names of rows and columns as shown; readout() takes them as written above.
QString Shown(const char* text) {
    // Translated at each call, because the constants above hold only source text. The context must
    // be the one their markers name.
    return QCoreApplication::translate("cm::AnalysisWindow", text);
}

} // namespace

// Builds the widgets first, then their accessible texts, and the layouts last. The timer is only
// set up here; showEvent() starts it.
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
    // The table is made with its final rows and columns; refresh() later changes only the cells'
    // text.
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
    // The moment label becomes the table's caption, which its accessibility interface passes on,
    // so a reader can tell which moment the values belong to.
    table_->setCaption(moment_);

    // The member must be set before the next call, which writes the note's text through it. The
    // label has no parent yet; the window's layout adopts it below.
    auto* coriolis = coriolis_ = new QLabel;
    setMovingPoint(false);
    coriolis->setWordWrap(true);
    coriolis->setObjectName(QStringLiteral("CoriolisNote"));

    auto* exportButton = new QPushButton(tr("Экспорт в CSV…"));
    connect(exportButton, &QPushButton::clicked, this, &AnalysisWindow::exportRequested);
    auto* copyButton = new QPushButton(tr("Копировать значения"));
    copyButton->setObjectName(QStringLiteral("CopyReadouts"));
    connect(copyButton, &QPushButton::clicked, this, &AnalysisWindow::copyReadouts);
    // The action has no button or menu: adding it to the window is what makes the standard copy
    // shortcut work there.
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
    // Installed on the window itself, so widgets added without a parent, such as the buttons and
    // the note, become its children and are deleted with it.
    auto* top = new QVBoxLayout(this);
    top->addLayout(plots, 1);
    top->addWidget(moment_);
    top->addWidget(table_);
    top->addWidget(coriolis);
    top->addLayout(buttons);

    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, &AnalysisWindow::refresh);
}

// Refreshes before the timer starts, so the window opens with current values instead of waiting
// 200 ms for the first tick.
void AnalysisWindow::showEvent(QShowEvent* event) {
    refresh();
    timer_->start();
    QWidget::showEvent(event);
}

// A hidden window reads nothing; what it missed is caught by the revision test when it is shown
// again.
void AnalysisWindow::hideEvent(QHideEvent* event) {
    timer_->stop();
    QWidget::hideEvent(event);
}

// Takes "row/column" in untranslated source names, so the lookup works in any interface language.
// Anything but exactly two parts, or an unknown name, gives an empty string.
QString AnalysisWindow::readout(const QString& row) const {
    const QStringList parts = row.split(QLatin1Char('/'));
    if (parts.size() != 2) return {};
    for (int r = 0; r < kRowCount; ++r) {
        if (parts[0] != QString::fromUtf8(VectorSourceName(RowVector(r)))) continue;
        // The units head is not among kColumns, so it is tested apart from them.
        if (parts[1] == QString::fromUtf8(kUnitsHead)) return table_->unit(r);
        for (int c = 0; c < kColumnCount; ++c)
            if (parts[1] == QString::fromUtf8(kColumns[c])) return table_->cell(r, c);
    }
    return {};
}

void AnalysisWindow::refreshNow() {
    // The next refresh draws the plots too.
    refreshes_ = 0;
    // If the recorder has not changed, refresh() returns at once and the zero stays, so the plots
    // are drawn with the next change.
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

// Reads the widgets, not the recorder, so the copied text matches the screen even when newer
// samples have arrived. Cells are stored row by row: with 4 columns, row 2 and column 1 go to
// index 9.
QString AnalysisWindow::readoutsText() const {
    ReadoutWords words;
    words.moment = moment_->text().toStdString();
    for (int c = 0; c < kColumnCount; ++c)
        words.columns[std::size_t(c)] = Shown(kColumns[c]).toStdString();
    words.unitsHead = Shown(kUnitsHead).toStdString();
    ReadoutCells cells;
    for (int r = 0; r < kRowCount; ++r) {
        words.rows[std::size_t(r)] = VectorName(RowVector(r)).toStdString();
        words.units[std::size_t(r)] = table_->unit(r).toStdString();
        for (int c = 0; c < kColumnCount; ++c)
            cells[std::size_t(r * kColumnCount + c)] = table_->cell(r, c).toStdString();
    }
    return QString::fromStdString(ReadoutsText(words, cells));
}

void AnalysisWindow::copyReadouts() {
    QApplication::clipboard()->setText(readoutsText());
}

// Counts the points of the first coordinate series; 0 until the plots have first been drawn.
int AnalysisWindow::plottedPoints() const {
    const auto& s = coordinates_->series();
    return s.isEmpty() ? 0 : int(s.front().points.size());
}

void AnalysisWindow::refresh() {
    // Most of the cost is avoided here while the run is paused. The shown revision starts at 0, so
    // a recorder still at 0 leaves the window as built.
    if (recorder_.revision() == shownRevision_) return;
    shownRevision_ = recorder_.revision();
    const std::string sep = separator_();
    // Without a latest sample the readouts keep their previous text, but the plots below may still
    // be redrawn.
    if (recorder_.hasLatest()) {
        const KinematicsSample& k = recorder_.latest();
        moment_->showText(tr("Значения в момент t = %1 с")
                              .arg(QString::fromStdString(FormatReadoutMoment(k, sep))));
        const ReadoutCells cells = FormatReadouts(k, sep);
        for (int r = 0; r < kRowCount; ++r)
            for (int c = 0; c < kColumnCount; ++c)
                table_->setCell(r, c,
                                QString::fromStdString(cells[std::size_t(r * kColumnCount + c)]));
    }
    // The counter is tested before it grows: passes 0, 5 and 10 draw the plots, the four between
    // them do not. Passes stopped by the revision test are not counted.
    if (refreshes_++ % kRefreshesPerPlot != 0) return;
    const PlotSeries s = plots_.plotted(recorder_);
    // Pairs values with the shared time axis by index, so a series must not be longer than s.t.
    const auto points = [&s](const std::vector<double>& v) {
        QVector<QPointF> out;
        out.reserve(qsizetype(v.size()));
        for (std::size_t i = 0; i < v.size(); ++i)
            out << QPointF(s.t[i], v[i]);
        return out;
    };
    coordinates_->setData({{QStringLiteral("x"), kSeriesColours[0], points(s.x)},
                           {QStringLiteral("y"), kSeriesColours[1], points(s.y)},
                           {QStringLiteral("z"), kSeriesColours[2], points(s.z)}},
                          s.t0, s.t1, s.coordinates0, s.coordinates1);
    // The scale starts at 0 because these are magnitudes, which cannot be negative; the
    // coordinates above need a lower bound of their own.
    speeds_->setData({{tr("|v| абсолютная"), kSeriesColours[0], points(s.speed)},
                      {tr("|vr| относительная"), kSeriesColours[1], points(s.relativeSpeed)},
                      {tr("|ve| переносная"), kSeriesColours[2], points(s.transportSpeed)}},
                     s.t0, s.t1, 0, s.speed1);
}

} // namespace cm
