// Fuzzes cm::ParseNumber against a second reading of the same grammar: a
// transition table over tokens decides whether the text is a number, and the
// value is compared with glibc's strtold (correctly rounded for any length) on
// a C-locale copy of the digits. strtold belongs here only, never in the
// program: its grammar and its locale are not ours.
//
// Input: byte 0 picks the separator (bits 0-1: ",", ".", or one of two 2-byte
// UTF-8 separators) and, with bit 2, splices a run of one byte into the text
// (u16 count up to 6000, the byte, the position), so mantissas of thousands of
// digits are reachable from a handful of bytes. The rest is the text.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <stdlib.h>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "model/number_parser.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "the value checks assume the x87 extended format");

namespace {

using cm::fuzz::Escaped;

// None of them holds a space, a sign, a digit or an E, so a separator token
// never hides one of those.
constexpr std::string_view kSeparators[] = {",", ".", "\xD9\xAB", "\xC2\xB7"};

// The mantissa holds every digit before the scaling; 10^4933 and beyond it
// overflows the extended range (whose top is about 1.19e4932).
constexpr std::size_t kDigitsThatFit = 4932;
// 10^k is exact in extended precision up to here (5^27 < 2^64 < 5^28).
constexpr long long kExactPowers = 27;
// The product never divides by a power above this in one step.
constexpr long long kLargestPower = 4932;
constexpr long double kUnitRoundoff = 0x1p-64L;

// ---- Is it a number? The grammar as a table. ----

enum Token { kSpace, kSign, kDigit, kSep, kE, kOther, kTokens };
enum State {
    kLead,     // spaces so far
    kSigned,   // a sign, no digit yet
    kWhole,    // digits before the separator
    kPoint,    // the separator just taken
    kFraction, // digits after it
    kExp,      // E or e just taken
    kExpSign,  // its sign
    kExpDigits,
    kExpFull, // the exponent reached 500: no further digit is taken
    kTrail,   // spaces after the number
    kDead,
    kStates
};

// clang-format off
constexpr State kNext[kStates][kTokens] = {
    //               space   sign      digit       separator  E      other
    /* kLead      */ {kLead,  kSigned,  kWhole,     kPoint,    kDead, kDead},
    /* kSigned    */ {kDead,  kDead,    kWhole,     kPoint,    kDead, kDead},
    /* kWhole     */ {kTrail, kDead,    kWhole,     kPoint,    kExp,  kDead},
    /* kPoint     */ {kTrail, kDead,    kFraction,  kDead,     kExp,  kDead},
    /* kFraction  */ {kTrail, kDead,    kFraction,  kDead,     kExp,  kDead},
    /* kExp       */ {kTrail, kExpSign, kExpDigits, kDead,     kDead, kDead},
    /* kExpSign   */ {kTrail, kDead,    kExpDigits, kDead,     kDead, kDead},
    /* kExpDigits */ {kTrail, kDead,    kExpDigits, kDead,     kDead, kDead},
    /* kExpFull   */ {kTrail, kDead,    kDead,      kDead,     kDead, kDead},
    /* kTrail     */ {kTrail, kDead,    kDead,      kDead,     kDead, kDead},
    /* kDead      */ {kDead,  kDead,    kDead,      kDead,     kDead, kDead},
};
// clang-format on
// A sign alone, spaces alone and the empty text are not numbers.
constexpr bool kAccepting[kStates] = {false, false, true, true, true, true,
                                      true,  true,  true, true, false};

struct Reading {
    bool valid = false;
    bool negative = false;
    std::string whole;    // digits before the separator
    std::string fraction; // digits after it
    long long exponent = 0;
};

Reading Read(std::string_view text, std::string_view separator) {
    Reading r;
    State state = kLead;
    bool expNegative = false;
    for (std::size_t i = 0; i < text.size() && state != kDead;) {
        const char c = text[i];
        Token token = kOther;
        std::size_t length = 1;
        if (text.substr(i).starts_with(separator)) {
            token = kSep;
            length = separator.size();
        } else if (c == ' ') {
            token = kSpace;
        } else if (c == '+' || c == '-') {
            token = kSign;
        } else if (c >= '0' && c <= '9') {
            token = kDigit;
        } else if (c == 'E' || c == 'e') {
            token = kE;
        }
        State next = kNext[state][token];
        switch (next) {
        case kSigned:
            r.negative = c == '-';
            break;
        case kExpSign:
            expNegative = c == '-';
            break;
        case kWhole:
            if (token == kDigit) r.whole += c;
            break;
        case kFraction:
            r.fraction += c;
            break;
        case kExpDigits:
            r.exponent = r.exponent * 10 + (c - '0');
            if (r.exponent >= 500) next = kExpFull;
            break;
        default:
            break;
        }
        state = next;
        i += length;
    }
    r.valid = kAccepting[state];
    if (expNegative) r.exponent = -r.exponent;
    return r;
}

// ---- What is it worth? ----

std::string Show(long double v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.21Lg (%La)", v, v);
    return buf;
}

long double Strtold(const std::string& plain) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    char* end = nullptr;
    const long double v = strtold_l(plain.c_str(), &end, c);
    CM_CHECK(end == plain.c_str() + plain.size(), "the reference could not read " + plain);
    return v;
}

