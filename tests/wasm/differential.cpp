// Prints what the model computes for a fixed set of inputs, one line per
// result, so that two builds of it (native and WebAssembly) can be compared
// line by line: the number reader on its tie cases and on random texts, the
// label format, the clock over a long run, random variants over many ticks.
// Every input comes from a seeded generator of our own, the same on any build.
//
// Usage: differential [section...]   sections: reader labels clock variants
//        extended text functions kinematics formulas; none means all. "variants-ticks" prints one line per
//        tick instead of one per variant.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/formula.h"
#include "model/kinematics.h"
#include "model/label_format.h"
#include "model/moving_point.h"
#include "model/number_parser.h"
#include "model/parameters.h"
#include "model/simulation.h"

#if __has_include("model/extended.h")
#include "model/compat.h"
#include "model/extended.h"
#define CM_HAVE_EXTENDED 1
#endif

namespace {

// A generator whose sequence does not depend on the standard library.
struct Random {
    std::uint64_t state;
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t next() { // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    char digit() { return static_cast<char>('0' + below(10)); }
};

struct Hash {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    void add(const std::string& s) {
        for (const char c : s) {
            h ^= static_cast<unsigned char>(c);
            h *= 0x100000001b3ULL;
        }
        h ^= 0xff;
        h *= 0x100000001b3ULL;
    }
};

// Every bit of a long double, the same way on any build: sign, the
// significand as 128 bits from its top, the binary exponent.
std::string Bits(long double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    int e = 0;
    const long double f = std::frexp(std::fabs(v), &e);
    const long double top = std::ldexp(f, 64);
    const auto high = static_cast<std::uint64_t>(top);
    const auto low = static_cast<std::uint64_t>(std::ldexp(top - static_cast<long double>(high), 64));
    char buf[80];
    std::snprintf(buf, sizeof buf, "%s%016llx%016llxp%d", v < 0 ? "-" : "", static_cast<unsigned long long>(high),
                  static_cast<unsigned long long>(low), e);
    return buf;
}

std::string Bits(double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(b));
    return buf;
}

std::string Bits(float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", b);
    return buf;
}

void Line(const std::string& s) {
    std::fputs(s.c_str(), stdout);
    std::fputc('\n', stdout);
}

std::string Read(const std::string& text, const char* separator) {
    const std::optional<long double> v = cm::TryParseNumber(text, separator);
    return v ? Bits(*v) : std::string("refused");
}

// Ties of the label's two roundings, 15 integer digits each: "...,dd45" has
// 19 digits and its 18-digit step is a tie (the reader's bits decide whether
// the label's third decimal is 4 or 5); "...,dd5" has 18 and is a tie of the
// two-decimal step.
std::string TieText(Random& r, bool eighteenDigitTie) {
    std::string s;
    if (r.below(2) != 0) s += '-';
    s += static_cast<char>('1' + r.below(9));
    for (int i = 1; i < 15; ++i)
        s += r.digit();
    s += ',';
    s += r.digit();
    s += r.digit();
    s += eighteenDigitTie ? "45" : "5";
    return s;
}

std::string RandomText(Random& r) {
    std::string s;
    const int sign = r.below(3);
    if (sign == 1) s += '-';
    if (sign == 2) s += '+';
    const int digits = 1 + r.below(30);
    const int point = r.below(digits + 1);
    for (int i = 0; i < digits; ++i) {
        if (i == point) s += ',';
        s += r.digit();
    }
    const int kind = r.below(4);
    if (kind == 1) s += "E" + std::to_string(r.below(81) - 40);
    if (kind == 2) s += "e" + std::to_string(r.below(9900) - 4950);
    return s;
}

void Reader() {
    Random r(21);
    for (int i = 0; i < 1800; ++i) {
        const std::string text = TieText(r, i < 900);
        const std::optional<long double> v = cm::TryParseNumber(text, ",");
        Line("tie " + text + " " + (v ? Bits(*v) + " " + cm::FormatLabelNumber(*v, ",") : "refused"));
    }
    for (int i = 0; i < 30000; ++i) {
        const std::string text = RandomText(r);
        Line("read " + text + " " + Read(text, ","));
    }
}

void Labels() {
    Random r(22);
    for (int i = 0; i < 30000; ++i) {
        // Values of every magnitude a label meets, at the reader's precision.
        // One draw per statement: the order of operands is the compiler's.
        const int whole = r.below(2000000) - 1000000;
        const std::uint64_t part = r.next() % 1000000000000ULL;
        const int exponent = r.below(44) - 24;
        const std::string text = std::to_string(whole) + "," + std::to_string(part) + "E" +
                                 std::to_string(exponent);
        const std::optional<long double> v = cm::TryParseNumber(text, ",");
        if (v) Line("label " + text + " " + cm::FormatLabelNumber(*v, ","));
        const std::uint64_t significand = r.next() >> 11;
        const double d = std::ldexp(static_cast<double>(significand), r.below(80) - 80);
        Line("label-double " + Bits(d) + " " + cm::FormatLabelNumber(d, "."));
    }
}

void Clock() {
    float t = 0;
    Hash h;
    for (long i = 1; i <= 1440000; ++i) {
        t = cm::AdvanceClock(t, 36000.0L, 0.025);
        const std::string label = cm::FormatLabelNumber(t, ",");
        h.add(label);
        if (i % 10000 == 0) Line("clock " + std::to_string(i) + " " + Bits(t) + " " + label);
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h.h));
    Line(std::string("clock labels ") + buf);
    for (int i = 0; i < 2000; ++i) {
        const float back = cm::RetreatClock(t, 0.025);
        if (i % 100 == 0) Line("retreat " + Bits(t) + " " + Bits(back));
        t = back;
    }
}

