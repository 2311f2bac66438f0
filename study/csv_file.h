#pragma once
// The run's record as a CSV file: the dialog that asks for the file, the
// format and, for a run longer than a spreadsheet holds, every how many
// ticks a row is taken; and the writing, as every file is written.

#include "model/csv_export.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string>

class QWidget;

namespace cm {

class KinematicsRecorder;

struct CsvChoice {
    QString path;
    CsvFormat format = kCsvPoint;
    // A row every this many ticks.
    std::size_t every = 1;
};

// Asks in a file dialog. `rows` is the record's length now, `dt` the step in
// force and `separator` the window's decimal separator, for the figures it
// shows; `start` is the proposed file.
std::optional<CsvChoice> AskCsvFile(QWidget* parent, const QString& start,
                                    const KinematicsRecorder& record, double dt,
                                    const std::string& separator);

// Writes the record; the reason, in words, on failure.
bool WriteCsvFile(const QString& path, const KinematicsRecorder& record, CsvFormat format,
                  std::size_t every, QString* reason);

} // namespace cm
