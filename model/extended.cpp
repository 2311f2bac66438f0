#include "model/extended.h"

#include <cmath>
#include <cstring>

#if defined(CM_EXTENDED_IS_LONG_DOUBLE)
#include <quadmath.h>
#endif

namespace cm {

namespace {

__extension__ typedef unsigned __int128 U128;

constexpr int kMaxExponent = 16383;      // of the leading bit of the largest finite value
constexpr int kMinNormalExponent = -16382;

int BitLength(U128 v) {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    if (high != 0) return 128 - __builtin_clzll(high);
    const auto low = static_cast<std::uint64_t>(v);
    return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// A magnitude sig * 2^exp2 (plus something below sig's last bit when sticky)
// rounded to `precision` bits, to nearest with ties to even, with gradual
// underflow below 2^minNormal. With sticky set, sig has at least
// precision + 2 bits, so that the remainder's half is among them.
struct Rounded {
    U128 significand = 0; // below 2^precision
    int exponent = 0;     // of the significand's last bit
    bool overflow = false;
};

Rounded Round(U128 sig, int exp2, bool sticky, int precision, int minNormal, int maxExponent) {
    Rounded r;
    if (sig == 0) return r;
    const int n = BitLength(sig);
    const int leading = exp2 + n - 1;
    int last = leading - (precision - 1);
    const int minLast = minNormal - (precision - 1);
    if (last < minLast) last = minLast;
    const int shift = last - exp2;
    U128 kept;
    if (shift <= 0) {
        kept = sig << -shift; // exact; sticky only with enough bits, so shift > 1 then
    } else if (shift > 128) {
        kept = 0; // below half of the smallest step
    } else {
        const U128 dropped = shift == 128 ? sig : sig & ((U128(1) << shift) - 1);
        kept = shift == 128 ? 0 : sig >> shift;
        const U128 half = U128(1) << (shift - 1);
        if (dropped > half || (dropped == half && (sticky || (kept & 1) != 0))) ++kept;
    }
    if (kept == 0) return r;
    if (BitLength(kept) > precision) { // carried up to the next power of two
        kept >>= 1;
        ++last;
    }
    if (last + BitLength(kept) - 1 > maxExponent) {
        r.overflow = true;
        return r;
    }
    r.significand = kept;
    r.exponent = last;
    return r;
}

} // namespace

struct SoftExtendedMath {
    static SoftExtended Make(bool negative, U128 sig, int exp2, bool sticky) {
        const Rounded r = Round(sig, exp2, sticky, 64, kMinNormalExponent, kMaxExponent);
        SoftExtended x;
        x.negative_ = negative;
        if (r.overflow) {
            x.kind_ = SoftExtended::Kind::Inf;
            return x;
        }
        if (r.significand == 0) return x;
        auto s = static_cast<std::uint64_t>(r.significand);
        const int lead = 63 - __builtin_clzll(s);
        x.significand_ = s << (63 - lead);
        x.exponent_ = r.exponent + lead;
        return x;
    }

    static SoftExtended Special(SoftExtended::Kind kind, bool negative) {
        SoftExtended x;
        x.kind_ = kind;
        x.negative_ = negative;
        return x;
    }

    // |a| against |b| for finite values.
    static int CompareMagnitude(const SoftExtended& a, const SoftExtended& b) {
        if (a.significand_ == 0 || b.significand_ == 0)
            return (a.significand_ != 0) - (b.significand_ != 0);
        if (a.exponent_ != b.exponent_) return a.exponent_ < b.exponent_ ? -1 : 1;
        if (a.significand_ != b.significand_) return a.significand_ < b.significand_ ? -1 : 1;
        return 0;
    }