// A variant as a user types it: each field a short decimal text.
std::string FieldText(Random& r, int kind) {
    // One draw per statement: the order of operands is the compiler's.
    const int a = r.below(4), b = r.below(20), c = r.below(1000);
    switch (kind) {
    case 0: // a small signed number with up to three decimals
        return (a == 0 ? "-" : "") + std::to_string(b % 10) + "," + std::to_string(c);
    case 1: // a positive number, not zero
        return std::to_string(1 + b) + "," + std::to_string(c % 100);
    default: // a time step
        return "0,0" + std::to_string(1 + c % 9) + std::to_string(a);
    }
}

// Texts for every field as a user types them: the step a time step, the
// divisors b1 and a2 positive, the others small signed numbers.
void RandomFields(Random& r, std::string (&fields)[cm::kFieldCount]) {
    for (int i = 0; i < cm::kFieldCount; ++i) {
        const auto f = static_cast<cm::Field>(i);
        const int kind = f == cm::Field::dt ? 2 : (f == cm::Field::b1 || f == cm::Field::a2) ? 1 : 0;
        fields[i] = FieldText(r, kind);
    }
}

void Variants(bool everyTick) {
    Random r(23);
    for (int variant = 0; variant < 1000; ++variant) {
        std::string fields[cm::kFieldCount];
        RandomFields(r, fields);
        cm::Coefficients c;
        const cm::PointParameters p = cm::ReadParameterSet(
            [&](cm::Field f) { return fields[static_cast<int>(f)]; }, ",", c);
        Hash h;
        float t = 0;
        std::string last;
        for (int tick = 0; tick < 8000; ++tick) {
            t = cm::AdvanceClock(t, 1000.0L, c.dt); // never reached: 8000 ticks of at most 0.1 s
            const cm::Laws laws = cm::EvaluateLaws(t, c);
            const cm::TrackedPoint point = cm::UpdateTrackedPoint(laws, p);
            last = cm::FormatLabelNumber(t, ",") + " x=" + cm::FormatLabelNumber(point.x, ",") +
                   " y=" + cm::FormatLabelNumber(point.y, ",") + " z=" +
                   cm::FormatLabelNumber(point.z, ",");
            if (everyTick) Line(std::to_string(variant) + " " + std::to_string(tick) + " " + last);
            h.add(last);
        }
        if (!everyTick) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h.h));
            std::string line = "variant " + std::to_string(variant);
            for (const std::string& field : fields)
                line += " " + field;
            Line(line + " " + buf + " " + last);
        }
    }
}

