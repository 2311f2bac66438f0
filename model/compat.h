#pragma once
// The few standard library pieces the model uses that not every standard
// library it is built with provides yet: std::bit_cast, and to_chars /
// from_chars for float, double and long double. Where the library has them they are used
// as they are; elsewhere the replacements below give the same text and the
// same values.

#include <charconv>
#include <cstring>
#include <system_error>
#include <type_traits>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace cm {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
             std::is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

namespace portable {
// Shortest text that reads back to the same value, in plain or exponent
// notation, whichever is shorter (plain on a tie): what std::to_chars(first,
// last, value) writes.
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, long double value);
// The general format of std::from_chars: no leading blank or plus sign, no
// hexadecimal; a result that rounds to zero or to infinity from a finite
// nonzero text is out of range and leaves value as it was.
std::from_chars_result FromChars(const char* first, const char* last, double& value);
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, long double& value);
} // namespace portable

#if defined(__cpp_lib_to_chars)
inline std::to_chars_result ToChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, long double value) {
    return std::to_chars(first, last, value);
}
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
inline std::from_chars_result FromChars(const char* first, const char* last, long double& value) {
    return std::from_chars(first, last, value);
}
inline std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
#else
using portable::FromChars;
using portable::ToChars;
#endif

} // namespace cm