    static SoftExtended Add(const SoftExtended& a, SoftExtended b) {
        using K = SoftExtended::Kind;
        if (a.kind_ == K::NaN || b.kind_ == K::NaN) return SoftExtended::NaN();
        if (a.kind_ == K::Inf || b.kind_ == K::Inf) {
            if (a.kind_ == K::Inf && b.kind_ == K::Inf && a.negative_ != b.negative_)
                return SoftExtended::NaN();
            return a.kind_ == K::Inf ? a : b;
        }
        if (a.isZero() && b.isZero()) {
            SoftExtended z;
            z.negative_ = a.negative_ && b.negative_;
            return z;
        }
        if (a.isZero()) return b;
        if (b.isZero()) return a;
        const bool aLarger = CompareMagnitude(a, b) >= 0;
        const SoftExtended& big = aLarger ? a : b;
        const SoftExtended& small = aLarger ? b : a;
        // The larger at bits 125..62 leaves room for the carry of a sum.
        const U128 x = U128(big.significand_) << 62;
        U128 y = U128(small.significand_) << 62;
        const int distance = big.exponent_ - small.exponent_;
        bool sticky = false;
        if (distance >= 126) {
            y = 0;
            sticky = true;
        } else if (distance > 0) {
            sticky = (y & ((U128(1) << distance) - 1)) != 0;
            y >>= distance;
        }
        const int exp2 = big.exponent_ - 63 - 62;
        if (big.negative_ == small.negative_) return Make(big.negative_, x + y, exp2, sticky);
        if (x == y && !sticky) return SoftExtended(); // exact cancellation: +0
        // x - (y + f) with 0 < f < 1 is (x - y - 1) + (1 - f).
        return Make(big.negative_, x - y - (sticky ? 1 : 0), exp2, sticky);
    }

    static SoftExtended Multiply(const SoftExtended& a, const SoftExtended& b) {
        using K = SoftExtended::Kind;
        const bool negative = a.negative_ != b.negative_;
        if (a.kind_ == K::NaN || b.kind_ == K::NaN) return SoftExtended::NaN();
        if (a.kind_ == K::Inf || b.kind_ == K::Inf) {
            if (a.isZero() || b.isZero()) return SoftExtended::NaN();
            return Special(K::Inf, negative);
        }
        if (a.isZero() || b.isZero()) {
            SoftExtended z;
            z.negative_ = negative;
            return z;
        }
        const U128 product = U128(a.significand_) * b.significand_;
        return Make(negative, product, a.exponent_ - 63 + b.exponent_ - 63, false);
    }

    static SoftExtended Divide(const SoftExtended& a, const SoftExtended& b) {
        using K = SoftExtended::Kind;
        const bool negative = a.negative_ != b.negative_;
        if (a.kind_ == K::NaN || b.kind_ == K::NaN) return SoftExtended::NaN();
        if (a.kind_ == K::Inf) {
            if (b.kind_ == K::Inf) return SoftExtended::NaN();
            return Special(K::Inf, negative);
        }
        if (b.kind_ == K::Inf || a.isZero()) {
            if (b.isZero()) return SoftExtended::NaN(); // 0/0
            SoftExtended z;
            z.negative_ = negative;
            return z;
        }
        if (b.isZero()) return Special(K::Inf, negative);
        // Two steps of long division give a quotient of 125 or 126 bits.
        const U128 numerator = U128(a.significand_) << 62;
        const U128 q1 = numerator / b.significand_;
        const U128 r1 = numerator % b.significand_;
        const U128 q2 = (r1 << 64) / b.significand_;
        const U128 r2 = (r1 << 64) % b.significand_;
        const U128 q = (q1 << 64) | q2;
        return Make(negative, q, a.exponent_ - b.exponent_ - 62 - 64, r2 != 0);
    }
    // A 256-bit magnitude as four words, the lowest first.
    struct Wide {
        std::uint64_t w[4] = {0, 0, 0, 0};
        int bitLength() const {
            for (int i = 3; i >= 0; --i)
                if (w[i] != 0) return 64 * i + 64 - __builtin_clzll(w[i]);
            return 0;
        }
        unsigned pair(int k) const { // bits 2k+1 and 2k; zero below bit 0
            if (k < 0) return 0;
            return static_cast<unsigned>(w[k / 32] >> (2 * (k % 32))) & 3;
        }
        bool anyBelowPair(int k) const { // a bit below bit 2k
            const int bits = 2 * k;
            for (int i = 0; i < 4 && 64 * i < bits; ++i) {
                const int n = bits - 64 * i;
                const std::uint64_t mask = n >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1;
                if ((w[i] & mask) != 0) return true;
            }
            return false;
        }
        void addShifted(U128 v, int shift) { // v * 2^shift, shift in [0, 128]
            std::uint64_t add[4] = {0, 0, 0, 0};
            const int word = shift / 64, bit = shift % 64;
            const std::uint64_t parts[2] = {static_cast<std::uint64_t>(v), static_cast<std::uint64_t>(v >> 64)};
            for (int i = 0; i < 2; ++i) {
                if (word + i < 4) add[word + i] |= parts[i] << bit;
                if (bit != 0 && word + i + 1 < 4) add[word + i + 1] |= parts[i] >> (64 - bit);
            }
            unsigned carry = 0;
            for (int i = 0; i < 4; ++i) {
                const std::uint64_t s = w[i] + add[i];
                const unsigned c1 = s < w[i];
                w[i] = s + carry;
                carry = c1 | (w[i] < s);
            }
        }
    };

