#include "model/compat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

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

// The value rounded to the nearest decimal of `precision` digits, ties to
// even, as the C library's %e writes it.
Decimal Nearest(long double value, int precision) {
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%.*Le", precision - 1, value);
    Decimal d;
    const char* p = buffer;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    d.exponent = std::atoi(p + 1);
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
    Decimal d;
    for (int precision = 1; precision <= most; ++precision) {
        d = Nearest(static_cast<long double>(value), precision);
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
    const Decimal d = Shortest(std::fabs(value));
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
        char whole[5000];
        std::snprintf(whole, sizeof whole, "%.0Lf", static_cast<long double>(std::fabs(value)));
        fixed += whole;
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
    const T result = ReadBack<T>(digits + 'e' + std::to_string(exponent - fraction));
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
