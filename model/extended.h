#pragma once
// The program's extended precision: a binary floating-point number with a
// 64-bit significand and the exponent range of the 80-bit format (normal
// numbers down to 2^-16382, gradual underflow down to 2^-16445, overflow past
// 2^16384), every operation rounded once, to nearest with ties to even.
// The number reader, the label format, the clock and the tracked point are
// defined in this precision, so that the same inputs give the same bits
// whatever the compiler's long double is.
//
// Where long double is that very format (x86 with the FPU's precision at 64
// bits, as every process starts) Extended is a thin wrapper over it; elsewhere
// it is SoftExtended, done in integers. Both are always built where long double
// is the 80-bit format, so the tests can hold the two side by side.
//
// Every Extended value is exactly a long double on both kinds of build (a
// 113-bit significand with the same exponent range holds any 64-bit one), so
// interfaces may keep long double; a long double with more significant bits
// than 64 is rounded once on the way in.

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace cm {

// The significand and binary exponent of a finite nonzero magnitude:
// |x| = significand * 2^exponent with the significand's top bit set.
struct ExtendedParts {
    std::uint64_t significand = 0;
    int exponent = 0;
};

class SoftExtended {
  public:
    constexpr SoftExtended() = default;
    SoftExtended(double value);
    SoftExtended(float value) : SoftExtended(static_cast<double>(value)) {}
    SoftExtended(int value) : SoftExtended(static_cast<long long>(value)) {}
    SoftExtended(long long value);
    SoftExtended(unsigned long long value);
    SoftExtended(unsigned long value) : SoftExtended(static_cast<unsigned long long>(value)) {}
    SoftExtended(unsigned value) : SoftExtended(static_cast<unsigned long long>(value)) {}
    explicit SoftExtended(long double value);

    // significand * 2^exponent, rounded once.
    static SoftExtended FromParts(std::uint64_t significand, int exponent);
    static SoftExtended Infinity();
    static SoftExtended NaN();

    float ToFloat() const;
    double ToDouble() const;
    long double ToLongDouble() const;

    friend SoftExtended operator+(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator-(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator*(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator/(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator-(const SoftExtended& a) {
        SoftExtended r = a;
        r.negative_ = !r.negative_;
        return r;
    }
    SoftExtended& operator+=(const SoftExtended& b) { return *this = *this + b; }
    SoftExtended& operator-=(const SoftExtended& b) { return *this = *this - b; }
    SoftExtended& operator*=(const SoftExtended& b) { return *this = *this * b; }
    SoftExtended& operator/=(const SoftExtended& b) { return *this = *this / b; }

    friend bool operator==(const SoftExtended& a, const SoftExtended& b);
    friend bool operator<(const SoftExtended& a, const SoftExtended& b);
    friend bool operator!=(const SoftExtended& a, const SoftExtended& b) { return !(a == b); }
    friend bool operator>(const SoftExtended& a, const SoftExtended& b) { return b < a; }
    friend bool operator<=(const SoftExtended& a, const SoftExtended& b) { return a < b || a == b; }
    friend bool operator>=(const SoftExtended& a, const SoftExtended& b) { return b < a || a == b; }

    bool isNaN() const { return kind_ == Kind::NaN; }
    bool isInf() const { return kind_ == Kind::Inf; }
    bool signBit() const { return negative_; }
    bool isZero() const { return kind_ == Kind::Finite && significand_ == 0; }
    ExtendedParts parts() const { return {significand_, exponent_ - 63}; }

  private:
    enum class Kind : std::uint8_t { Finite, Inf, NaN };
    friend struct SoftExtendedMath;
    // Finite: |value| = significand_ * 2^(exponent_ - 63), significand_ 0 for
    // zero and otherwise with its top bit set.
    std::uint64_t significand_ = 0;
    int exponent_ = 0;
    bool negative_ = false;
    Kind kind_ = Kind::Finite;
};

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381 &&                  \
    (defined(__x86_64__) || defined(__i386__))
#define CM_EXTENDED_IS_LONG_DOUBLE 1

// long double itself: its arithmetic is the x87's, rounded at 64 bits.
class NativeExtended {
  public:
    constexpr NativeExtended() = default;
    constexpr NativeExtended(double value) : v_(value) {}
    constexpr NativeExtended(float value) : v_(value) {}
    constexpr NativeExtended(int value) : v_(value) {}
    constexpr NativeExtended(long long value) : v_(static_cast<long double>(value)) {}
    constexpr NativeExtended(unsigned long long value) : v_(static_cast<long double>(value)) {}
    constexpr NativeExtended(unsigned long value) : v_(static_cast<long double>(value)) {}
    constexpr NativeExtended(unsigned value) : v_(value) {}
    constexpr explicit NativeExtended(long double value) : v_(value) {}

    static NativeExtended FromParts(std::uint64_t significand, int exponent);
    static NativeExtended Infinity() { return NativeExtended(__builtin_huge_vall()); }
    static NativeExtended NaN() { return NativeExtended(__builtin_nanl("")); }

    float ToFloat() const { return static_cast<float>(v_); }
    double ToDouble() const { return static_cast<double>(v_); }
    long double ToLongDouble() const { return v_; }

    friend NativeExtended operator+(NativeExtended a, NativeExtended b) { return NativeExtended(a.v_ + b.v_); }
    friend NativeExtended operator-(NativeExtended a, NativeExtended b) { return NativeExtended(a.v_ - b.v_); }
    friend NativeExtended operator*(NativeExtended a, NativeExtended b) { return NativeExtended(a.v_ * b.v_); }
    friend NativeExtended operator/(NativeExtended a, NativeExtended b) { return NativeExtended(a.v_ / b.v_); }
    friend NativeExtended operator-(NativeExtended a) { return NativeExtended(-a.v_); }
    NativeExtended& operator+=(NativeExtended b) { v_ += b.v_; return *this; }
    NativeExtended& operator-=(NativeExtended b) { v_ -= b.v_; return *this; }
    NativeExtended& operator*=(NativeExtended b) { v_ *= b.v_; return *this; }
    NativeExtended& operator/=(NativeExtended b) { v_ /= b.v_; return *this; }

    friend bool operator==(NativeExtended a, NativeExtended b) { return a.v_ == b.v_; }
    friend bool operator!=(NativeExtended a, NativeExtended b) { return a.v_ != b.v_; }
    friend bool operator<(NativeExtended a, NativeExtended b) { return a.v_ < b.v_; }
    friend bool operator>(NativeExtended a, NativeExtended b) { return a.v_ > b.v_; }
    friend bool operator<=(NativeExtended a, NativeExtended b) { return a.v_ <= b.v_; }
    friend bool operator>=(NativeExtended a, NativeExtended b) { return a.v_ >= b.v_; }

    bool isNaN() const { return __builtin_isnan(v_); }
    bool isInf() const { return __builtin_isinf(v_); }
    bool signBit() const { return __builtin_signbit(v_); }
    bool isZero() const { return v_ == 0; }
    ExtendedParts parts() const;

  private:
    long double v_ = 0;
};

using Extended = NativeExtended;
#else
using Extended = SoftExtended;
#endif

template <class T> bool IsNaN(const T& x) { return x.isNaN(); }
template <class T> bool IsInf(const T& x) { return x.isInf(); }
template <class T> bool IsFinite(const T& x) { return !x.isNaN() && !x.isInf(); }
template <class T> bool SignBit(const T& x) { return x.signBit(); }
template <class T> T Abs(const T& x) { return x.signBit() ? -x : x; }

// The square root and sqrt(a^2 + b^2) of the exact arguments, rounded once.
// The x87's square root is exactly rounded, so there Sqrt is its own; the
// hypotenuse is done in integers on every build (the C library's long double
// one misses by a unit in a few cases of ten thousand).
SoftExtended Sqrt(const SoftExtended& x);
SoftExtended Hypot(const SoftExtended& a, const SoftExtended& b);
#if defined(CM_EXTENDED_IS_LONG_DOUBLE)
inline NativeExtended Sqrt(const NativeExtended& x) { return NativeExtended(__builtin_sqrtl(x.ToLongDouble())); }
NativeExtended Hypot(const NativeExtended& a, const NativeExtended& b);
#endif

// The sine and cosine of the exact argument, rounded to Extended from the
// quadruple precision's own (within one unit of its 113th bit), so that both
// kinds of build give the exactly rounded result unless the true value lies
// within about 2^-48 units of a midpoint of two Extended values. The x87's
// long double sine is not used: it misses by a unit in about one case of a
// hundred.
Extended Sin(const Extended& x);
Extended Cos(const Extended& x);
// The same for the tangent and the inverse functions: the WebAssembly C
// library's quadruple ones agree with libquadmath's within a unit of the
// 113th bit, like its sine and cosine.
Extended Tan(const Extended& x);
Extended Asin(const Extended& x);
Extended Acos(const Extended& x);
Extended Atan(const Extended& x);

// e^x, the natural logarithm and x^y, done in the format's own operations
// (with the error of each carried in a second number where it matters), so
// that every build gives the same bits: the WebAssembly C library computes
// its long double ones in double precision. The results are within about a
// unit of the last place (the tests measure it against libquadmath); x^n for
// n = 0, 1, 2, 3 and -1 is 1, x, x*x, x*x*x and 1/x, as the x87's C library
// gives them, and other integer powers are carried to twice the precision and
// rounded once. The values at special arguments are the C library's: x^0 and
// 1^y are 1 even for NaN, a negative base has only integer powers, 0^-n is
// infinite, and so on.
SoftExtended Exp(const SoftExtended& x);
SoftExtended Ln(const SoftExtended& x);
SoftExtended Pow(const SoftExtended& x, const SoftExtended& y);
#if defined(CM_EXTENDED_IS_LONG_DOUBLE)
NativeExtended Exp(const NativeExtended& x);
NativeExtended Ln(const NativeExtended& x);
NativeExtended Pow(const NativeExtended& x, const NativeExtended& y);
#endif

} // namespace cm