    // sqrt(s * 2^exp2) for an even exp2, rounded once: 66 bits of the root
    // digit by digit from the top, and whatever is left over as the sticky
    // bit. An exact root never needs more than 64 bits, so no tie arises.
    static SoftExtended RootOf(const Wide& s, int exp2, bool belowSticky) {
        const int top = (s.bitLength() - 1) / 2;
        U128 root = 0, rest = 0;
        for (int k = top; k > top - 66; --k) {
            rest = (rest << 2) | s.pair(k);
            const U128 trial = (root << 2) | 1;
            root <<= 1;
            if (rest >= trial) {
                rest -= trial;
                root |= 1;
            }
        }
        const bool sticky = rest != 0 || belowSticky || s.anyBelowPair(top - 65);
        return Make(false, root, top - 65 + exp2 / 2, sticky);
    }

    static SoftExtended Sqrt(const SoftExtended& x) {
        using K = SoftExtended::Kind;
        if (x.kind_ == K::NaN) return x;
        if (x.isZero()) return x; // keeps the sign of -0
        if (x.negative_) return SoftExtended::NaN();
        if (x.kind_ == K::Inf) return x;
        int exp2 = x.exponent_ - 63;
        U128 m = x.significand_;
        if (exp2 % 2 != 0) {
            m <<= 1;
            --exp2;
        }
        Wide s;
        s.addShifted(m, 0);
        return RootOf(s, exp2, false);
    }