#if defined(CM_HAVE_EXTENDED)
// The arithmetic itself, on operands over the whole range.
void ExtendedArithmetic() {
    Random r(24);
    const auto operand = [&] {
        std::uint64_t m = r.next() | (std::uint64_t{1} << 63);
        if (r.below(4) == 0) m &= ~((std::uint64_t{1} << r.below(64)) - 1);
        const int e = r.below(3) == 0 ? r.below(32900) - 16510 : r.below(200) - 100;
        const cm::Extended x = cm::Extended::FromParts(m, e);
        return r.below(2) != 0 ? -x : x;
    };
    for (int i = 0; i < 100000; ++i) {
        const cm::Extended a = operand();
        const cm::Extended b = i % 7 == 0 ? a * cm::Extended::FromParts(r.next() | 1, -63) : operand();
        Line("ops " + Bits(a.ToLongDouble()) + " " + Bits(b.ToLongDouble()) + " " +
             Bits((a + b).ToLongDouble()) + " " + Bits((a - b).ToLongDouble()) + " " +
             Bits((a * b).ToLongDouble()) + " " + Bits((a / b).ToLongDouble()) + " " +
             Bits(a.ToDouble()) + " " + Bits(a.ToFloat()) + " " + (a < b ? "<" : a == b ? "=" : ">"));
    }
}

// A figure's bits; every NaN alike, since the x87 makes its NaN negative and
// WebAssembly positive, and no face shows a NaN's sign or payload.
std::string Cell(double v) {
    return std::isnan(v) ? std::string("nan") : Bits(v);
}

std::string Cell(long double v) {
    return std::isnan(v) ? std::string("nan") : Bits(v);
}

// A random extended operand of either sign with its leading bit's exponent
// in [low, high], its low bits cleared now and then.
cm::Extended RandomOperand(Random& r, int low, int high) {
    std::uint64_t m = r.next() | (std::uint64_t{1} << 63);
    if (r.below(4) == 0) m &= ~((std::uint64_t{1} << r.below(64)) - 1);
    const cm::Extended x = cm::Extended::FromParts(m, low + r.below(high - low + 1) - 63);
    return r.below(2) != 0 ? -x : x;
}

