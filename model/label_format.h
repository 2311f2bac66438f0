#pragma once
// The number format of the time and coordinate labels: fixed notation with two
// decimals, right-aligned in five characters, with the locale's separator.

#include <string>
#include <string_view>

namespace cm {

// The value is taken in the extended format (model/extended.h; a long double
// with more bits is rounded to it once), then to 18 significant digits (to
// nearest), and that decimal is then rounded to two decimals, half away from
// zero. A result of
// zero carries no minus sign. NaN shows as "NAN", infinities as "INF"/"-INF".
// Texts shorter than five characters are padded with spaces on the left.
// Magnitudes of 1e18 and more use an exponent form, d<sep>ddE+NN; the form is
// chosen from the value itself, so one just below 1e18 that the 18-digit step
// carries to 1e18 keeps the fixed form.
std::string FormatLabelNumber(long double value, std::string_view separator);

} // namespace cm