    static SoftExtended Hypot(const SoftExtended& a, const SoftExtended& b) {
        using K = SoftExtended::Kind;
        if (a.kind_ == K::Inf || b.kind_ == K::Inf) return Special(K::Inf, false);
        if (a.kind_ == K::NaN || b.kind_ == K::NaN) return SoftExtended::NaN();
        if (a.isZero()) return Abs(b);
        if (b.isZero()) return Abs(a);
        const bool aLarger = CompareMagnitude(a, b) >= 0;
        const SoftExtended& big = aLarger ? a : b;
        const SoftExtended& small = aLarger ? b : a;
        // big^2 at bits 126..253 leaves room for the carry of the sum; its
        // exponent 2(e - 63) - 126 is even.
        const U128 big2 = U128(big.significand_) * big.significand_;
        const U128 small2 = U128(small.significand_) * small.significand_;
        const int distance = 2 * (big.exponent_ - small.exponent_);
        Wide s;
        s.addShifted(big2, 126);
        bool sticky = false;
        if (distance <= 126) {
            s.addShifted(small2, 126 - distance);
        } else if (distance < 254) {
            const int drop = distance - 126;
            sticky = drop >= 128 || (small2 & ((U128(1) << drop) - 1)) != 0;
            s.addShifted(drop >= 128 ? 0 : small2 >> drop, 0);
        } else {
            sticky = true;
        }
        return RootOf(s, 2 * (big.exponent_ - 63) - 126, sticky);
    }
};

SoftExtended Sqrt(const SoftExtended& x) {
    return SoftExtendedMath::Sqrt(x);
}

SoftExtended Hypot(const SoftExtended& a, const SoftExtended& b) {
    return SoftExtendedMath::Hypot(a, b);
}

#if defined(CM_EXTENDED_IS_LONG_DOUBLE)
NativeExtended Hypot(const NativeExtended& a, const NativeExtended& b) {
    const SoftExtended h = Hypot(SoftExtended(a.ToLongDouble()), SoftExtended(b.ToLongDouble()));
    return NativeExtended(h.ToLongDouble());
}
#endif

SoftExtended::SoftExtended(double value) {
    if (std::isnan(value)) {
        *this = NaN();
        return;
    }
    negative_ = std::signbit(value);
    if (std::isinf(value)) {
        kind_ = Kind::Inf;
        return;
    }
    if (value == 0) return;
    int e = 0;
    const double f = std::frexp(std::fabs(value), &e); // exact
    const auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
    *this = SoftExtendedMath::Make(negative_, m, e - 53, false);
}

SoftExtended::SoftExtended(long long value) {
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    *this = SoftExtendedMath::Make(negative, magnitude, 0, false);
}

SoftExtended::SoftExtended(unsigned long long value) {
    *this = SoftExtendedMath::Make(false, value, 0, false);
}

SoftExtended::SoftExtended(long double value) {
    if (std::isnan(value)) {
        *this = NaN();
        return;
    }
    negative_ = std::signbit(value);
    if (std::isinf(value)) {
        kind_ = Kind::Inf;
        return;
    }
    if (value == 0) return;
    // The whole significand as an integer: frexp and scaling by a power of two
    // are exact in any binary format.
    int e = 0;
    long double f = std::frexp(std::fabs(value), &e);
    constexpr int kBits = LDBL_MANT_DIG;
    static_assert(kBits >= 64 && kBits <= 128, "long double holds every Extended value");
    const long double top = std::ldexp(f, 64);          // below 2^64, exact
    const auto high = static_cast<std::uint64_t>(top);  // first 64 bits
    const long double rest = std::ldexp(top - static_cast<long double>(high), 64); // exact
    const auto low = static_cast<std::uint64_t>(rest);
    const U128 sig = (U128(high) << 64) | low;
    *this = SoftExtendedMath::Make(negative_, sig, e - 128, false);
}

SoftExtended SoftExtended::FromParts(std::uint64_t significand, int exponent) {
    return SoftExtendedMath::Make(false, significand, exponent, false);
}

SoftExtended SoftExtended::Infinity() {
    return SoftExtendedMath::Special(Kind::Inf, false);
}

SoftExtended SoftExtended::NaN() {
    return SoftExtendedMath::Special(Kind::NaN, false);
}

namespace {

template <class T> T Narrow(bool negative, bool nan, bool inf, std::uint64_t significand, int exponent) {
    constexpr int precision = std::numeric_limits<T>::digits;
    constexpr int minNormal = std::numeric_limits<T>::min_exponent - 1;
    constexpr int maxExponent = std::numeric_limits<T>::max_exponent - 1;
    if (nan) return std::numeric_limits<T>::quiet_NaN();
    T magnitude;
    if (inf) {
        magnitude = std::numeric_limits<T>::infinity();
    } else {
        const Rounded r = Round(significand, exponent, false, precision, minNormal, maxExponent);
        if (r.overflow)
            magnitude = std::numeric_limits<T>::infinity();
        else
            magnitude = std::ldexp(static_cast<T>(static_cast<std::uint64_t>(r.significand)), r.exponent);
    }
    return negative ? -magnitude : magnitude;
}

} // namespace

float SoftExtended::ToFloat() const {
    return Narrow<float>(negative_, isNaN(), isInf(), significand_, exponent_ - 63);
}

double SoftExtended::ToDouble() const {
    return Narrow<double>(negative_, isNaN(), isInf(), significand_, exponent_ - 63);
}

long double SoftExtended::ToLongDouble() const {
    if (isNaN()) return std::numeric_limits<long double>::quiet_NaN();
    long double magnitude = isInf() ? std::numeric_limits<long double>::infinity()
                                    : std::ldexp(static_cast<long double>(significand_), exponent_ - 63);
    return negative_ ? -magnitude : magnitude;
}

SoftExtended operator+(const SoftExtended& a, const SoftExtended& b) {
    return SoftExtendedMath::Add(a, b);
}
SoftExtended operator-(const SoftExtended& a, const SoftExtended& b) {
    return SoftExtendedMath::Add(a, -b);
}
SoftExtended operator*(const SoftExtended& a, const SoftExtended& b) {
    return SoftExtendedMath::Multiply(a, b);
}
SoftExtended operator/(const SoftExtended& a, const SoftExtended& b) {
    return SoftExtendedMath::Divide(a, b);
}

bool operator==(const SoftExtended& a, const SoftExtended& b) {
    if (a.isNaN() || b.isNaN()) return false;
    if (a.isZero() && b.isZero()) return true;
    return a.negative_ == b.negative_ && a.kind_ == b.kind_ &&
           (a.isInf() || SoftExtendedMath::CompareMagnitude(a, b) == 0);
}

bool operator<(const SoftExtended& a, const SoftExtended& b) {
    if (a.isNaN() || b.isNaN()) return false;
    if (a.isZero() && b.isZero()) return false;
    if (a.negative_ != b.negative_) return a.negative_;
    // Same sign: order the magnitudes, infinity above every finite one.
    int order;
    if (a.isInf() || b.isInf())
        order = a.isInf() == b.isInf() ? 0 : (a.isInf() ? 1 : -1);
    else
        order = SoftExtendedMath::CompareMagnitude(a, b);
    return a.negative_ ? order > 0 : order < 0;
}

#if defined(CM_EXTENDED_IS_LONG_DOUBLE)
NativeExtended NativeExtended::FromParts(std::uint64_t significand, int exponent) {
    // The 64 bits convert exactly; ldexp rounds once only where the result
    // lands below the normal range.
    return NativeExtended(std::ldexp(static_cast<long double>(significand), exponent));
}

ExtendedParts NativeExtended::parts() const {
    int e = 0;
    const long double f = std::frexp(std::fabs(v_), &e);
    return {static_cast<std::uint64_t>(std::ldexp(f, 64)), e - 64};
}
#endif

namespace {

#if defined(CM_EXTENDED_IS_LONG_DOUBLE)
// The exact argument widens to quadruple precision; the result narrows once.
Extended QuadSin(const Extended& x) {
    return Extended(static_cast<long double>(sinq(static_cast<__float128>(x.ToLongDouble()))));
}
Extended QuadCos(const Extended& x) {
    return Extended(static_cast<long double>(cosq(static_cast<__float128>(x.ToLongDouble()))));
}
#else
static_assert(LDBL_MANT_DIG == 113, "long double is the quadruple precision here");
Extended QuadSin(const Extended& x) {
    return Extended(std::sin(x.ToLongDouble()));
}
Extended QuadCos(const Extended& x) {
    return Extended(std::cos(x.ToLongDouble()));
}
#endif

// One moment's laws, their rates and the point's turn ask the sine and the
// cosine of the same three arguments several times over (for the motion, the
// recorder and the drawing), and in quadruple precision each costs
// microseconds. The last few arguments keep what was computed for them; a
// value kept is the value computed, bit for bit, so nothing but the time
// changes. Each thread keeps its own.
class Kept {
  public:
    template <class Compute> Extended get(bool sine, const Extended& x, Compute compute) {
        for (Entry& e : entries_) {
            if (!e.used || !Same(e.argument, x)) continue;
            Known& k = sine ? e.sine : e.cosine;
            if (!k.known) k = {true, compute(x)};
            return k.value;
        }
        Entry& e = entries_[next_];
        next_ = (next_ + 1) % kEntries;
        e = Entry{};
        e.used = true;
        e.argument = x;
        Known& k = sine ? e.sine : e.cosine;
        k = {true, compute(x)};
        return k.value;
    }