// The functions of the extended format on arguments where the program meets
// them (angles of a few turns, phases of many) and over the whole range.
void ExtendedFunctions() {
    Random r(26);
    const auto operand = [&](int low, int high) { return RandomOperand(r, low, high); };
    const cm::Extended specials[] = {0, -cm::Extended(0), cm::Extended::Infinity(), -cm::Extended::Infinity(),
                                     cm::Extended::NaN(), cm::Extended::FromParts(1, -16445),
                                     cm::Extended::FromParts(~std::uint64_t{0}, 16320)};
    for (const cm::Extended& a : specials)
        for (const cm::Extended& b : specials)
            Line("special " + Bits(a.ToLongDouble()) + " " + Bits(b.ToLongDouble()) + " " +
                 Bits(cm::Sqrt(a).ToLongDouble()) + " " + Bits(cm::Hypot(a, b).ToLongDouble()) + " " +
                 Bits(cm::Sin(a).ToLongDouble()) + " " + Bits(cm::Cos(a).ToLongDouble()));
    for (int i = 0; i < 200000; ++i) {
        // Mostly a few turns either way, some phases of thousands of turns.
        const cm::Extended x = i % 5 == 0 ? operand(5, 20) : operand(-30, 4);
        const cm::Extended a = i % 3 == 0 ? operand(-16445, 16383) : operand(-40, 40);
        const cm::Extended b = i % 4 == 0 ? operand(-16445, 16383) : operand(-40, 40);
        Line("fn " + Bits(x.ToLongDouble()) + " " + Bits(cm::Sin(x).ToLongDouble()) + " " +
             Bits(cm::Cos(x).ToLongDouble()) + " " + Bits(cm::Sqrt(cm::Abs(a)).ToLongDouble()) + " " +
             Bits(cm::Hypot(a, b).ToLongDouble()));
    }
    // The relative law's other functions: the tangent and the inverse ones,
    // e^x over the whole range, ln of any positive value, and powers with
    // integer, fractional and large exponents of any base.
    Random q(29);
    const auto ranged = [&](int low, int high) { return RandomOperand(q, low, high); };
    for (const cm::Extended& a : specials)
        for (const cm::Extended& b : specials)
            Line("special-pow " + Bits(a.ToLongDouble()) + " " + Bits(b.ToLongDouble()) + " " +
                 Cell(cm::Pow(a, b).ToLongDouble()) + " " + Cell(cm::Exp(a).ToLongDouble()) + " " +
                 Cell(cm::Ln(a).ToLongDouble()));
    for (int i = 0; i < 100000; ++i) {
        const cm::Extended x = i % 5 == 0 ? ranged(-60, 14) : ranged(-30, 4);
        const cm::Extended u = ranged(-40, 0);
        const cm::Extended wide = ranged(-16445, 16383);
        const cm::Extended signedBase = i % 3 == 0 ? wide : ranged(-8, 8);
        const cm::Extended base = i % 4 == 0 ? signedBase : cm::Abs(signedBase); // most real
        // One draw per statement: the order of operands is the compiler's.
        const int pick = q.below(4);
        cm::Extended exponent = pick == 0 ? cm::Extended(q.below(41) - 20)
                                : pick == 1 ? ranged(-20, 4)
                                            : ranged(-4, pick == 2 ? 16 : 1);
        if (pick == 3) exponent = cm::Abs(exponent) + cm::Extended(q.below(6));
        Line("fn2 " + Bits(x.ToLongDouble()) + " " + Cell(cm::Tan(x).ToLongDouble()) + " " +
             Cell(cm::Atan(x).ToLongDouble()) + " " + Cell(cm::Asin(u).ToLongDouble()) + " " +
             Cell(cm::Acos(u).ToLongDouble()) + " " + Cell(cm::Exp(x).ToLongDouble()) + " " +
             Cell(cm::Ln(cm::Abs(wide)).ToLongDouble()) + " " + Bits(base.ToLongDouble()) + " " +
             Bits(exponent.ToLongDouble()) + " " + Cell(cm::Pow(base, exponent).ToLongDouble()));
    }
}

std::string Cell(const cm::Vec3d& v) {
    return Cell(v.x) + "," + Cell(v.y) + "," + Cell(v.z);
}

template <class Sample> std::string Common(const Sample& k) {
    return Cell(k.t) + " " + Cell(k.laws.F1) + " " + Cell(k.laws.F2) + " " + Cell(k.dF1) + " " + Cell(k.d2F1) +
           " " + Cell(k.dF2) + " " + Cell(k.d2F2) + " p" + Cell(k.position) + " r" + Cell(k.relativePosition) +
           " f" + Cell(k.fromPivot) + " vt" + Cell(k.transportVelocity) + " at" + Cell(k.transportAcceleration) +
           " vr" + Cell(k.relativeVelocity) + " ar" + Cell(k.relativeTangentialAcceleration) + "," +
           Cell(k.relativeNormalAcceleration) + " ac" + Cell(k.coriolisAcceleration) + " v" +
           Cell(k.absoluteVelocity) + " a" + Cell(k.absoluteAcceleration) + " s" + Cell(k.absoluteSpeed) + "," +
           Cell(k.relativeSpeed) + "," + Cell(k.transportSpeed);
}

