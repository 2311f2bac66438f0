#pragma once
// Reads back what the CSV export wrote, so tests can compare every number.

#include "model/csv_export.h"

#include <string>
#include <vector>

namespace cm {

// Reads a file as WriteCsv writes it in that format: the same header, then
// rows of as many numbers ("\r\n" line ends are accepted too). On failure
// returns false with a message naming the path and the line; rows is then left
// unchanged.
bool ReadCsv(const std::string& path, std::vector<CsvRecord>* rows, CsvFormat format,
             std::string* error);

} // namespace cm
