/*
 * Turns a variant into the text that follows '#' in the page's address and reads such text back.
 * Writing drops the JSON's layout, encodes it and puts the prefix before it, then measures the
 * result; reading checks length, prefix, version and alphabet in that order before the decoded
 * bytes reach the JSON reader. Both directions share one alphabet and one version constant, so
 * they change together. Each failure returns at once with its wording in `fault`.
 */
#include "variant_link.h"

#include <array>

namespace cm::page {

namespace {

constexpr char kPage[] = "cm::Page";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The literal doubles as the translation key and also stands in page_texts.h, so a wording changed
// here has to change there too.
VariantWords Say(const char* text, std::vector<VariantWords> args = {}) {
    return VariantWords{text, false, std::move(args), kPage};
}

VariantWords Number(std::int64_t n) {
    return VerbatimWords(std::to_string(n));
}

std::string Prefix() {
    return std::string(kVariantLinkPrefix) + std::to_string(kVariantFormatVersion) + ".";
}

// The character at `p` of a text that may not be UTF-8, for a fault: one
// UTF-8 sequence, or the byte as \xNN.
std::string CharacterAt(std::string_view text, std::size_t p, std::size_t& length) {
    const auto b = static_cast<unsigned char>(text[p]);
    // The lead byte announces the length: 0xD0 gives 2. A stray continuation byte such as 0x85
    // gives 1 and is turned down by the test below.
    length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    const std::string_view one = text.substr(p, length);
    // The size test catches a sequence cut off by the end of the text, the round trip through
    // UTF-16 a malformed one, and the last test lead bytes that begin no sequence.
    const bool valid = one.size() == length && Utf8FromUtf16(Utf16FromUtf8(one)) == one &&
                       (b < 0x80 || b >= 0xC2);
    // Control characters are valid UTF-8 but would not show in a message, so a line feed comes out
    // as \x0A.
    if (valid && b >= 0x20 && b != 0x7F) return std::string(one);
    length = 1;
    constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
}

} // namespace

std::string CompactJson(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    bool inText = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inText) {
            out += c;
            // A backslash takes the next character with it, so the quote in \" does not end the
            // string and the white space after it is kept.
            if (c == '\\' && i + 1 < json.size()) {
                out += json[++i];
            } else if (c == '"') {
                inText = false;
            }
            continue;
        }
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '"') inText = true;
        out += c;
    }
    return out;
}

