/*
 * Turns kinematics records into delimited text, and lists each column's name with a pointer to its
 * field for code that fills a record. ForEachField walks the columns once, calling a visitor with
 * name, field and a tag type; the header, the rows and the field list are each a different visitor
 * over that walk. WriteCsv builds on the header and row functions, passing finished lines to a
 * callback one at a time. The only shared state is the two name lists, built on first use.
 */
#include "model/csv_export.h"

#include "model/compat.h"
#include "model/fields.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <type_traits>

namespace cm {

namespace {

// The clock's time is a float widened to double: written and read as a float,
// so "0.025" stands for the clock's 0.025f and reads back to it.
struct AsTime {};
// Marks a column written in its field's own type. The tags are types rather than flags so that
// CsvRow can choose the conversion at compile time.
struct AsValue {};

// The input columns are named where the fields are listed.
constexpr const char* Column(FieldId id) {
    // Only the pointer is passed on, and CsvColumns measures the name again up to its NUL, so
    // csvColumn has to be NUL-terminated and stay alive as long as the program.
    return InfoOf(id).csvColumn.data();
}

// The one list of columns: the writer, the reader and the header all walk it,
// so they cannot disagree on the order.

template <class Record, class Visit> void ForEachField(Record& r, Visit&& visit, bool law) {
    // Record is deduced: a const record gives the visitor const fields, as CsvRow needs, while
    // CsvFields passes a mutable one and gets fields it can point to.
    auto& s = r.sample;
    visit("t", s.t, AsTime{});
    const AsValue v;
    visit("x", s.position.x, v);
    visit("y", s.position.y, v);
    visit("z", s.position.z, v);
    visit("x_rel", s.relativePosition.x, v);
    visit("y_rel", s.relativePosition.y, v);
    visit("z_rel", s.relativePosition.z, v);
    visit("v_abs_x", s.absoluteVelocity.x, v);
    visit("v_abs_y", s.absoluteVelocity.y, v);
    visit("v_abs_z", s.absoluteVelocity.z, v);
    visit("speed_abs", s.absoluteSpeed, v);
    visit("v_rel_x", s.relativeVelocity.x, v);
    visit("v_rel_y", s.relativeVelocity.y, v);
    visit("v_rel_z", s.relativeVelocity.z, v);
    visit("speed_rel", s.relativeSpeed, v);
    visit("v_tr_x", s.transportVelocity.x, v);
    visit("v_tr_y", s.transportVelocity.y, v);
    visit("v_tr_z", s.transportVelocity.z, v);
    visit("speed_tr", s.transportSpeed, v);
    visit("a_abs_x", s.absoluteAcceleration.x, v);
    visit("a_abs_y", s.absoluteAcceleration.y, v);
    visit("a_abs_z", s.absoluteAcceleration.z, v);
    visit("a_tr_x", s.transportAcceleration.x, v);
    visit("a_tr_y", s.transportAcceleration.y, v);
    visit("a_tr_z", s.transportAcceleration.z, v);
    visit("a_rel_tan_x", s.relativeTangentialAcceleration.x, v);
    visit("a_rel_tan_y", s.relativeTangentialAcceleration.y, v);
    visit("a_rel_tan_z", s.relativeTangentialAcceleration.z, v);
    visit("a_rel_norm_x", s.relativeNormalAcceleration.x, v);
    visit("a_rel_norm_y", s.relativeNormalAcceleration.y, v);
    visit("a_rel_norm_z", s.relativeNormalAcceleration.z, v);
    visit("a_cor_x", s.coriolisAcceleration.x, v);
    visit("a_cor_y", s.coriolisAcceleration.y, v);
    visit("a_cor_z", s.coriolisAcceleration.z, v);
    visit("rho_x", s.fromPivot.x, v);
    visit("rho_y", s.fromPivot.y, v);
    visit("rho_z", s.fromPivot.z, v);
    visit("F1", s.laws.F1, v);
    visit("dF1_dt", s.dF1, v);
    visit("d2F1_dt2", s.d2F1, v);
    visit("F2", s.laws.F2, v);
    visit("dF2_dt", s.dF2, v);
    visit("d2F2_dt2", s.d2F2, v);
    auto& c = r.coefficients;
    visit(Column(FieldId::A1), c.a1, v);
    visit(Column(FieldId::K1), c.k1, v);
    visit(Column(FieldId::B1), c.b1, v);
    visit(Column(FieldId::TimeStep), c.dt, v);
    visit(Column(FieldId::Fi0), c.fi0, v);
    visit(Column(FieldId::A2), c.a2, v);
    visit(Column(FieldId::K2), c.k2, v);
    visit(Column(FieldId::B2), c.b2, v);
    auto& p = r.point;
    visit(Column(FieldId::Alpha), p.alpha, v);
    visit(Column(FieldId::Beta), p.beta, v);
    visit(Column(FieldId::BetaP), p.betaP, v);
    visit(Column(FieldId::Gamma), p.gamma, v);
    visit(Column(FieldId::GammaP), p.gammaP, v);
    // The law comes last, so a row without it is the beginning of the same row with it.
    if (!law) return;
    auto& l = r.law;
    visit("law_path", l.path, v);
    visit("law", l.value, v);
    visit("dlaw_dt", l.first, v);
    visit("d2law_dt2", l.second, v);
}

template <class T> void AppendNumber(std::string& out, T value, char decimal) {
    // ToChars never consults the locale; only NaN's spelling is ours, since
    // its sign and payload mean nothing here.
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    char buffer[64];
    const auto [end, ec] = ToChars(buffer, buffer + sizeof buffer, value);
    // 24 characters are the most a double needs, 30 a long double.
    if (ec != std::errc()) {
        // A failed conversion still fills its cell, so the cells after it keep their columns.
        out += "nan";
        return;
    }
    // Only the text added by this call is searched for the point; earlier cells and separators
    // stay untouched. With ',' as the decimal, 0.5 becomes "0,5".
    const std::size_t from = out.size();
    out.append(buffer, end);
    if (decimal != '.')
        for (std::size_t i = from; i < out.size(); ++i)
            if (out[i] == '.') out[i] = decimal;
}

} // namespace

const std::vector<std::string_view>& CsvColumns(CsvFormat format) {
    static const auto names = [](bool law) {
        std::vector<std::string_view> names;
        // Gives the walk something to bind to; the values are not read.
        CsvRecord record;
        ForEachField(
            record, [&](const char* name, auto&, auto) { names.emplace_back(name); }, law);
        return names;
    };
    static const std::vector<std::string_view> columns = names(false);
    static const std::vector<std::string_view> withLaw = names(true);
    return format.law ? withLaw : columns;
}

std::string CsvHeader(CsvFormat format) {
    std::string header;
    for (const std::string_view name : CsvColumns(format)) {
        if (!header.empty()) header += format.field;
        header += name;
    }
    return header;
}

std::string CsvRow(const CsvRecord& row, CsvFormat format) {
    std::string line;
    bool first = true;
    ForEachField(
        row,
        [&](const char*, const auto& value, auto kind) {
            // For t the cast below matters: 0.025f held as a double would otherwise come out as
            // 0.02500000037252903.
            if (!first) line += format.field;
            first = false;
            if constexpr (std::is_same_v<decltype(kind), AsTime>)
                AppendNumber(line, static_cast<float>(value), format.decimal);
            else
                AppendNumber(line, value, format.decimal);
        },
        format.law);
    return line;
}

bool WriteCsv(std::size_t count, const std::function<CsvRecord(std::size_t)>& row, CsvFormat format,
              const std::function<bool(std::string_view)>& write, std::size_t every) {
    std::string line = CsvHeader(format);
    line += '\n';
    if (!write(line)) return false;
    // A step of 0 would never advance the loop.
    if (every == 0) every = 1;
    // With count 10 and every 4 this asks for rows 0, 4 and 8. The line buffer is reused, so the
    // view given to write holds only during that call.
    for (std::size_t i = 0; i < count; i += every) {
        line = CsvRow(row(i), format);
        line += '\n';
        if (!write(line)) return false;
    }
    return true;
}

// The pointers lead into the caller's record, which must outlive the list and stay where it is.
std::vector<CsvField> CsvFields(CsvRecord& record, CsvFormat format) {
    std::vector<CsvField> fields;
    fields.reserve(CsvColumns(format).size());
    ForEachField(
        record,
        [&](const char* name, auto& field, auto kind) {
            fields.push_back({name, &field, std::is_same_v<decltype(kind), AsTime>});
        },
        format.law);
    return fields;
}

} // namespace cm
