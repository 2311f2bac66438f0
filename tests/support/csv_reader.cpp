/*
 * Loads a CSV file whole and turns its rows into records, refusing what strays from the given
 * format. ReadCsv takes the expected header and column count from the model's export code, cuts
 * the text into lines and fields as views into one buffer, and has ReadNumber write each field
 * through the pointers CsvFields gives into a fresh record. The first fault ends the reading with
 * a message.
 */
#include "tests/support/csv_reader.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>
#include <variant>

namespace cm {

namespace {

// The number counts only if from_chars uses the text to its last character, so "1.5x", " 1" and a
// value out of range all fail. With a decimal comma "1,5" becomes "1.5" first, while "1,2,3"
// becomes "1.2.3" and fails at its second point.
template <class T> bool ReadNumber(std::string_view text, char decimal, T& value) {
    if (text.empty()) return false;
    std::string copy(text);
    if (decimal != '.') {
        // A point in a comma file is not ours to accept.
        if (copy.find('.') != std::string::npos) return false;
        for (char& ch : copy)
            if (ch == decimal) ch = '.';
    }
    const char* const end = copy.data() + copy.size();
    const auto [stop, ec] = std::from_chars(copy.data(), end, value);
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

bool ReadCsv(const std::string& path, std::vector<CsvRecord>* rows, CsvFormat format,
             std::string* error) {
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
    // fclose may change errno, so the reason is kept before the file is closed.
    const int reason = errno;
    std::fclose(file);
    if (readFailed) {
        SetError(error, "Cannot read " + Quoted(path) + ": " + SystemReason(reason));
        return false;
    }

    const std::size_t columns = CsvColumns(format).size();
    const std::string header = CsvHeader(format);
    std::vector<CsvRecord> parsed;
    std::vector<std::string_view> fields;
    fields.reserve(columns);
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
        // A line feed at the very end leaves nothing more to read, but a second one after it makes
        // a line of its own, with one empty field.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (lineNumber == 1) {
            if (line != header) return fail(lineNumber, "not the expected header row");
            continue;
        }
        fields.clear();
        for (std::size_t start = 0;;) {
            const std::size_t stop = line.find(format.field, start);
            fields.push_back(line.substr(start, stop - start));
            if (stop == std::string_view::npos) break;
            start = stop + 1;
        }
        if (fields.size() != columns)
            return fail(lineNumber, std::to_string(fields.size()) + " fields instead of " +
                                        std::to_string(columns));
        CsvRecord record;
        std::size_t index = 0;
        std::string bad;
        for (const CsvField& column : CsvFields(record, format)) {
            const std::string_view text = fields[index++];
            bool ok;
            // The digits are rounded to float before they are widened, so 0.1 arrives as about
            // 0.100000001, not as the double nearest 0.1.
            if (column.time) {
                float t = 0;
                ok = ReadNumber(text, format.decimal, t);
                *std::get<double*>(column.value) = t;
            } else {
                ok = std::visit(
                    [&](auto* field) { return ReadNumber(text, format.decimal, *field); },
                    column.value);
            }
            if (!ok) {
                bad = Quoted(std::string(text)) + " is not a number";
                break;
            }
        }
        if (!bad.empty()) return fail(lineNumber, bad);
        parsed.push_back(record);
    }
    // An empty file never enters the loop. One with the header alone is accepted and gives no
    // rows.
    if (lineNumber == 0) return fail(1, "no header row");
    *rows = std::move(parsed);
    return true;
}

} // namespace cm
