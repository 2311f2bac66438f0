#pragma once
// The name the program goes by in the taskbar and on its error reports, and
// the full stop those reports add to a message.

#include <string>
#include <string_view>

namespace cm {

// The executable's file name without its directory and without anything from
// the first full stop on; every character after the first is lower-cased
// (ASCII letters only; other bytes, including UTF-8 sequences, stay as they are).
std::string ApplicationTitle(std::string_view executablePath);

// The message followed by "." unless it is empty or already ends in a
// character whose code is not above that of the full stop ('.', ' ', ',',
// '-', ')' and so on).
std::string WithReportFullStop(std::string_view message);

} // namespace cm
