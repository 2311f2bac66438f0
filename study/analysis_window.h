#pragma once
// "Анализ движения": the point's coordinates and speeds over simulated time,
// and the current value of every vector of the composite motion.

#include "model/readouts.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QTimer;

namespace cm {

class KinematicsRecorder;
class ReadoutTable;
class TickerLabel;
class TimePlot;

class AnalysisWindow : public QWidget {
    Q_OBJECT
  public:
    AnalysisWindow(const KinematicsRecorder& recorder, std::function<std::string()> separator,
                   QWidget* parent = nullptr);

    // Reads the recorder again; called on a slow timer while shown.
    void refresh();
    // Readouts and plots at once, for a moment the user has just chosen.
    void refreshNow();
    // The moment and every readout as tab-separated text, as shown.
    QString readoutsText() const;
    // Puts readoutsText() on the clipboard.
    void copyReadouts();
    // The readout text of one row, as shown (for tests); "row/ед. изм." is
    // the row's unit.
    QString readout(const QString& row) const;
    int plottedPoints() const;
    // Whether the point moves along the disk: the note under the readouts
    // says why the Coriolis acceleration vanishes or what it is.
    void setMovingPoint(bool on);

  signals:
    void exportRequested();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    const KinematicsRecorder& recorder_;
    std::function<std::string()> separator_;
    QTimer* timer_;
    TimePlot* coordinates_;
    TimePlot* speeds_;
    ReadoutTable* table_;
    TickerLabel* moment_;
    QLabel* coriolis_;
    unsigned long shownRevision_ = 0;
    unsigned refreshes_ = 0;
    PlotMemory plots_;
};

} // namespace cm
