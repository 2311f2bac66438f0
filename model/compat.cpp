#include "model/compat.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace cm::portable {

namespace {

// Digits and decimal exponent of a positive finite value: value is about
// digits[0].digits[1..] * 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// The text below never holds a decimal point, so the C library's reading and
// writing cannot depend on the locale: "12345e-4" stands for 1.2345.
std::string Plain(const Decimal& d) {
    return d.digits + 'e' + std::to_string(d.exponent - static_cast<int>(d.digits.size()) + 1);
}

template <class T> T ReadBack(const std::string& text) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text.c_str(), nullptr);
    else if constexpr (std::is_same_v<T, double>)
        return std::strtod(text.c_str(), nullptr);
    else
        return std::strtold(text.c_str(), nullptr);
}

__extension__ typedef unsigned __int128 U128;

// The exact decimal expansion of a positive finite value: value =
// digits * 10^-fractionDigits, digits without leading zeros. Done in integers
// (m * 2^e is m * 5^-e / 10^-e), since not every C library's printf writes a
// long double with all its bits.
struct Exact {
    std::string digits;
    int fractionDigits = 0;
};

// The whole significand of a finite positive long double as an integer (up to
// 128 bits) and its exponent: frexp and scaling by powers of two are exact.
void Split(long double value, U128& m, int& e2) {
    int e = 0;
    const long double f = std::frexp(value, &e);
    const long double top = std::ldexp(f, 64);
    const auto high = static_cast<std::uint64_t>(top);
    const auto low = static_cast<std::uint64_t>(std::ldexp(top - static_cast<long double>(high), 64));
    m = (U128(high) << 64) | low;
    e2 = e - 128;
}

Exact ExactDecimal(U128 m, int e2) {
    while ((m & 1) == 0) {
        m >>= 1;
        ++e2;
    }
    constexpr std::uint32_t kBase = 1000000000;
    std::vector<std::uint32_t> limbs; // little-endian
    for (; m != 0; m /= kBase)
        limbs.push_back(static_cast<std::uint32_t>(m % kBase));
    const auto multiply = [&](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs) {
            const std::uint64_t p = std::uint64_t(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(p % kBase);
            carry = p / kBase;
        }
        for (; carry != 0; carry /= kBase)
            limbs.push_back(static_cast<std::uint32_t>(carry % kBase));
    };
    const bool binary = e2 >= 0;
    for (int left = binary ? e2 : -e2; left > 0;) {
        const int step = left < 13 ? left : 13; // 5^13 and 2^13 stay below 2^31
        std::uint32_t factor = 1;
        for (int i = 0; i < step; ++i)
            factor *= binary ? 2 : 5;
        multiply(factor);
        left -= step;
    }
    Exact x;
    x.fractionDigits = binary ? 0 : -e2;
    x.digits = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        x.digits.append(9 - part.size(), '0');
        x.digits += part;
    }
    return x;
}

Exact ExactDecimal(long double value) {
    U128 m = 0;
    int e2 = 0;
    Split(value, m, e2);
    return ExactDecimal(m, e2);
}

// Decimals compared exactly: d against x.
int Compare(const Decimal& d, const Exact& x) {
    std::string a = d.digits, b = x.digits;
    const int ea = d.exponent;
    const int eb = static_cast<int>(b.size()) - 1 - x.fractionDigits;
    a.erase(a.find_last_not_of('0') + 1);
    b.erase(b.find_last_not_of('0') + 1);
    if (ea != eb) return ea < eb ? -1 : 1;
    const int c = a.compare(b); // same leading place: the digits decide
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The program's long doubles are values of 64 significant bits with the
// exponent range of the 80-bit format, whatever the build's long double is:
// this rounds one to them (to nearest, ties to even, gradual underflow).
// Returns false past the largest; m is 0 where the value rounds to zero.
// A tie is reported, since the long double may itself be a rounded text.
bool RoundTo64(long double value, std::uint64_t& m, int& e2, bool* tie = nullptr) {
    U128 sig = 0;
    Split(value, sig, e2);
    // sig has its top bit at 127.
    int shift = 64;
    const int lowest = -16445;
    if (e2 + shift < lowest) shift = lowest - e2;
    if (tie != nullptr) *tie = false;
    if (shift >= 128) {
        const bool above = shift == 128 && sig > (U128(1) << 127);
        if (tie != nullptr) *tie = shift == 128 && sig == (U128(1) << 127);
        m = above ? 1 : 0;
        e2 = lowest;
        return true;
    }
    const U128 dropped = sig & ((U128(1) << shift) - 1);
    U128 kept = sig >> shift;
    const U128 half = U128(1) << (shift - 1);
    if (tie != nullptr) *tie = dropped == half;
    if (dropped > half || (dropped == half && (kept & 1) != 0)) ++kept;
    e2 += shift;
    if (kept >> 64 != 0) {
        kept >>= 1;
        ++e2;
    }
    m = static_cast<std::uint64_t>(kept);
    return m == 0 || e2 + 63 <= 16383;
}

// The exact value rounded to the nearest decimal of `precision` digits, ties
// to even.
Decimal Nearest(const Exact& x, int precision) {
    Decimal d;
    d.exponent = static_cast<int>(x.digits.size()) - 1 - x.fractionDigits;
    const auto p = static_cast<std::size_t>(precision);
    if (x.digits.size() <= p) {
        d.digits = x.digits + std::string(p - x.digits.size(), '0');
        return d;
    }
    d.digits = x.digits.substr(0, p);
    const char next = x.digits[p];
    const bool rest = x.digits.find_first_not_of('0', p + 1) != std::string::npos;
    const bool odd = ((d.digits.back() - '0') & 1) != 0;
    if (next > '5' || (next == '5' && (rest || odd))) {
        std::size_t i = p;
        while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            ++d.exponent;
        } else {
            ++d.digits[i - 1];
        }
    }
    return d;
}