// The exact decimal value rounded once to nearest.
long double CorrectlyRounded(const Reading& r) {
    std::string plain = r.negative ? "-0" : "0";
    plain += r.whole;
    plain += '.';
    plain += r.fraction;
    plain += 'e';
    plain += std::to_string(r.exponent);
    return Strtold(plain);
}

// The given digits as an integer, when it is below 2^64: then every partial
// sum of the product's v = v*10 + d is an integer below 2^64 too, which the
// 64-bit significand holds exactly.
bool FitsExactly(std::string_view digits, std::uint64_t& value) {
    value = 0;
    for (const char c : digits) {
        if (__builtin_mul_overflow(value, 10U, &value) ||
            __builtin_add_overflow(value, static_cast<unsigned>(c - '0'), &value))
            return false;
    }
    return true;
}

bool WithinOneUlp(long double seen, long double exact) {
    return seen == exact || seen == std::nextafter(exact, HUGE_VALL) ||
           seen == std::nextafter(exact, -HUGE_VALL);
}

template <class Context>
void CheckValue(const Reading& want, bool threw, long double got, const Context& context) {
    const std::string digits = want.whole + want.fraction;
    const std::size_t first = digits.find_first_not_of('0');
    const std::string_view significant =
        first == std::string::npos ? std::string_view{} : std::string_view(digits).substr(first);

    if (significant.empty()) {
        CM_CHECK(!threw && got == 0 && std::signbit(got) == want.negative,
                 context() + ": expected a zero of the text's sign, got " +
                     (threw ? std::string("an error") : Show(got)));
        return;
    }

    // Too many digits for the accumulated mantissa: invalid whatever the
    // exponent and separator position would make of it.
    if (significant.size() > kDigitsThatFit + 1) {
        CM_CHECK(threw, context() + ": the mantissa overflows, yet it read " + Show(got));
        return;
    }
    if (significant.size() == kDigitsThatFit + 1) {
        // Whether 4933 digits overflow depends on how they compare with the top
        // of the range; the accumulation's error (~1e-15) decides only inside
        // the band.
        std::string lead(1, significant[0]);
        lead += '.';
        lead += significant.substr(1, 30);
        const long double ratio = Strtold(lead) / (LDBL_MAX / 1e4932L);
        if (ratio > 1 + 1e-12L) {
            CM_CHECK(threw, context() + ": the mantissa overflows, yet it read " + Show(got));
            return;
        }
        if (ratio > 1 - 1e-12L && threw) return;
    }

    if (!threw)
        CM_CHECK(std::signbit(got) == want.negative, context() + ": wrong sign, " + Show(got));
    const long double exact = CorrectlyRounded(want);
    // An overflow counts as the infinity one step past the largest value, so
    // "one unit away" covers a product that overflows where rounding would not.
    const long double seen = threw ? (want.negative ? -HUGE_VALL : HUGE_VALL) : got;
    const auto mismatch = [&](const char* expectation) {
        return context() + ": " + expectation + "; got " +
               (threw ? std::string("an overflow error") : Show(got)) + ", correctly rounded " +
               Show(exact);
    };

    std::uint64_t mantissa = 0;
    const bool fits = FitsExactly(significant, mantissa);
    const long long n = want.exponent - static_cast<long long>(want.fraction.size());
    const long long k = n < 0 ? -n : n;

    // An exact mantissa and an exact power: the multiply or divide is the only
    // rounding, so the result is the correctly rounded one. Nothing here comes
    // near the ends of the range (at most 2^64 * 10^27, at least 10^-27).
    if (fits && k <= kExactPowers) {
        CM_CHECK(!threw && seen == exact, mismatch("must equal the correctly rounded value"));
        return;
    }

    // An exact mantissa and one power rounded to nearest, then one multiply or
    // divide: the power's half unit, carried through, stays below one unit of
    // the result, plus the final half unit, plus the reference's own half unit:
    // under two units, so at most one step apart. This holds in the subnormal
    // range too: there the power's error is below half of the fixed step.
    if (fits && (n > 0 || k <= kLargestPower)) {
        CM_CHECK(WithinOneUlp(seen, exact), mismatch("must be within one unit in the last place"));
        // A power of two times the power of ten is exact, and rounding
        // commutes with it: this pins down the power itself.
        if (n > 0 && (mantissa & (mantissa - 1)) == 0 && std::isfinite(seen) &&
            std::isfinite(exact))
            CM_CHECK(seen == exact, mismatch("a power of two times 10^n must be exact"));
        return;
    }

    // Otherwise each rounding costs at most one unit roundoff of the running
    // value: two per digit accumulated past 2^64 (the multiply and the add),
    // two per scaling step (the power and the multiply or divide). Below the
    // normal range a rounding is absolute instead: half the smallest step each.
    const long long accumulation = fits ? 0 : 2 * static_cast<long long>(significant.size() - 19);
    const long long steps = n == 0 ? 0 : n > 0 ? 1 : (k - 1) / kLargestPower + 1;
    const long double relative =
        static_cast<long double>(accumulation + 2 * steps + 1) * kUnitRoundoff * 1.01L;
    const long double absolute =
        static_cast<long double>(steps + 1) * std::numeric_limits<long double>::denorm_min();
    if (std::isfinite(exact) && std::isfinite(seen)) {
        CM_CHECK(std::fabs(seen - exact) <=
                     relative * std::fmax(std::fabs(seen), std::fabs(exact)) + absolute,
                 mismatch("must be within the rounding bound"));
    } else if (std::isfinite(exact)) {
        CM_CHECK(std::fabs(exact) >= LDBL_MAX * (1 - relative),
                 mismatch("may overflow only at the top of the range"));
    } else if (std::isfinite(seen)) {
        CM_CHECK(std::fabs(seen) >= LDBL_MAX * (1 - relative),
                 mismatch("may stay finite only at the top of the range"));
    }
}

