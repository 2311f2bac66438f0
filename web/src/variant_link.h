#pragma once
// A variant carried in the page's address: after the '#', so that no server
// ever receives it, the prefix "cmv" with the file format's version and a
// dot, then the variant's file (model/variant_format) without its layout's
// white space, in base64url without padding. Reading is the file's reading,
// all or nothing, after the link's own rules: its prefix, its length, its
// alphabet.

#include "model/variant_format.h"
#include "model/variant_wording.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace cm::page {

inline constexpr char kVariantLinkPrefix[] = "cmv";
// The longest fragment read or written, '#' not counted: well inside what
// browsers, mail and chat programs carry (a variant of short texts takes
// about a kilobyte), and far below the file's own bound.
inline constexpr std::int64_t kMaxVariantLinkLength = 64 * 1024;

// The fragment for `variant` ("cmv1." and the rest), or empty with `fault`
// set when it would be longer than kMaxVariantLinkLength.
std::string VariantLinkFragment(const VariantTexts& variant, VariantWords& fault);

// Reads a fragment (without its '#'). On success fills `out`; otherwise
// leaves it as it was and words the fault.
bool ReadVariantLink(std::string_view fragment, VariantTexts& out, VariantWords& fault);

// The JSON without the white space between its tokens.
std::string CompactJson(std::string_view json);
std::string Base64Url(std::string_view bytes);

} // namespace cm::page