// The decimal of as many digits one step up or down from d.
Decimal Step(Decimal d, bool up) {
    std::string& s = d.digits;
    if (up) {
        std::size_t i = s.size();
        while (i > 0 && s[i - 1] == '9') s[--i] = '0';
        if (i == 0) {
            s[0] = '1';
            ++d.exponent;
        } else {
            ++s[i - 1];
        }
    } else {
        if (s[0] == '1' && s.find_first_not_of('0', 1) == std::string::npos) {
            // Below a power of ten the digits are ten times finer.
            s.assign(s.size(), '9');
            --d.exponent;
            return d;
        }
        std::size_t i = s.size();
        while (s[i - 1] == '0') s[--i] = '9';
        --s[i - 1];
    }
    return d;
}

// The fewest digits that read back to value; among those, the nearest to it.
// The nearest decimal of n digits is tried first; if it does not read back,
// the only other candidate of n digits is its neighbour on the other side of
// value (any decimal further out lies beyond one of the two).
template <class T> Decimal Shortest(T value) {
    const int most = std::numeric_limits<T>::max_digits10;
    const Exact exact = ExactDecimal(value);
    Decimal d;
    for (int precision = 1; precision <= most; ++precision) {
        d = Nearest(exact, precision);
        const T back = ReadBack<T>(Plain(d));
        if (back == value) break;
        const Decimal other = Step(d, back < value);
        if (ReadBack<T>(Plain(other)) == value) {
            d = other;
            break;
        }
    }
    const std::size_t last = d.digits.find_last_not_of('0');
    d.digits.resize(last + 1);
    return d;
}

// The same search for a value of 64 significant bits, m * 2^e2, against the
// exact bounds of the decimals that round to it: half a unit either side, a
// quarter below a power of two; a decimal on a bound rounds to it only when m
// is even.
Decimal Shortest64(std::uint64_t m, int e2) {
    const bool powerOfTwo = m == (std::uint64_t{1} << 63) && e2 > -16445;
    const Exact exact = ExactDecimal(m, e2);
    const Exact above = ExactDecimal((U128(m) << 1) + 1, e2 - 1);
    const Exact below = powerOfTwo ? ExactDecimal((U128(m) << 2) - 1, e2 - 2)
                                   : ExactDecimal((U128(m) << 1) - 1, e2 - 1);
    const bool even = (m & 1) == 0;
    const auto readsBack = [&](const Decimal& d) {
        const int low = Compare(d, below), high = Compare(d, above);
        return (low > 0 || (low == 0 && even)) && (high < 0 || (high == 0 && even));
    };
    Decimal d;
    for (int precision = 1; precision <= 21; ++precision) {
        d = Nearest(exact, precision);
        if (readsBack(d)) break;
        const Decimal other = Step(d, Compare(d, exact) < 0);
        if (readsBack(other)) {
            d = other;
            break;
        }
    }
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    return d;
}