  private:
    // Equal values are equal bits but for the zero's sign; a NaN never matches.
    static bool Same(const Extended& a, const Extended& b) {
        return a == b && a.signBit() == b.signBit();
    }
    struct Known {
        bool known = false;
        Extended value;
    };
    struct Entry {
        bool used = false;
        Extended argument;
        Known sine, cosine;
    };
    static constexpr unsigned kEntries = 4;
    Entry entries_[kEntries];
    unsigned next_ = 0;
};

thread_local Kept kept;

} // namespace

Extended Sin(const Extended& x) {
    return kept.get(true, x, QuadSin);
}

Extended Cos(const Extended& x) {
    return kept.get(false, x, QuadCos);
}
#if defined(CM_EXTENDED_IS_LONG_DOUBLE)
Extended Tan(const Extended& x) {
    return Extended(static_cast<long double>(tanq(static_cast<__float128>(x.ToLongDouble()))));
}

Extended Asin(const Extended& x) {
    return Extended(static_cast<long double>(asinq(static_cast<__float128>(x.ToLongDouble()))));
}

Extended Acos(const Extended& x) {
    return Extended(static_cast<long double>(acosq(static_cast<__float128>(x.ToLongDouble()))));
}

Extended Atan(const Extended& x) {
    return Extended(static_cast<long double>(atanq(static_cast<__float128>(x.ToLongDouble()))));
}
#else
Extended Tan(const Extended& x) {
    return Extended(std::tan(x.ToLongDouble()));
}

Extended Asin(const Extended& x) {
    return Extended(std::asin(x.ToLongDouble()));
}

Extended Acos(const Extended& x) {
    return Extended(std::acos(x.ToLongDouble()));
}

Extended Atan(const Extended& x) {
    return Extended(std::atan(x.ToLongDouble()));
}
#endif

namespace {

// A value carried as hi + lo, |lo| at most half a unit of hi's last place.
template <class T> struct Pair {
    T hi, lo;
};

// The exact sum and product of two values as such a pair (every operation
// rounded once to nearest is all these need).
template <class T> Pair<T> TwoSum(const T& a, const T& b) {
    const T s = a + b;
    const T bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

template <class T> Pair<T> FastTwoSum(const T& big, const T& small) {
    const T s = big + small;
    return {s, small - (s - big)};
}

// The 64 bits in two halves of 32, each product of halves exact.
template <class T> Pair<T> Split(const T& a) {
    const T c = T(4294967297.0) * a; // 2^32 + 1
    const T hi = c - (c - a);
    return {hi, a - hi};
}

template <class T> Pair<T> TwoProduct(const T& a, const T& b) {
    const T p = a * b;
    const Pair<T> x = Split(a), y = Split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

template <class T> Pair<T> Multiply(const Pair<T>& a, const Pair<T>& b) {
    Pair<T> p = TwoProduct(a.hi, b.hi);
    return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

template <class T> Pair<T> Add(const Pair<T>& a, const Pair<T>& b) {
    const Pair<T> s = TwoSum(a.hi, b.hi);
    return FastTwoSum(s.hi, s.lo + (a.lo + b.lo));
}

template <class T> T Power2(int e) {
    return T::FromParts(1, e);
}

// x * 2^e, rounded once, for x in [1/2, 2] and any e: two exact steps where
// the result is normal, the last one rounding where it is not.
template <class T> T Scale(const T& x, long long e) {
    if (e > 16400) return x * T::Infinity();
    if (e < -16500) return x * T(0);
    const int half = static_cast<int>(e / 2);
    return x * Power2<T>(half) * Power2<T>(static_cast<int>(e - half));
}

// ln 2 as a 48-bit head, whose multiples by an exponent are exact, and a
// 64-bit tail.
template <class T> T Ln2Head() {
    return T::FromParts(0xB17217F7D1CFULL, -48);
}

template <class T> T Ln2Tail() {
    return T::FromParts(0x79ABC9E3B39803F2ULL, -112) + T::FromParts(0xF6AF40F343267298ULL, -176);
}

// e^(hi + lo), hi finite: hi = k ln 2 + r with |r| <= ln 2 / 2, e^r by its
// series (the terms past r rounded, 1 + r kept exactly), times 2^k.
template <class T> T ExpOf(const T& hi, const T& lo) {
    if (hi > T(11357.5)) return T::Infinity(); // past ln of the largest finite value
    if (hi < T(-11400)) return T(0);          // below ln of half the least subnormal
    const double k = std::nearbyint((hi * T(1.4426950408889634)).ToDouble());
    const T kk(k);
    const T a = hi - kk * Ln2Head<T>(); // exact: k ln2's head is a 63-bit number near hi
    const Pair<T> r0 = TwoSum(a, -(kk * Ln2Tail<T>()));
    const Pair<T> r = TwoSum(r0.hi, r0.lo + lo);
    // 1/n! for n = 2..17: the first term left out is below 2^-68 of the sum.
    static const auto kInverseFactorials = [] {
        struct Table {
            T c[16];
        } t;
        unsigned long long factorial = 1;
        for (int n = 2; n <= 17; ++n) {
            factorial *= static_cast<unsigned long long>(n);
            t.c[n - 2] = T(1) / T(factorial);
        }
        return t;
    }();
    // e^r = 1 + r + r^2/2 + r^3 (1/3! + r/4! + ...) + lo (1 + r): the first
    // three terms summed exactly, the rest below 1/100 of the result.
    T p = kInverseFactorials.c[15];
    for (int i = 14; i >= 1; --i)
        p = p * r.hi + kInverseFactorials.c[i];
    const Pair<T> square = TwoProduct(r.hi, r.hi);
    const T half(0.5);
    const Pair<T> one = TwoSum(T(1), r.hi);
    const Pair<T> sum = TwoSum(one.hi, square.hi * half);
    const T rest = ((one.lo + sum.lo) + square.lo * half) + (square.hi * r.hi * p + r.lo * (T(1) + r.hi));
    return Scale(sum.hi + rest, static_cast<long long>(k));
}

// ln x for a finite positive x as hi + lo, good to about 2^-70 of it:
// x = 2^e m with m in [sqrt(1/2), sqrt(2)], ln m = 2 atanh(s) with
// s = (m - 1)/(m + 1) carried to twice the precision and its odd series
// past 2s rounded.
template <class T> Pair<T> LnOf(const T& x) {
    const ExtendedParts parts = x.parts();
    long long e = parts.exponent + 63;
    T m = T::FromParts(parts.significand, -63);
    if (m > T(1.4142135623730951)) {
        m = T::FromParts(parts.significand, -64);
        ++e;
    }
    const T f = m - T(1); // exact
    const Pair<T> u = TwoSum(T(2), f);
    const T sh = f / u.hi;
    const Pair<T> q = TwoProduct(sh, u.hi);
    const T sl = (((f - q.hi) - q.lo) - sh * u.lo) / u.hi;
    // 2/(2j + 1) for j = 1..14: s^2 < 0.0295, so the first left out is below
    // 2^-72 of 2s. The first three terms are carried to twice the precision,
    // since x^y multiplies this error by y ln x.
    static const auto kOdd = [] {
        struct Table {
            Pair<T> c[14];
        } t;
        for (int j = 1; j <= 14; ++j) {
            const T d(2 * j + 1);
            const T hi = T(2) / d;
            const Pair<T> back = TwoProduct(hi, d);
            t.c[j - 1] = {hi, ((T(2) - back.hi) - back.lo) / d};
        }
        return t;
    }();
    const Pair<T> s = FastTwoSum(sh, sl);
    const Pair<T> z = Multiply(s, s);
    T rest = kOdd.c[13].hi;
    for (int j = 12; j >= 3; --j)
        rest = rest * z.hi + kOdd.c[j].hi;
    Pair<T> p{rest, T(0)};
    for (int j = 2; j >= 0; --j)
        p = Add(Multiply(p, z), kOdd.c[j]);
    const Pair<T> l = Add({T(2) * s.hi, T(2) * s.lo}, Multiply(Multiply(s, z), p));
    if (e == 0) return l;
    const T ee(e);
    const Pair<T> h = TwoSum(ee * Ln2Head<T>(), l.hi); // the product is exact
    return FastTwoSum(h.hi, h.lo + (l.lo + ee * Ln2Tail<T>()));
}

template <class T> T ExpT(const T& x) {
    if (x.isNaN()) return x;
    if (x.isInf()) return x.signBit() ? T(0) : x;
    return ExpOf(x, T(0));
}

template <class T> T LnT(const T& x) {
    if (x.isNaN()) return x;
    if (x.isZero()) return -T::Infinity();
    if (x.signBit()) return T::NaN();
    if (x.isInf()) return x;
    return LnOf(x).hi;
}

// x^n for x > 0 and 2 <= |n| < 2^32: by squaring, each product carried to
// twice the precision with the binary exponent kept apart, so nothing
// overflows before the end; rounded once there.
template <class T> T IntegerPower(const T& x, long long n) {
    const ExtendedParts parts = x.parts();
    Pair<T> base{T::FromParts(parts.significand, -63), T(0)};
    long long baseExponent = parts.exponent + 63;
    Pair<T> result{T(1), T(0)};
    long long resultExponent = 0;
    const auto normalize = [](Pair<T>& v, long long& exponent) {
        const int shift = v.hi.parts().exponent + 63; // v.hi / 2^shift in [1, 2)
        const T down = Power2<T>(-shift);
        v = {v.hi * down, v.lo * down};
        exponent += shift;
    };
    for (unsigned long long k = static_cast<unsigned long long>(n < 0 ? -n : n);;) {
        if ((k & 1) != 0) {
            result = Multiply(result, base);
            resultExponent += baseExponent;
            normalize(result, resultExponent);
        }
        k >>= 1;
        if (k == 0) break;
        base = Multiply(base, base);
        baseExponent *= 2;
        normalize(base, baseExponent);
    }
    if (n < 0) {
        // 1/(h + l) = q + (1 - q h - q l)/h.
        const T q = T(1) / result.hi;
        const Pair<T> qh = TwoProduct(q, result.hi);
        const T ql = (((T(1) - qh.hi) - qh.lo) - q * result.lo) / result.hi;
        result = FastTwoSum(q, ql);
        resultExponent = -resultExponent;
        normalize(result, resultExponent);
    }
    return Scale(result.hi, resultExponent);
}

template <class T> T PowT(const T& x, const T& y) {
    if (y.isZero() || x == T(1)) return T(1);
    if (x.isNaN() || y.isNaN()) return T::NaN();
    bool integer = true, odd = false;
    if (!y.isInf()) {
        const ExtendedParts yp = y.parts();
        if (yp.exponent >= 0) {
            odd = yp.exponent == 0 && (yp.significand & 1) != 0;
        } else if (yp.exponent <= -64) {
            integer = false;
        } else {
            const int shift = -yp.exponent;
            integer = (yp.significand & ((std::uint64_t{1} << shift) - 1)) == 0;
            odd = integer && ((yp.significand >> shift) & 1) != 0;
        }
    }
    const bool negativeY = y.signBit();
    if (x.isZero()) {
        const T inf = T::Infinity();
        if (negativeY) return odd && x.signBit() ? -inf : inf;
        return odd ? x : T(0);
    }
    if (x.isInf()) {
        const T magnitude = negativeY ? T(0) : T::Infinity();
        return odd && x.signBit() ? -magnitude : magnitude;
    }
    const T ax = Abs(x);
    if (y.isInf()) {
        if (ax == T(1)) return T(1);
        return (ax < T(1)) == negativeY ? T::Infinity() : T(0);
    }
    if (x.signBit() && !integer) return T::NaN();
    const bool negative = x.signBit() && odd;
    T r;
    if (integer && Abs(y) < T(4294967296.0)) {
        const auto n = static_cast<long long>(y.ToDouble());
        if (n == 1)
            r = ax;
        else if (n == 2)
            r = ax * ax;
        else if (n == 3)
            r = ax * ax * ax;
        else if (n == -1)
            r = T(1) / ax;
        else
            r = IntegerPower(ax, n);
    } else {
        // x^y = e^(y ln x); |ln x| >= 2^-65 here, so |y ln x| <= 12000 keeps
        // |y| below 2^80 and the exact product in range.
        const Pair<T> l = LnOf(ax);
        const T estimate = y * l.hi;
        if (estimate > T(12000))
            r = T::Infinity();
        else if (estimate < T(-12000))
            r = T(0);
        else {
            const Pair<T> g = TwoProduct(y, l.hi);
            r = ExpOf(g.hi, g.lo + y * l.lo);
        }
    }
    return negative ? -r : r;
}

} // namespace

SoftExtended Exp(const SoftExtended& x) {
    return ExpT(x);
}
SoftExtended Ln(const SoftExtended& x) {
    return LnT(x);
}
SoftExtended Pow(const SoftExtended& x, const SoftExtended& y) {
    return PowT(x, y);
}
#if defined(CM_EXTENDED_IS_LONG_DOUBLE)
NativeExtended Exp(const NativeExtended& x) {
    return ExpT(x);
}
NativeExtended Ln(const NativeExtended& x) {
    return LnT(x);
}
NativeExtended Pow(const NativeExtended& x, const NativeExtended& y) {
    return PowT(x, y);
}
#endif

} // namespace cm