// The kinematics of the fixed point and of a point moving on the rim and
// along the radius, for variants as a user types them and for the undefined
// laws (b1 = 0, a2 = 0), a point on the pivot and a law that is NaN, at many
// moments of a run.
void Kinematics() {
    Random r(27);
    for (int variant = 0; variant < 300; ++variant) {
        std::string fields[cm::kFieldCount];
        RandomFields(r, fields);
        const int edge = variant % 10;
        if (edge == 1) fields[static_cast<int>(cm::Field::b1)] = "0";
        if (edge == 2) fields[static_cast<int>(cm::Field::a2)] = "0";
        if (edge == 3) { // the point on the pivot
            fields[static_cast<int>(cm::Field::beta)] = fields[static_cast<int>(cm::Field::betaP)];
            fields[static_cast<int>(cm::Field::gamma)] = fields[static_cast<int>(cm::Field::gammaP)];
        }
        cm::Coefficients c;
        const cm::PointParameters p = cm::ReadParameterSet(
            [&](cm::Field f) { return fields[static_cast<int>(f)]; }, ",", c);
        std::string line = "variant " + std::to_string(variant);
        for (const std::string& field : fields)
            line += " " + field;
        Line(line);
        float t = 0;
        for (int tick = 0; tick < 400; ++tick) {
            t = cm::AdvanceClock(t, 1000.0L, c.dt);
            Line("fixed " + Common(cm::EvaluateKinematics(t, c, p)));
            // A law's value and rates as extended values, NaN now and then.
            const auto rate = [&] {
                const std::uint64_t m = r.next() | (std::uint64_t{1} << 63);
                const int e = r.below(12) - 70;
                const long double v = cm::Extended::FromParts(m, e).ToLongDouble();
                return r.below(2) != 0 ? -v : v;
            };
            cm::Jet law{rate(), rate(), rate()};
            if (edge == 4 && tick % 7 == 0) law.first = std::nanl("");
            if (edge == 5 && tick % 5 == 0) law.value = std::nanl("");
            for (const cm::RelativePath path : {cm::RelativePath::Rim, cm::RelativePath::Radius}) {
                const cm::MovingPointSample m = cm::EvaluateMovingPoint(t, c, p, path, law);
                Line((path == cm::RelativePath::Rim ? "rim " : "radius ") + Common(m) + " d" + Cell(m.onDisk) +
                     " arel" + Cell(m.relativeAcceleration));
            }
        }
    }
}

// A numeral as a user types one: digits, a fraction, now and then an exponent.
std::string Numeral(Random& r) {
    std::string s = std::to_string(r.below(r.below(3) == 0 ? 100 : 10));
    if (r.below(2) != 0) {
        s += '.';
        for (int i = 0, n = 1 + r.below(4); i < n; ++i)
            s += r.digit();
    }
    if (r.below(8) == 0) s += "e-" + std::to_string(1 + r.below(3));
    return s;
}

// A formula drawn from the whole grammar: every function, the four
// operations, powers with integer, fractional and time-varying exponents,
// signs and nested calls; shallower the deeper it goes.
std::string FormulaText(Random& r, int depth) {
    static const char* const kNames[] = {"sin", "cos", "tan", "asin", "acos", "atan", "sqrt", "exp", "ln", "abs"};
    // One draw per statement: the order of operands is the compiler's.
    const int kind = depth >= 4 ? r.below(3) : r.below(14);
    const auto operand = [&] { return "(" + FormulaText(r, depth + 1) + ")"; };
    const auto pair = [&](const char* op, bool wrap) {
        const std::string a = wrap ? operand() : FormulaText(r, depth + 1);
        const std::string b = wrap ? operand() : FormulaText(r, depth + 1);
        return a + op + b;
    };
    const auto base = [&] { return r.below(2) != 0 ? std::string("t") : operand(); };
    switch (kind) {
    case 0:
        return "t";
    case 1:
        return Numeral(r);
    case 2:
        return r.below(3) == 0 ? "pi" : "t";
    case 3:
    case 4: {
        const int f = r.below(10);
        // The inverse sines mostly inside their domain, sometimes not.
        if ((f == 3 || f == 4) && r.below(3) != 0)
            return std::string(kNames[f]) + "(sin(" + FormulaText(r, depth + 1) + "))";
        return std::string(kNames[f]) + "(" + FormulaText(r, depth + 1) + ")";
    }
    case 5:
        return pair(" + ", false);
    case 6:
        return pair(" - ", false);
    case 7:
        return pair("*", true);
    case 8:
        return pair("/", true);
    case 9: { // integer powers, the common case
        const std::string b = base();
        return b + "^" + std::to_string(r.below(9) - 3);
    }
    case 10: { // fractional constant exponents
        const std::string b = base();
        const std::string sign = r.below(3) == 0 ? "-" : "";
        return b + "^" + sign + Numeral(r);
    }
    case 11: { // exponents that vary with t
        const std::string b = r.below(2) != 0 ? Numeral(r) : operand();
        return b + "^" + (r.below(2) != 0 ? std::string("t") : operand());
    }
    case 12:
        return "-" + operand();
    default:
        return "t^2";
    }
}

