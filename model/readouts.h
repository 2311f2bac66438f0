#pragma once
// What the analysis shows of a run, for every face alike: the readouts of
// every vector of the composite motion at one moment (rows in the order a
// solution is checked on, columns x, y, z and the modulus), the copied text
// of them, the plotted points of the run's history, and the CSV rows of the
// run. The words around them (row names, heads, the moment's line) are each
// face's, in its language; the numbers and the layout of the text are here.

#include "model/csv_export.h"
#include "model/kinematics.h"
#include "model/solution_check.h"

#include <array>
#include <cstddef>
#include <functional>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cm {

class KinematicsRecorder;

inline constexpr int kReadoutRows = kCheckedVectorCount;
inline constexpr int kReadoutColumns = kCheckedComponentCount;

// Every cell's text, row by row, in the labels' format with `separator`.
using ReadoutCells = std::array<std::string, std::size_t(kReadoutRows) * kReadoutColumns>;
ReadoutCells FormatReadouts(const KinematicsSample& sample, std::string_view separator);
// The moment the readouts were taken at, as the moment's line writes it.
std::string FormatReadoutMoment(const KinematicsSample& sample, std::string_view separator);

// The words of the copied text, as the face shows them.
struct ReadoutWords {
    std::string moment; // the whole line: "Значения в момент t = 1,00 с"
    std::array<std::string, kReadoutColumns> columns;
    std::string unitsHead;
    std::array<std::string, kReadoutRows> rows;
    std::array<std::string, kReadoutRows> units;
};
// The moment's line, then a head line and a line a row, tab-separated, each
// ending in '\n'. The units stand in a column of their own after the values,
// so that every value cell stays a number a spreadsheet reads.
std::string ReadoutsText(const ReadoutWords& words, const ReadoutCells& cells);

// The run's history as the plots take it: thinned to about kPlotPoints
// points, so that their cost does not grow with the run, with the spans the
// axes cover (non-finite values left out of them).
inline constexpr std::size_t kPlotPoints = 400;
struct PlotSeries {
    std::vector<double> t, x, y, z, speed, relativeSpeed, transportSpeed;
    double t0 = 0, t1 = 1;               // the time axis
    double coordinates0 = 0, coordinates1 = 0; // x, y, z
    double speed1 = 0;                   // the speeds, from zero
};
PlotSeries PlottedHistory(const KinematicsRecorder& recorder);

// PlottedHistory for plots redrawn again and again from one run: the ticks
// plotted last time keep their values, so a refresh computes only the ticks it
// has not plotted before (each one is the whole kinematics of its moment). The
// series are bit for bit what PlottedHistory gives.
class PlotMemory {
  public:
    PlotSeries plotted(const KinematicsRecorder& recorder);
    // How many ticks the last call computed afresh.
    std::size_t computedLast() const { return computedLast_; }

  private:
    struct Point {
        double t, x, y, z, speed, relativeSpeed, transportSpeed;
    };
    std::uint64_t recorder_ = 0;
    std::unordered_map<std::uint64_t, Point> kept_;
    std::size_t computedLast_ = 0;
};

// The record of tick i as the CSV export writes it; `format.law` asks for
// the relative law's columns.
CsvRecord CsvRecordAt(const KinematicsRecorder& recorder, std::size_t i);
// The format to write a run in: the relative law's columns only for a run in
// which the point moved along the disk, so that an export of the fixed point
// stays as it was.
CsvFormat CsvFormatFor(const KinematicsRecorder& recorder, CsvFormat format);
// The run as CSV lines, handed to `write` as WriteCsv hands them.
bool WriteRunCsv(const KinematicsRecorder& recorder, CsvFormat format, std::size_t every,
                 const std::function<bool(std::string_view)>& write);

// The run's CSV taken piece by piece, so that a long run is never held whole
// as text: the pieces, joined, are what WriteRunCsv writes. Each holds at
// most `rowsAPiece` rows (the first the header too); the recorder must not
// change while they are taken.
class RunCsvPieces {
  public:
    RunCsvPieces(const KinematicsRecorder& recorder, CsvFormat format, std::size_t every,
                 std::size_t rowsAPiece);
    // The next piece; empty once all are taken.
    std::string next();

  private:
    const KinematicsRecorder& recorder_;
    CsvFormat format_;
    std::size_t every_;
    std::size_t rowsAPiece_;
    std::size_t next_ = 0; // the tick the next piece starts at
    bool headerDone_ = false;
};

// What an export of `rows` ticks taking every `every`-th tells the user: the
// file holds them all, a spreadsheet would not hold them all but the chosen
// step makes them fit, or a spreadsheet will drop the rows past its last.
enum class CsvRowsFit { Whole, Thinned, Overflow };
CsvRowsFit CsvRowsFitOf(std::size_t rows, std::size_t every);
// A figure of the export's title (the hours a full record lasts, the step):
// `digits` significant digits, trailing zeros dropped, exponent form only
// for very small or large ones, with `separator`.
std::string FormatFigure(double value, int digits, std::string_view separator);

} // namespace cm
