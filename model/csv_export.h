#pragma once
// The kinematics as comma-separated values, one row per tick under a header
// row, for spreadsheets and plotting tools: the sample and the inputs (the
// coefficients and the point) in force at that tick. Numbers are written in
// the shortest form that reads back to the same value of their own type (the
// clock's float for t, double for the rest, long double for the point), with
// the format's decimal separator whatever the locale; NaN is written "nan",
// infinities "inf" and "-inf". Lines end in '\n'.

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/kinematics.h"
#include "model/parameters.h"

namespace cm {

// Field and decimal separators. The point format is what plotting tools and
// spreadsheets in English read; the comma format is what Russian spreadsheets
// read (their lists are separated by semicolons).
struct CsvFormat {
    char field = ',';
    char decimal = '.';
    // The relative law's columns after all the others (see CsvLaw).
    bool law = false;
};
inline constexpr CsvFormat kCsvPoint{',', '.'};
inline constexpr CsvFormat kCsvComma{';', ','};

// The relative law of a point that moves along the disk, in the columns
//   law_path (0: the point fixed on the disk, 1: along the rim, 2: along the
//   radius), law (s or r, m), dlaw_dt, d2law_dt2
// that a format with `law` set adds; NaN while the point is fixed.
struct CsvLaw {
    double path = 0;
    double value = std::numeric_limits<double>::quiet_NaN();
    double first = std::numeric_limits<double>::quiet_NaN();
    double second = std::numeric_limits<double>::quiet_NaN();
};

struct CsvRecord {
    KinematicsSample sample;
    Coefficients coefficients;
    PointParameters point;
    CsvLaw law{}; // NaN cells unless set: the fixed point has no law
};

// The header row's column names, in order:
//   t; x y z (fixed frame); x_rel y_rel z_rel (cart's frame);
//   v_abs_x v_abs_y v_abs_z speed_abs; v_rel_x v_rel_y v_rel_z speed_rel;
//   v_tr_x v_tr_y v_tr_z speed_tr;
//   a_abs_x a_abs_y a_abs_z; a_tr_x a_tr_y a_tr_z;
//   a_rel_tan_x a_rel_tan_y a_rel_tan_z; a_rel_norm_x a_rel_norm_y a_rel_norm_z;
//   a_cor_x a_cor_y a_cor_z;
//   rho_x rho_y rho_z (from the pivot to the point);
//   F1 dF1_dt d2F1_dt2 F2 dF2_dt d2F2_dt2;
//   a1 k1 b1 dt fi0 a2 k2 b2 (the coefficients);
//   alpha beta beta_p gamma gamma_p (the point and its pivot).
// Every field of KinematicsSample and of the inputs has its column; the
// relative law's four come after them when the format asks for them.
const std::vector<std::string_view>& CsvColumns(CsvFormat format = kCsvPoint);

// The header row or one data row, without the line end.
std::string CsvHeader(CsvFormat format = kCsvPoint);
std::string CsvRow(const CsvRecord& row, CsvFormat format = kCsvPoint);

// Hands the header row, then rows 0, every, 2 every, ... below `count`,
// row(i) giving the i-th, each line with its '\n', to `write`, so a long run
// is written without being held twice; stops and returns false at the first
// line `write` does not take. Where the lines go, and how a failure there is
// told, is the caller's. A row taken is written whole, its time as it was.
bool WriteCsv(std::size_t count, const std::function<CsvRecord(std::size_t)>& row, CsvFormat format,
              const std::function<bool(std::string_view)>& write, std::size_t every = 1);

// The lines a spreadsheet holds (header included): more are dropped by the
// common ones without a word.
inline constexpr std::size_t kSpreadsheetLines = 1'048'576;
// The rows of `count` that WriteCsv writes taking every `every`-th.
inline std::size_t CsvRowsWritten(std::size_t count, std::size_t every) {
    return every == 0 ? 0 : (count + every - 1) / every;
}
// The smallest step that fits `count` rows and the header in a spreadsheet.
inline std::size_t SpreadsheetStep(std::size_t count) {
    const std::size_t rows = kSpreadsheetLines - 1;
    return count <= rows ? 1 : (count + rows - 1) / rows;
}

// Each column's field of a record, in the order of CsvColumns(), for code
// that fills a record from a row. `time` marks the clock's time: a float
// widened to double, written as that float.
struct CsvField {
    std::string_view name;
    std::variant<double*, long double*> value;
    bool time = false;
};
// With the law's columns when the format has them.
std::vector<CsvField> CsvFields(CsvRecord& record, CsvFormat format = kCsvPoint);

} // namespace cm