// The relative law's formula: value and rates at many moments, including
// where it is undefined (t = 0 under ln, sqrt and a division, negative t
// under fractional powers, |t| = 1 at the inverse sines' edges).
void Formulas() {
    Random r(28);
    const long double fixedMoments[] = {0, 1, -1, 0.5, 2, -2, cm::kPi, 1e-9, 100}; // the same bits on any build
    for (int i = 0; i < 3000; ++i) {
        std::string text = FormulaText(r, 0);
        if (i % 10 == 0) text = "(" + text + ")^t"; // a varying exponent over any base
        Line("formula " + text);
        cm::Formula f;
        try {
            f = cm::Formula::Parse(text, ".");
        } catch (const cm::FormulaError& e) {
            Line(std::string("refused ") + e.what());
            continue;
        }
        for (int k = 0; k < 40; ++k) {
            long double t;
            if (k < 9) {
                t = fixedMoments[k];
            } else {
                const std::uint64_t m = r.next() | (std::uint64_t{1} << 63);
                t = cm::Extended::FromParts(m, r.below(12) - 67).ToLongDouble();
                if (r.below(4) == 0) t = -t;
            }
            const cm::Jet j = f.Evaluate(t);
            Line("at " + Bits(t) + " " + Cell(j.value) + " " + Cell(j.first) + " " + Cell(j.second));
        }
    }
}

// Shortest texts and their readings back.
void Text() {
    Random r(25);
    for (int i = 0; i < 10000; ++i) {
        char buf[128];
        const std::uint64_t bits = r.next();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        auto w = cm::ToChars(buf, buf + sizeof buf, d);
        std::string line = "text " + std::string(buf, w.ptr);
        float f = 0;
        const auto fb = static_cast<std::uint32_t>(bits >> 32);
        std::memcpy(&f, &fb, sizeof f);
        w = cm::ToChars(buf, buf + sizeof buf, f);
        line += ' ';
        line.append(buf, static_cast<std::size_t>(w.ptr - buf));
        const std::uint64_t m = r.next() | (std::uint64_t{1} << 63);
        const long double l = cm::Extended::FromParts(m, r.below(32900) - 16510).ToLongDouble();
        w = cm::ToChars(buf, buf + sizeof buf, l);
        const std::string lt(buf, w.ptr);
        long double back = 0;
        cm::FromChars(lt.data(), lt.data() + lt.size(), back);
        Line(line + " " + lt + " " + Bits(back));
    }
}
#endif

} // namespace

int main(int argc, char** argv) {
    const auto wanted = [&](const char* name) {
        if (argc < 2) return std::strcmp(name, "variants-ticks") != 0;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], name) == 0) return true;
        return false;
    };
    if (wanted("reader")) Reader();
    if (wanted("labels")) Labels();
    if (wanted("clock")) Clock();
    if (wanted("variants")) Variants(false);
    if (wanted("variants-ticks")) Variants(true);
#if defined(CM_HAVE_EXTENDED)
    if (wanted("extended")) ExtendedArithmetic();
    if (wanted("text")) Text();
    if (wanted("functions")) ExtendedFunctions();
    if (wanted("kinematics")) Kinematics();
    if (wanted("formulas")) Formulas();
#endif
    return 0;
}