void Check(std::string_view text, std::string_view separator) {
    const auto context = [&] {
        return "text '" + Escaped(text) + "' separator '" + Escaped(separator) + "'";
    };
    const Reading want = Read(text, separator);

    bool threw = false;
    long double got = 0;
    try {
        got = cm::ParseNumber(text, separator);
    } catch (const cm::ConversionError& e) {
        threw = true;
        // Control characters (C0 and DEL) are named by their pictures,
        // U+2400 + code and U+2421, so a NUL cannot end the C string early.
        std::string message = "'";
        for (const char c : text) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20)
                message += std::string{'\xE2', '\x90', static_cast<char>(0x80 | b)};
            else if (b == 0x7F)
                message += "\u2421";
            else
                message += c;
        }
        message += "' is not a valid floating point value";
        CM_CHECK(e.text() == text, context() + ": error names '" + Escaped(e.text()) + "'");
        CM_CHECK(std::string_view(e.what()) == message,
                 context() + ": message '" + Escaped(e.what()) + "'");
    }

    if (!want.valid) {
        CM_CHECK(threw, context() + ": not a number, yet it read " + Show(got));
        return;
    }
    CheckValue(want, threw, got, context);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cm::fuzz::Bytes in(data, size);
    const std::uint8_t control = in.byte();
    const std::string_view separator = kSeparators[control & 3];
    std::string text;
    if ((control & 4) != 0) {
        const std::size_t count = in.u16() % 6001;
        const char fill = static_cast<char>(in.byte());
        const std::uint8_t at = in.byte();
        text = in.rest();
        text.insert(at % (text.size() + 1), count, fill);
    } else {
        text = in.rest();
    }
    Check(text, separator);
    return 0;
}
