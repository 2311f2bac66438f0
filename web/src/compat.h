#pragma once
// Forced into every file of the browser build (em++ -include). The C++
// library of the browser toolchain predates std::bit_cast; this is the
// standard's own definition for trivially copyable types of equal size.

#include <bit>
#include <cstring>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) To bit_cast(const From& from)
noexcept {
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}
} // namespace std
#endif
