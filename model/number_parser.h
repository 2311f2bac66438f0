#pragma once
// The one decimal-number reader of the program. Deliberately not strtod and
// friends: the grammar is ours and must not depend on the C library's locale.

#include <stdexcept>
#include <string>
#include <string_view>

namespace cm {

class ConversionError : public std::runtime_error {
  public:
    explicit ConversionError(const std::string& text);
    // The text exactly as read (UTF-8).
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// Parses `text` (UTF-8) with `separator` (one character, UTF-8 encoded) as the
// decimal separator. Grammar: spaces, optional sign, digits, optional separator
// and digits (at least one character from the two), optional E/e with optional
// sign and digits (taken while the exponent is below 500), spaces, end.
// Accumulation and scaling are done in long double. Throws ConversionError with
// the message "'<text>' is not a valid floating point value".
long double ParseNumber(std::string_view text, std::string_view separator);

} // namespace cm
