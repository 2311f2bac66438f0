/*
 * Turns kinematics samples into label text, plot series and CSV lines, reading a recorder tick by
 * tick through an index from zero. Both ways to plot pass through one thinning loop and differ
 * only in where a tick's values come from: computed afresh, or kept from the previous call. Both
 * ways to export build rows and choose columns through the same two helpers and leave the line
 * format to WriteCsv. State between calls lives only in PlotMemory, which keeps one recorder's
 * values at a time, and in RunCsvPieces, which keeps its place in the run.
 */
#include "model/readouts.h"

#include "model/kinematics_recorder.h"
#include "model/label_format.h"
#include "model/moving_point.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace cm {

ReadoutCells FormatReadouts(const KinematicsSample& sample, std::string_view separator) {
    ReadoutCells cells;
    // ReadoutsText finds a cell by the same index, so the two must change together. The casts make
    // the enumerators' order the table's order.
    for (int r = 0; r < kReadoutRows; ++r)
        for (int c = 0; c < kReadoutColumns; ++c)
            cells[std::size_t(r * kReadoutColumns + c)] = FormatLabelNumber(
                ValueOf(sample, static_cast<CheckedVector>(r), static_cast<CheckedComponent>(c)),
                separator);
    return cells;
}

std::string FormatReadoutMoment(const KinematicsSample& sample, std::string_view separator) {
    return FormatLabelNumber(sample.t, separator);
}

std::string ReadoutsText(const ReadoutWords& words, const ReadoutCells& cells) {
    std::string text = words.moment;
    // The tab goes before the text: the head line then opens with an empty cell above the row
    // names, and no line ends in a stray tab.
    const auto field = [&text](const std::string& s) {
        text += '\t';
        text += s;
    };
    text += '\n';
    for (const std::string& column : words.columns)
        field(column);
    field(words.unitsHead);
    text += '\n';
    for (int r = 0; r < kReadoutRows; ++r) {
        text += words.rows[std::size_t(r)];
        for (int c = 0; c < kReadoutColumns; ++c)
            field(cells[std::size_t(r * kReadoutColumns + c)]);
        field(words.units[std::size_t(r)]);
        text += '\n';
    }
    return text;
}

namespace {

// The thinned history, with each tick's plotted values from `at(i)`.
template <class At> PlotSeries Thinned(std::size_t n, At at) {
    PlotSeries s;
    // Integer division keeps the step at 1 below 800 ticks, so kPlotPoints is no hard cap: 799
    // ticks give 799 points, 800 give 400, and 1000 with step 2 give 500.
    const std::size_t step = std::max<std::size_t>(1, n / kPlotPoints);
    const std::size_t count = (n + step - 1) / step;
    for (auto* v : {&s.t, &s.x, &s.y, &s.z, &s.speed, &s.relativeSpeed, &s.transportSpeed})
        v->reserve(count);
    bool first = true;
    const auto finite = [](double v) { return std::isfinite(v); };
    for (std::size_t i = 0; i < n; i += step) {
        const auto k = at(i);
        s.t.push_back(k.t);
        s.x.push_back(k.x);
        s.y.push_back(k.y);
        s.z.push_back(k.z);
        s.speed.push_back(k.speed);
        s.relativeSpeed.push_back(k.relativeSpeed);
        s.transportSpeed.push_back(k.transportSpeed);
        // Seeded from the first tick, not left at the defaults: a path between 5 and 6 would
        // otherwise get an axis starting at 0.
        if (first) s.t0 = s.t1 = k.t, s.coordinates0 = s.coordinates1 = k.x, first = false;
        s.t0 = std::min(s.t0, k.t);
        s.t1 = std::max(s.t1, k.t);
        for (double v : {k.x, k.y, k.z})
            if (finite(v))
                s.coordinates0 = std::min(s.coordinates0, v),
                s.coordinates1 = std::max(s.coordinates1, v);
        for (double v : {k.speed, k.relativeSpeed, k.transportSpeed})
            if (finite(v)) s.speed1 = std::max(s.speed1, v);
    }
    if (!finite(s.coordinates0) || !finite(s.coordinates1)) s.coordinates0 = 0, s.coordinates1 = 1;
    return s;
}

// Fills Point by position, so PlainPoint and PlotMemory::Point must declare their fields in this
// order; all are doubles, and a swap would compile unnoticed.
template <class Point> Point PlottedAt(const KinematicsRecorder& recorder, std::size_t i) {
    const KinematicsSample k = recorder.historyAt(i);
    return {double(k.t),      k.position.x,     k.position.y,    k.position.z,
            k.absoluteSpeed, k.relativeSpeed, k.transportSpeed};
}

struct PlainPoint {
    double t, x, y, z, speed, relativeSpeed, transportSpeed;
};

} // namespace

PlotSeries PlottedHistory(const KinematicsRecorder& recorder) {
    return Thinned(recorder.historySize(),
                   [&](std::size_t i) { return PlottedAt<PlainPoint>(recorder, i); });
}

