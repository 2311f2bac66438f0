#include "model/label_format.h"

#include "model/extended.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace cm {

namespace {

constexpr int kSignificantDigits = 18;
constexpr int kMinWidth = 5;
// The form follows the value's magnitude: just below this the 18-digit step
// may carry to 1000000000000000000, which the fixed form shows as it is.
constexpr unsigned long long kExponentFrom = 1000000000000000000ULL;

// The exact decimal expansion of a finite, non-negative extended value:
// magnitude = digits * 10^-fractionDigits, digits without leading zeros.
// It is m * 2^e with a 64-bit m; for e < 0 that equals
// m * 5^-e / 10^-e, so both cases are one integer product, done here in
// base 10^9 limbs.
struct Decimal {
    std::string digits;
    long long fractionDigits = 0;
};

Decimal ExactDecimal(const Extended& magnitude) {
    if (magnitude.isZero()) return {"0", 0};
    const ExtendedParts parts = magnitude.parts();
    std::uint64_t m = parts.significand;
    long long e2 = parts.exponent;
    while ((m & 1U) == 0 && e2 < 0) {
        m >>= 1;
        ++e2;
    }

    constexpr std::uint64_t kBase = 1000000000;
    std::vector<std::uint64_t> limbs; // little-endian, each below kBase
    for (std::uint64_t rest = m; rest != 0; rest /= kBase)
        limbs.push_back(rest % kBase);

    const auto multiply = [&](std::uint64_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs) {
            const std::uint64_t p = limb * factor + carry;
            limb = p % kBase;
            carry = p / kBase;
        }
        for (; carry != 0; carry /= kBase)
            limbs.push_back(carry % kBase);
    };
    // Factors stay below 2^31 so that limb * factor + carry fits 64 bits.
    const bool binary = e2 >= 0;
    const int chunk = binary ? 29 : 13;
    const std::uint64_t base = binary ? 2 : 5;
    for (long long left = binary ? e2 : -e2; left > 0;) {
        const int step = left < chunk ? static_cast<int>(left) : chunk;
        std::uint64_t factor = 1;
        for (int i = 0; i < step; ++i)
            factor *= base;
        multiply(factor);
        left -= step;
    }

    Decimal d;
    d.fractionDigits = binary ? 0 : -e2;
    d.digits = std::to_string(limbs.back());
    for (size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        d.digits.append(9 - part.size(), '0');
        d.digits += part;
    }
    return d;
}

// Adds one unit in the last place of a digit string.
void Increment(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The 18-digit step rounds to nearest with ties to even, as the FPU rounds.
void RoundToSignificant(Decimal& d) {
    if (d.digits.size() <= static_cast<size_t>(kSignificantDigits)) return;
    const std::string tail = d.digits.substr(kSignificantDigits);
    d.digits.resize(kSignificantDigits);
    d.fractionDigits -= static_cast<long long>(tail.size());
    const bool restNonZero = tail.find_first_not_of('0', 1) != std::string::npos;
    const bool lastOdd = ((d.digits.back() - '0') & 1) != 0;
    if (tail[0] > '5' || (tail[0] == '5' && (restNonZero || lastOdd))) Increment(d.digits);
    if (d.fractionDigits < 0) {
        d.digits.append(static_cast<size_t>(-d.fractionDigits), '0');
        d.fractionDigits = 0;
    }
}

size_t CharacterCount(std::string_view utf8) {
    size_t count = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) ++count;
    return count;
}

} // namespace

std::string FormatLabelNumber(long double number, std::string_view separator) {
    const Extended value(number);
    if (IsNaN(value)) return "  NAN";
    if (IsInf(value)) return SignBit(value) ? " -INF" : "  INF";

    // Anything below 0.004 shows as zero after both roundings; this spares the
    // long expansion of the tiniest values.
    const Extended magnitude = Abs(value);
    if (magnitude < Extended(0.004)) return std::string(" 0") + std::string(separator) + "00";

    Decimal d = ExactDecimal(magnitude);
    RoundToSignificant(d);
    const long long integerDigits = static_cast<long long>(d.digits.size()) - d.fractionDigits;

    std::string body;
    bool zero = false;
    if (magnitude >= Extended(kExponentFrom)) {
        // Three significant digits, rounded half away from zero like the fixed
        // form, and a signed exponent of at least two digits: 1,00E+18,
        // -2,50E+4931. The 18-digit step never takes such a value below 1e18.
        std::string mantissa = d.digits.substr(0, 3);
        long long exponent = integerDigits - 1;
        if (d.digits[3] >= '5') Increment(mantissa);
        if (mantissa.size() > 3) {
            mantissa.resize(3);
            ++exponent;
        }
        std::string exponentText = std::to_string(exponent);
        if (exponentText.size() < 2) exponentText.insert(0, 1, '0');
        body = mantissa.substr(0, 1) + std::string(separator) + mantissa.substr(1) + "E+" +
               exponentText;
    } else {
        // Two decimals, half away from zero on the magnitude: keep the digits
        // from the highest integer place (at least the units) down to 10^-2,
        // then let the 10^-3 digit decide.
        const auto digitAt = [&](long long power) {
            const long long index =
                static_cast<long long>(d.digits.size()) - 1 - (power + d.fractionDigits);
            return index >= 0 && index < static_cast<long long>(d.digits.size())
                       ? d.digits[static_cast<size_t>(index)]
                       : '0';
        };
        std::string kept;
        for (long long power = integerDigits > 1 ? integerDigits - 1 : 0; power >= -2; --power)
            kept += digitAt(power);
        if (digitAt(-3) >= '5') Increment(kept);
        zero = kept.find_first_not_of('0') == std::string::npos;
        const size_t integerEnd = kept.size() - 2;
        body = kept.substr(0, integerEnd) + std::string(separator) + kept.substr(integerEnd);
    }

    if (SignBit(value) && !zero) body.insert(0, 1, '-');
    const size_t width = CharacterCount(body);
    if (width < static_cast<size_t>(kMinWidth))
        body.insert(0, static_cast<size_t>(kMinWidth) - width, ' ');
    return body;
}

} // namespace cm
