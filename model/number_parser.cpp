#include "model/number_parser.h"

#include "model/extended.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <vector>

namespace cm {

namespace {

// Characters that show nothing or only turn the text's direction: a field
// holding one looks valid, and in the message it would look valid too, or
// turn the message around. Unicode's default-ignorable characters, the
// bidirectional controls and the line and paragraph separators.
bool IsInvisibleMark(char32_t c) {
    return c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 ||
           c == 0x17B4 || c == 0x17B5 || (c >= 0x180B && c <= 0x180F) ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB) ||
           (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) ||
           (c >= 0xE0000 && c <= 0xE0FFF);
}

// The code point of the well-formed UTF-8 sequence at text[i] and its length,
// or a length of 0.
std::size_t Decode(const std::string& text, std::size_t i, char32_t& c) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t min = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

std::string Message(const std::string& text) {
    std::string message = "'";
    message.reserve(text.size() + 40);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const auto b = static_cast<unsigned char>(ch);
        // UTF-8 never uses bytes below 0x80 inside a longer sequence, so each
        // of these is a character of its own. U+2400 + b is E2 90 80+b.
        if (b < 0x20) {
            message += "\xE2\x90";
            message += static_cast<char>(0x80 + b);
        } else if (b == 0x7F) {
            message += "\xE2\x90\xA1";
        } else if (char32_t c = 0; b >= 0x80 && Decode(text, i, c) != 0) {
            const std::size_t length = Decode(text, i, c);
            if (IsInvisibleMark(c)) {
                char escape[16];
                std::snprintf(escape, sizeof escape, "<U+%04X>", static_cast<unsigned>(c));
                message += escape;
            } else {
                message.append(text, i, length);
            }
            i += length - 1;
        } else {
            message += ch;
        }
    }
    message += "' is not a valid floating point value";
    return message;
}

} // namespace

ConversionError::ConversionError(const std::string& text)
    : std::runtime_error(Message(text)), text_(text) {}

namespace {

// The largest power of ten the extended format holds: 10^4932 < 1.19e4932 < 10^4933.
constexpr unsigned kMaxFinitePow10 = 4932;

// 10^k rounded once to the nearest extended value (ties to even), or +inf
// beyond the range. Repeated multiplication (or squaring) rounds at every step and
// drifts by tens of units in the last place at large k, and powl differs
// between C libraries; so 10^k = 5^k * 2^k is formed with 5^k as an exact
// integer and only its top 64 bits are kept. Up to 10^27 the power is exact.
Extended Pow10(unsigned k) {
    if (k > kMaxFinitePow10) return Extended::Infinity();

    // 5^k as little-endian 32-bit limbs, grown by factors of at most 5^13.
    std::vector<std::uint32_t> limbs{1};
    for (unsigned left = k; left > 0;) {
        const unsigned step = left < 13 ? left : 13;
        std::uint64_t factor = 1;
        for (unsigned i = 0; i < step; ++i)
            factor *= 5;
        std::uint64_t carry = 0;
        for (auto& limb : limbs) {
            const std::uint64_t p = limb * factor + carry;
            limb = static_cast<std::uint32_t>(p);
            carry = p >> 32;
        }
        if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
        left -= step;
    }

    const auto bitAt = [&](long long i) -> std::uint64_t {
        return (limbs[static_cast<size_t>(i / 32)] >> (i % 32)) & 1U;
    };
    const long long bits =
        static_cast<long long>(limbs.size() - 1) * 32 + (32 - __builtin_clz(limbs.back()));
    // Keep the top 64 bits of 5^k; round the rest off to nearest, ties to even.
    const long long dropped = bits > 64 ? bits - 64 : 0;
    std::uint64_t mantissa = 0;
    for (long long i = bits - 1; i >= dropped; --i)
        mantissa = (mantissa << 1) | bitAt(i);
    long long exp2 = static_cast<long long>(k) + dropped;
    if (dropped > 0 && bitAt(dropped - 1) != 0) {
        bool above = (mantissa & 1U) != 0; // a tie rounds up only to reach even
        const long long below = dropped - 1;
        for (long long w = 0; w < below / 32 && !above; ++w)
            above = limbs[static_cast<size_t>(w)] != 0;
        const std::uint32_t partMask = (std::uint32_t{1} << (below % 32)) - 1;
        if ((limbs[static_cast<size_t>(below / 32)] & partMask) != 0) above = true;
        if (above && ++mantissa == 0) { // carried out of 64 bits
            mantissa = std::uint64_t{1} << 63;
            ++exp2;
        }
    }
    return Extended::FromParts(mantissa, static_cast<int>(exp2));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<long double> TryParseNumber(std::string_view text, std::string_view separator) {
    // Every step in the extended format: its values are long doubles on every
    // build, so the result is returned as one.
    const size_t n = text.size();
    size_t i = 0;

    while (i < n && text[i] == ' ')
        ++i;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    Extended value = 0;
    bool tookMantissa = false;
    while (i < n && IsDigit(text[i])) {
        value = value * 10 + Extended(text[i] - '0');
        tookMantissa = true;
        ++i;
    }
    long long fractionDigits = 0;
    if (!separator.empty() && text.substr(i).starts_with(separator)) {
        i += separator.size();
        tookMantissa = true;
        while (i < n && IsDigit(text[i])) {
            value = value * 10 + Extended(text[i] - '0');
            ++fractionDigits;
            ++i;
        }
    }
    if (!tookMantissa) return std::nullopt;

    long long exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        // The digit that reaches 500 is still taken; a further digit is left
        // over and fails the end-of-text check below.
        while (i < n && IsDigit(text[i]) && exponent < 500) {
            exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (expNegative) exponent = -exponent;
    }

    while (i < n && text[i] == ' ')
        ++i;
    if (i != n) return std::nullopt;

    // More mantissa digits than the extended range can hold.
    if (!IsFinite(value)) return std::nullopt;

    const long long scale = exponent - fractionDigits;
    if (!value.isZero() && scale > 0) {
        value *= Pow10(static_cast<unsigned>(scale));
    } else if (!value.isZero() && scale < 0) {
        // Beyond 10^4932 the divisor itself would overflow; dividing by the
        // largest finite power first keeps the quotient normal for as long as
        // the value allows.
        unsigned long long k = static_cast<unsigned long long>(-scale);
        while (k > kMaxFinitePow10) {
            value /= Pow10(kMaxFinitePow10);
            k -= kMaxFinitePow10;
        }
        value /= Pow10(static_cast<unsigned>(k));
    }
    if (IsInf(value)) return std::nullopt;

    return (negative ? -value : value).ToLongDouble();
}

long double ParseNumber(std::string_view text, std::string_view separator) {
    if (const std::optional<long double> value = TryParseNumber(text, separator)) return *value;
    throw ConversionError(std::string(text));
}

} // namespace cm
