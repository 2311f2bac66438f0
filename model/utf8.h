#pragma once
// UTF-8 as every text of the program is kept: one code point written out,
// and whole texts to and from code points.

#include <cstdint>
#include <string>
#include <string_view>

namespace cm {

// Appends `code` (a code point up to U+10FFFF) in UTF-8.
void AppendUtf8(std::string& out, std::uint32_t code);

std::string ToUtf8(std::u32string_view text);

// Code points of a UTF-8 text. A byte that starts no sequence is taken as
// the code point of its value, and a sequence cut short ends where it is
// cut: what comes from the page's own strings is valid UTF-8, and nothing
// read here is refused.
std::u32string FromUtf8(std::string_view text);

} // namespace cm
