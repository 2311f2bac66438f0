#pragma once
// The name the program goes by in the taskbar and on its error reports, and
// the full stop those reports add to a message.

#include "core/failure_reports.h"

#include <string>
#include <string_view>

namespace cm {

// The executable's file name without its directory and without anything from
// the first full stop on; every character after the first is lower-cased
// (ASCII letters only; other bytes, including UTF-8 sequences, stay as they are).
std::string ApplicationTitle(std::string_view executablePath);

// WithReportFullStop, the full stop a report adds, is the core's
// (core/failure_reports.h).

} // namespace cm
