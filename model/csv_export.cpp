#include "model/csv_export.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace cm {

namespace {

// The one list of columns: the writer, the reader and the header all walk it,
// so they cannot disagree on the order.
template <class Sample, class Visit> void ForEachField(Sample& s, Visit&& visit) {
    visit("t", s.t);
    visit("x", s.position.x);
    visit("y", s.position.y);
    visit("z", s.position.z);
    visit("x_rel", s.relativePosition.x);
    visit("y_rel", s.relativePosition.y);
    visit("z_rel", s.relativePosition.z);
    visit("v_abs_x", s.absoluteVelocity.x);
    visit("v_abs_y", s.absoluteVelocity.y);
    visit("v_abs_z", s.absoluteVelocity.z);
    visit("speed_abs", s.absoluteSpeed);
    visit("v_rel_x", s.relativeVelocity.x);
    visit("v_rel_y", s.relativeVelocity.y);
    visit("v_rel_z", s.relativeVelocity.z);
    visit("speed_rel", s.relativeSpeed);
    visit("v_tr_x", s.transportVelocity.x);
    visit("v_tr_y", s.transportVelocity.y);
    visit("v_tr_z", s.transportVelocity.z);
    visit("speed_tr", s.transportSpeed);
    visit("a_abs_x", s.absoluteAcceleration.x);
    visit("a_abs_y", s.absoluteAcceleration.y);
    visit("a_abs_z", s.absoluteAcceleration.z);
    visit("a_tr_x", s.transportAcceleration.x);
    visit("a_tr_y", s.transportAcceleration.y);
    visit("a_tr_z", s.transportAcceleration.z);
    visit("a_rel_tan_x", s.relativeTangentialAcceleration.x);
    visit("a_rel_tan_y", s.relativeTangentialAcceleration.y);
    visit("a_rel_tan_z", s.relativeTangentialAcceleration.z);
    visit("a_rel_norm_x", s.relativeNormalAcceleration.x);
    visit("a_rel_norm_y", s.relativeNormalAcceleration.y);
    visit("a_rel_norm_z", s.relativeNormalAcceleration.z);
    visit("a_cor_x", s.coriolisAcceleration.x);
    visit("a_cor_y", s.coriolisAcceleration.y);
    visit("a_cor_z", s.coriolisAcceleration.z);
    visit("rho_x", s.fromPivot.x);
    visit("rho_y", s.fromPivot.y);
    visit("rho_z", s.fromPivot.z);
    visit("F1", s.laws.F1);
    visit("dF1_dt", s.dF1);
    visit("d2F1_dt2", s.d2F1);
    visit("F2", s.laws.F2);
    visit("dF2_dt", s.dF2);
    visit("d2F2_dt2", s.d2F2);
}

void AppendNumber(std::string& out, double value) {
    // to_chars never consults the locale; only NaN's spelling is ours, since
    // its sign and payload mean nothing here.
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // 24 characters are the most a double needs.
    if (ec != std::errc()) {
        out += "nan";
        return;
    }
    out.append(buffer, end);
}

bool ParseNumber(std::string_view text, double& value) {
    if (text.empty()) return false;
    const char* const end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && stop == end;
}

std::string SystemReason(int error) {
    return std::strerror(error);
}

void SetError(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
}

std::string Quoted(const std::string& text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

} // namespace

const std::vector<std::string_view>& CsvColumns() {
    static const std::vector<std::string_view> columns = [] {
        std::vector<std::string_view> names;
        KinematicsSample sample;
        ForEachField(sample, [&](const char* name, double&) { names.emplace_back(name); });
        return names;
    }();
    return columns;
}

std::string CsvHeader() {
    std::string header;
    for (const std::string_view name : CsvColumns()) {
        if (!header.empty()) header += ',';
        header += name;
    }
    return header;
}

std::string CsvRow(const KinematicsSample& row) {
    std::string line;
    bool first = true;
    ForEachField(row, [&](const char*, const double& value) {
        if (!first) line += ',';
        first = false;
        AppendNumber(line, value);
    });
    return line;
}

bool WriteCsv(const std::string& path, const std::vector<KinematicsSample>& rows,
              std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        SetError(error, "Cannot open " + Quoted(path) + " for writing: " + SystemReason(errno));
        return false;
    }
    const auto fail = [&](int reason) {
        std::fclose(file);
        SetError(error, "Cannot write " + Quoted(path) + ": " + SystemReason(reason));
        return false;
    };

    std::string line = CsvHeader();
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) return fail(errno);
    for (const KinematicsSample& row : rows) {
        line = CsvRow(row);
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) return fail(errno);
    }
    // The last buffer goes out here, so this is where a full disk shows.
    if (std::fflush(file) != 0) return fail(errno);
    if (std::fclose(file) != 0) {
        SetError(error, "Cannot write " + Quoted(path) + ": " + SystemReason(errno));
        return false;
    }
    return true;
}

bool ReadCsv(const std::string& path, std::vector<KinematicsSample>* rows, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        SetError(error, "Cannot open " + Quoted(path) + ": " + SystemReason(errno));
        return false;
    }
    std::string text;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    const bool readFailed = std::ferror(file) != 0;
    const int reason = errno;
    std::fclose(file);
    if (readFailed) {
        SetError(error, "Cannot read " + Quoted(path) + ": " + SystemReason(reason));
        return false;
    }

    const std::size_t columns = CsvColumns().size();
    const std::string header = CsvHeader();
    std::vector<KinematicsSample> parsed;
    std::vector<double> values;
    values.reserve(columns);
    const auto fail = [&](std::size_t line, const std::string& what) {
        SetError(error, Quoted(path) + ", line " + std::to_string(line) + ": " + what);
        return false;
    };

    std::string_view rest = text;
    std::size_t lineNumber = 0;
    while (!rest.empty()) {
        ++lineNumber;
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (lineNumber == 1) {
            if (line != header) return fail(lineNumber, "not the expected header row");
            continue;
        }
        values.clear();
        for (std::size_t start = 0;;) {
            const std::size_t comma = line.find(',', start);
            const std::string_view field = line.substr(start, comma - start);
            double value = 0;
            if (!ParseNumber(field, value))
                return fail(lineNumber, Quoted(std::string(field)) + " is not a number");
            values.push_back(value);
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        if (values.size() != columns)
            return fail(lineNumber, std::to_string(values.size()) + " fields instead of " +
                                        std::to_string(columns));
        KinematicsSample sample;
        std::size_t index = 0;
        ForEachField(sample, [&](const char*, double& field) { field = values[index++]; });
        parsed.push_back(sample);
    }
    if (lineNumber == 0) return fail(1, "no header row");
    *rows = std::move(parsed);
    return true;
}

} // namespace cm
