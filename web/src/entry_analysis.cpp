// The analysis panel's calls: the readouts of the latest moment and their
// copied text, the plotted history, and the run as CSV, all from the run's
// recorder through the model's rules, so the page shows the window's
// numbers and writes its files.

#include "entry.h"

#include <emscripten/emscripten.h>

#include "model/csv_export.h"
#include "model/kinematics_recorder.h"
#include "model/quantity_units.h"
#include "model/readouts.h"

#include <algorithm>
#include <optional>
#include <cstddef>
#include <string>
#include <string_view>

namespace {

using cm::page::Answer;
using cm::page::Dispatch;
using cm::page::ThePage;

cm::PlotSeries plotted;
cm::PlotMemory plotMemory;

// An export under way: the page takes it in pieces, so a long run is never
// held whole in the program's memory.
std::optional<cm::RunCsvPieces> csv;
// Rows a piece holds: about two megabytes of text.
constexpr std::size_t kRowsAPiece = 2000;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE double cm_analysis_revision() {
    return ThePage() ? static_cast<double>(ThePage()->recorderRevision()) : 0;
}

EMSCRIPTEN_KEEPALIVE int cm_moving_point() {
    return ThePage() && ThePage()->core().movingPoint() ? 1 : 0;
}

// The latest moment's readouts: a line with the moment's number (empty
// before the first frame), then a line a row: its four cells and its unit's
// symbol as written in Russian (the page's tr() takes it in the window's
// context), tab-separated.
EMSCRIPTEN_KEEPALIVE const char* cm_readouts() {
    std::string out;
    Dispatch([&] {
        const cm::PageProgram* page = ThePage();
        if (!page || !page->recorder().hasLatest()) return;
        const cm::KinematicsSample& k = page->recorder().latest();
        const std::string& sep = page->separator();
        out = cm::FormatReadoutMoment(k, sep) + '\n';
        const cm::ReadoutCells cells = cm::FormatReadouts(k, sep);
        for (int r = 0; r < cm::kReadoutRows; ++r) {
            for (int c = 0; c < cm::kReadoutColumns; ++c) {
                out += cells[std::size_t(r * cm::kReadoutColumns + c)];
                out += '\t';
            }
            out += cm::UnitSymbol(cm::UnitOf(static_cast<cm::CheckedVector>(r)), false);
            out += '\n';
        }
    });
    return Answer(std::move(out));
}

// The copied text of the latest readouts with the page's words: the
// moment's line, the four column heads, the units' head, the nine row names
// and the nine units, one a line.
EMSCRIPTEN_KEEPALIVE const char* cm_readouts_copy(const char* wordsText) {
    std::string out;
    Dispatch([&] {
        const cm::PageProgram* page = ThePage();
        if (!page || !page->recorder().hasLatest()) return;
        std::string_view rest = wordsText;
        const auto next = [&rest] {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            std::string word(rest.substr(0, end));
            rest.remove_prefix(std::min(rest.size(), end + 1));
            return word;
        };
        cm::ReadoutWords words;
        words.moment = next();
        for (std::string& c : words.columns)
            c = next();
        words.unitsHead = next();
        for (std::string& r : words.rows)
            r = next();
        for (std::string& u : words.units)
            u = next();
        out = cm::ReadoutsText(
            words, cm::FormatReadouts(page->recorder().latest(), page->separator()));
    });
    return Answer(std::move(out));
}

// Takes the plotted history as it now stands; returns its points' count.
EMSCRIPTEN_KEEPALIVE int cm_plot_take() {
    plotted = {};
    Dispatch([] {
        if (ThePage()) plotted = plotMemory.plotted(ThePage()->recorder());
    });
    return static_cast<int>(plotted.t.size());
}

// Series 0: t; 1, 2, 3: x, y, z; 4, 5, 6: |v|, |vr|, |ve|.
EMSCRIPTEN_KEEPALIVE double cm_plot_value(int series, int i) {
    const std::vector<double>* all[] = {&plotted.t,     &plotted.x,
                                        &plotted.y,     &plotted.z,
                                        &plotted.speed, &plotted.relativeSpeed,
                                        &plotted.transportSpeed};
    if (series < 0 || series >= 7 || i < 0 || std::size_t(i) >= plotted.t.size()) return 0;
    return (*all[series])[std::size_t(i)];
}

// 0, 1: the time axis; 2, 3: the coordinates'; 4: the speeds' top.
EMSCRIPTEN_KEEPALIVE double cm_plot_span(int which) {
    const double spans[] = {plotted.t0, plotted.t1, plotted.coordinates0, plotted.coordinates1,
                            plotted.speed1};
    return which >= 0 && which < 5 ? spans[which] : 0;
}

// 0: the ticks recorded; 1: the most the record holds; 2: the step in force;
// 3: the lines a spreadsheet holds; 4: the step a spreadsheet's lines ask for.
EMSCRIPTEN_KEEPALIVE double cm_csv_figure(int which) {
    const cm::PageProgram* page = ThePage();
    if (!page) return 0;
    const std::size_t rows = page->recorder().historySize();
    switch (which) {
    case 0: return static_cast<double>(rows);
    case 1: return static_cast<double>(page->recorder().historyCapacity());
    case 2: return page->core().state().coefficients.dt;
    case 3: return static_cast<double>(cm::kSpreadsheetLines);
    case 4: return static_cast<double>(cm::SpreadsheetStep(rows));
    default: return 0;
    }
}

// The rows written and the note's case (0 whole, 1 thinned, 2 overflow) for
// an export taking every `every`-th tick.
EMSCRIPTEN_KEEPALIVE double cm_csv_rows(double every) {
    const cm::PageProgram* page = ThePage();
    if (!page || !(every >= 1)) return 0;
    return static_cast<double>(
        cm::CsvRowsWritten(page->recorder().historySize(), static_cast<std::size_t>(every)));
}

EMSCRIPTEN_KEEPALIVE int cm_csv_fit(double every) {
    const cm::PageProgram* page = ThePage();
    if (!page || !(every >= 1)) return 0;
    return static_cast<int>(
        cm::CsvRowsFitOf(page->recorder().historySize(), static_cast<std::size_t>(every)));
}

// A figure of the export's title with the page's separator.
EMSCRIPTEN_KEEPALIVE const char* cm_csv_title_figure(double value, int digits) {
    const cm::PageProgram* page = ThePage();
    return Answer(page ? cm::FormatFigure(value, digits, page->separator()) : "");
}

// Starts an export of the run: `comma` chooses the format Russian
// spreadsheets read; a row every `every` ticks.
EMSCRIPTEN_KEEPALIVE void cm_csv_begin(int comma, double every) {
    csv.reset();
    Dispatch([&] {
        if (!ThePage()) return;
        csv.emplace(ThePage()->recorder(), comma ? cm::kCsvComma : cm::kCsvPoint,
                    every >= 1 ? static_cast<std::size_t>(every) : 1, kRowsAPiece);
    });
}

// The export's next piece of text; empty once it is all taken (and the
// export then ends). The page takes them all within one handler, so the run
// does not move on meanwhile.
EMSCRIPTEN_KEEPALIVE const char* cm_csv_next() {
    std::string out;
    Dispatch([&] {
        if (!csv) return;
        out = csv->next();
        if (out.empty()) csv.reset();
    });
    return Answer(std::move(out));
}

} // extern "C"