std::string Base64Url(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts keep a byte of 0x80 or more from being sign-extended over its neighbours where
        // char is signed.
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        // Six bits at a time from the top: "Man" is 0x4D616E, which splits into 19, 22, 5, 46 and
        // gives "TWFu".
        for (int s = 18; s >= 0; s -= 6)
            out += kAlphabet[(v >> s) & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte left over takes two characters and two take three, the missing low bits being zero:
    // "M" gives 19, 16, so "TQ".
    if (rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        if (rest == 2) out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

std::string VariantLinkFragment(const VariantTexts& variant, VariantWords& fault) {
    std::string fragment = Prefix() + Base64Url(CompactJson(WriteVariantJson(variant)));
    // The prefix counts towards the limit, as it does in ReadVariantLink, so a fragment accepted
    // here is not refused there for its length.
    const auto length = static_cast<std::int64_t>(fragment.size());
    if (length > kMaxVariantLinkLength) {
        fault = Say("вариант не умещается в ссылку: в ней было бы %1 знаков, а ссылка вмещает не "
                    "больше %2; сохраните его в файл",
                    {Number(length), Number(kMaxVariantLinkLength)});
        return {};
    }
    return fragment;
}

bool ReadVariantLink(std::string_view fragment, VariantTexts& out, VariantWords& fault) {
    const auto length = static_cast<std::int64_t>(fragment.size());
    // Checked first, so that the work of decoding is bounded whatever the address holds.
    if (length > kMaxVariantLinkLength) {
        fault = Say("ссылка длиннее %1 знаков: в ней %2",
                    {Number(kMaxVariantLinkLength), Number(length)});
        return false;
    }
    const std::string_view prefix(kVariantLinkPrefix);
    std::size_t dot = fragment.find('.');
    // One to nine digits must stand between the prefix and the first dot: in "cmv1." the dot is at
    // 4, which leaves one digit.
    bool ours = fragment.substr(0, prefix.size()) == prefix && dot != std::string_view::npos &&
                dot > prefix.size() && dot - prefix.size() <= 9;
    for (std::size_t i = prefix.size(); ours && i < dot; ++i)
        ours = fragment[i] >= '0' && fragment[i] <= '9';
    if (!ours) {
        fault = Say("в адресе после «#» нет варианта: ссылка на вариант начинается с «#%1»",
                    {VerbatimWords(Prefix())});
        return false;
    }
    const std::string_view version = fragment.substr(prefix.size(), dot - prefix.size());
    // Compared as text, so a version with a leading zero is refused as a different one.
    if (version != std::to_string(kVariantFormatVersion)) {
        fault = Say("ссылка записана в версии %1, а программа читает версию %2",
                    {VerbatimWords(std::string(version)), Number(kVariantFormatVersion)});
        return false;
    }
    const std::string_view payload = fragment.substr(dot + 1);
    std::array<int, 256> value{};
    value.fill(-1);
    // Stops at 64 to leave out the array's terminating zero, which would otherwise count as a
    // character of the alphabet. Padding with '=' stays at -1 and is refused.
    for (int i = 0; i < 64; ++i)
        value[static_cast<unsigned char>(kAlphabet[i])] = i;
    std::string bytes;
    bytes.reserve(payload.size() / 4 * 3 + 2);
    unsigned bits = 0;
    int count = 0;
    for (std::size_t i = 0; i < payload.size(); ++i) {
        const int v = value[static_cast<unsigned char>(payload[i])];
        if (v < 0) {
            std::size_t charLength = 1;
            const std::string shown = CharacterAt(payload, i, charLength);
            // Counted as an editor counts characters, from the '#' on.
            std::int64_t position = static_cast<std::int64_t>(dot) + 3;
            for (std::size_t j = 0; j < i; ++j)
                if ((static_cast<unsigned char>(payload[j]) & 0xC0) != 0x80) ++position;
            // With "cmv1." the dot's index is 4, so the first character after it is at place 7:
            // '#' is place 1 and the dot place 6.
            fault = Say("знак «%1» на месте %2 — не из тех, которыми пишется ссылка: A–Z, a–z, "
                        "0–9, «-» и «_»",
                        {VerbatimWords(shown), Number(position)});
            return false;
        }
        bits = bits << 6 | static_cast<unsigned>(v);
        if (++count == 4) {
            bytes += static_cast<char>((bits >> 16) & 0xFF);
            bytes += static_cast<char>((bits >> 8) & 0xFF);
            bytes += static_cast<char>(bits & 0xFF);
            bits = 0;
            count = 0;
        }
    }
    // A single character carries six bits, less than a byte, so no encoder ends on one.
    if (count == 1) {
        fault = Say("ссылка оборвана: её последний знак не составляет байта");
        return false;
    }
    // Two characters hold 12 bits, of which the low 4 are filling: "TQ" is 19 * 64 + 16 = 1232,
    // and 1232 >> 4 is 77, "M". Three hold 18 bits with 2 of filling.
    if (count == 2) bytes += static_cast<char>((bits >> 4) & 0xFF);
    if (count == 3) {
        bytes += static_cast<char>((bits >> 10) & 0xFF);
        bytes += static_cast<char>((bits >> 2) & 0xFF);
    }
    VariantReadFault why;
    // `out` is first handed on here, so the refusals above leave it untouched.
    if (!ReadVariantJson(bytes, out, why)) {
        fault = VariantFaultWords(why);
        return false;
    }
    return true;
}

} // namespace cm::page