PlotSeries PlotMemory::plotted(const KinematicsRecorder& recorder) {
    // Values are looked up by key alone, so another recorder's must go first, or an equal key
    // would return a point of the wrong run.
    if (recorder.identity() != recorder_) {
        kept_.clear();
        recorder_ = recorder.identity();
    }
    // What this call plots is all that is kept for the next, so the memory
    // stays at the plot's size however long the run.
    std::unordered_map<std::uint64_t, Point> now;
    now.reserve(kPlotPoints + 1);
    computedLast_ = 0;
    PlotSeries s = Thinned(recorder.historySize(), [&](std::size_t i) {
        const std::uint64_t key = recorder.historyKey(i);
        Point p;
        if (auto kept = kept_.find(key); kept != kept_.end()) {
            p = kept->second;
        } else {
            p = PlottedAt<Point>(recorder, i);
            ++computedLast_;
        }
        now.emplace(key, p);
        return p;
    });
    kept_ = std::move(now);
    return s;
}

CsvRecord CsvRecordAt(const KinematicsRecorder& r, std::size_t i) {
    CsvRecord record{r.historyAt(i), r.coefficientsAt(i), r.pointAt(i), {}};
    if (const RelativeMotion& m = r.motionAt(i); m.on()) {
        // At the clock's float time, as the sample took the law.
        const Jet j = m.law->Evaluate(static_cast<float>(record.sample.t));
        // The path's code comes first, 1 for Rim and 2 for Radius, then the law's value and two
        // derivatives.
        record.law = {m.path == RelativePath::Rim ? 1.0 : 2.0, static_cast<double>(j.value),
                      static_cast<double>(j.first), static_cast<double>(j.second)};
    }
    return record;
}

CsvFormat CsvFormatFor(const KinematicsRecorder& r, CsvFormat format) {
    // One tick with a law is enough and ends the scan; a flag the caller has already set stays
    // set.
    for (std::size_t i = 0; i < r.historySize() && !format.law; ++i)
        format.law = r.motionAt(i).on();
    return format;
}

bool WriteRunCsv(const KinematicsRecorder& r, CsvFormat format, std::size_t every,
                 const std::function<bool(std::string_view)>& write) {
    return WriteCsv(
        r.historySize(), [&r](std::size_t i) { return CsvRecordAt(r, i); }, CsvFormatFor(r, format),
        write, every);
}

// The columns are settled once over the whole run, so a piece without a law in its own ticks still
// matches the others. With a zero step or piece size the span would be 0 and next() would never
// advance.
RunCsvPieces::RunCsvPieces(const KinematicsRecorder& recorder, CsvFormat format, std::size_t every,
                           std::size_t rowsAPiece)
    : recorder_(recorder), format_(CsvFormatFor(recorder, format)), every_(std::max<std::size_t>(1, every)),
      rowsAPiece_(std::max<std::size_t>(1, rowsAPiece)) {}

std::string RunCsvPieces::next() {
    const std::size_t n = recorder_.historySize();
    std::string out;
    // An empty run still gets past this on the first call, which yields the header alone.
    if (headerDone_ && next_ >= n) return out;
    const std::size_t from = std::min(next_, n);
    // A full span is a multiple of the step, so thinning continues evenly across pieces: with step
    // 3 and 2 rows, the pieces take ticks 0, 3, then 6, 9.
    const std::size_t span = std::min(n - from, rowsAPiece_ * every_);
    bool header = true;
    // The shared writer over one stretch of the run: it starts each with the
    // header, which the file has once.
    WriteCsv(
        span, [&](std::size_t i) { return CsvRecordAt(recorder_, from + i); }, format_,
        [&](std::string_view line) {
            if (std::exchange(header, false) && headerDone_) return true;
            out += line;
            return true;
        },
        every_);
    headerDone_ = true;
    next_ = from + span;
    return out;
}

CsvRowsFit CsvRowsFitOf(std::size_t rows, std::size_t every) {
    // The added 1 is the header line. This test counts the rows before thinning, so a short run is
    // Whole whatever the step.
    if (rows + 1 <= kSpreadsheetLines) return CsvRowsFit::Whole;
    if (CsvRowsWritten(rows, every) + 1 <= kSpreadsheetLines) return CsvRowsFit::Thinned;
    return CsvRowsFit::Overflow;
}

std::string FormatFigure(double value, int digits, std::string_view separator) {
    char buffer[64];
    // With 3 digits, 0.5 gives 0.5, but 1234.5 already gives 1.23e+03, since %g turns to exponent
    // form once the exponent reaches the digit count.
    const int n = std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    std::string out;
    // The C library writes the decimal sign of the process's locale: either
    // becomes the separator asked for.
    for (int i = 0; i < n && i < int(sizeof buffer); ++i) {
        if (buffer[i] == '.' || buffer[i] == ',')
            out += separator;
        else
            out += buffer[i];
    }
    return out;
}

} // namespace cm
