#pragma once
// The one decimal-number reader of the program. Deliberately not strtod and
// friends: the grammar is ours and must not depend on the C library's locale.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cm {

// what() names the text with each control character (bytes 0x00-0x1F and
// 0x7F) shown as its picture from the Control Pictures block, U+2400-U+241F
// and U+2421: a NUL as "␀", a tab as "␉". The message is a C string,
// so a NUL kept as it is would end it early, and a tab or a line break would
// not show what makes the text unreadable. Invisible and direction marks
// (U+200B-U+200F, U+202A-U+202E, U+2060-U+2064, U+2066-U+2069, U+FEFF and the
// other default-ignorable characters) show as "<U+202E>": kept, they would
// make the text look valid, or turn the message around. Every other byte
// stays as it is.
class ConversionError : public std::runtime_error {
  public:
    explicit ConversionError(const std::string& text);
    // The text exactly as read (UTF-8), every byte kept.
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// Parses `text` (UTF-8) with `separator` (one character, UTF-8 encoded) as the
// decimal separator. Grammar: spaces, optional sign, digits, optional separator
// and digits (at least one character from the two), optional E/e with optional
// sign and digits (taken while the exponent is below 500), spaces, end.
// Accumulation and scaling are done in the extended format (model/extended.h);
// the result is that value, exactly, as a long double. Throws ConversionError with
// the message "'<text>' is not a valid floating point value" (control
// characters of the text shown as pictures, see above).
long double ParseNumber(std::string_view text, std::string_view separator);
// The same reading, with no value for a text that does not read, for
// showing what a text would give while it is still being typed.
std::optional<long double> TryParseNumber(std::string_view text, std::string_view separator);

} // namespace cm