std::to_chars_result Put(char* first, char* last, const std::string& text) {
    if (static_cast<std::size_t>(last - first) < text.size())
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

template <class T> std::to_chars_result Write(char* first, char* last, T value) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return Put(first, last, sign + "nan");
    if (std::isinf(value)) return Put(first, last, sign + "inf");
    if (value == 0) return Put(first, last, sign + "0");
    Decimal d;
    Exact whole;
    if constexpr (std::is_same_v<T, long double>) {
        std::uint64_t m = 0;
        int e2 = 0;
        if (!RoundTo64(std::fabs(value), m, e2)) return Put(first, last, sign + "inf");
        if (m == 0) return Put(first, last, sign + "0");
        d = Shortest64(m, e2);
        whole = ExactDecimal(m, e2);
    } else {
        d = Shortest(std::fabs(value));
        whole = ExactDecimal(std::fabs(value));
    }
    const int n = static_cast<int>(d.digits.size());
    const int e = d.exponent;

    std::string exponent = std::to_string(e < 0 ? -e : e);
    if (exponent.size() < 2) exponent.insert(0, 1, '0');
    std::string scientific = sign + d.digits[0];
    if (n > 1) scientific += '.' + d.digits.substr(1);
    scientific += (e < 0 ? "e-" : "e+") + exponent;

    std::string fixed = sign;
    if (e >= n - 1) {
        // A whole number is written with all its digits, as %.0f writes it,
        // not padded with zeros after the shortest digits.
        fixed += whole.digits;
    }
    else if (e >= 0)
        fixed += d.digits.substr(0, e + 1) + '.' + d.digits.substr(e + 1);
    else
        fixed += "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + d.digits;

    return Put(first, last, scientific.size() < fixed.size() ? scientific : fixed);
}

bool Letters(const char* p, const char* last, const char* word) {
    for (; *word != '\0'; ++p, ++word)
        if (p == last || (*p | 0x20) != *word) return false;
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

template <class T> std::from_chars_result Read(const char* first, const char* last, T& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    const T sign = negative ? T(-1) : T(1);

    if (Letters(p, last, "inf")) {
        p += Letters(p, last, "infinity") ? 8 : 3;
        value = sign * std::numeric_limits<T>::infinity();
        return {p, std::errc()};
    }
    if (Letters(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (IsDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_'))
                ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        value = std::copysign(std::numeric_limits<T>::quiet_NaN(), sign);
        return {p, std::errc()};
    }

    std::string digits = negative ? "-" : "";
    bool nonzero = false;
    long fraction = 0;
    bool any = false;
    for (; p != last && IsDigit(*p); ++p) {
        digits += *p;
        nonzero |= *p != '0';
        any = true;
    }
    if (p != last && *p == '.') {
        const char* q = p + 1;
        for (; q != last && IsDigit(*q); ++q) {
            digits += *q;
            nonzero |= *q != '0';
            ++fraction;
            any = true;
        }
        if (any) p = q;
    }
    if (!any) return {first, std::errc::invalid_argument};

    long exponent = 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        const bool down = q != last && *q == '-';
        if (q != last && (*q == '-' || *q == '+')) ++q;
        if (q != last && IsDigit(*q)) {
            for (; q != last && IsDigit(*q); ++q)
                if (exponent < 1000000) exponent = exponent * 10 + (*q - '0');
            if (down) exponent = -exponent;
            p = q;
        }
    }
    T result = ReadBack<T>(digits + 'e' + std::to_string(exponent - fraction));
    if constexpr (std::is_same_v<T, long double>) {
        // Rounded to 64 bits; where the C library's wider result lies exactly
        // on a midpoint of two such values, the text itself decides.
        if (std::isfinite(result) && result != 0) {
            Decimal text;
            const std::size_t lead = digits.find_first_not_of("-0");
            text.digits = digits.substr(lead);
            text.exponent = static_cast<int>(exponent - fraction) +
                            static_cast<int>(digits.size() - lead) - 1;
            std::uint64_t m = 0;
            int e2 = 0;
            bool tie = false;
            const long double magnitude = std::fabs(result);
            RoundTo64(magnitude, m, e2, &tie);
            long double nudged = magnitude;
            if (tie) {
                const int side = Compare(text, ExactDecimal(magnitude));
                if (side != 0) nudged = std::nextafter(magnitude, side > 0 ? HUGE_VALL : 0.0L);
            }
            const bool finite = RoundTo64(nudged, m, e2);
            const long double rounded =
                finite ? std::ldexp(static_cast<long double>(m), e2) : HUGE_VALL;
            // As the standard library reads a long double: a result below the
            // normal range that is not exact is out of range too.
            if (m != 0 && finite && e2 + 64 - __builtin_clzll(m) - 1 < -16382 &&
                Compare(text, ExactDecimal(m, e2)) != 0)
                return {p, std::errc::result_out_of_range};
            result = negative ? -rounded : rounded;
        }
    }
    if (std::isinf(result) || (result == 0 && nonzero)) return {p, std::errc::result_out_of_range};
    value = result;
    return {p, std::errc()};
}

} // namespace

std::to_chars_result ToChars(char* first, char* last, double value) {
    return Write(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
    return Write(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, long double value) {
    return Write(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return Read(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, long double& value) {
    return Read(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return Read(first, last, value);
}

} // namespace cm::portable
