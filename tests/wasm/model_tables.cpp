// The model's test tables without QtTest, for builds that have no Qt (the
// WebAssembly one runs this under node): each row checked as its QtTest suite
// checks it. Prints each failure and a total; exits non-zero on any failure.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/clock_ticks.h"
#include "model/extended.h"
#include "model/label_format.h"
#include "model/masked_cells.h"
#include "model/number_parser.h"
#include "model/parameters.h"
#include "model/simulation.h"
#include "tests/support/layout_defaults.h"
#include "tests/wasm/label_format_rows.h"
#include "tests/wasm/model_rows.h"
#include "tests/wasm/number_parser_rows.h"
#include "tests/wasm/simulation_rows.h"

namespace {

// Shared by all the suites: Check alone changes these two, and main turns them into the total and
// the exit code. A failed check therefore doesn't stop the rows after it.
int g_checks = 0;
int g_failures = 0;

// Only records and prints, then returns, so a caller must still guard whatever it does next on the
// strength of `ok`. `what` is built by the caller even when the check passes, so its expression
// has to be valid in both cases.
void Check(bool ok, const std::string& where, const std::string& what) {
    ++g_checks;
    if (ok) return;
    ++g_failures;
    std::printf("FAIL %s: %s\n", where.c_str(), what.c_str());
}

// Every bit, as not every printf writes a long double with all of them.
std::string Show(long double v) {
    // Infinities and NaN have no mantissa to split, and zero would break the range relied on
    // below.
    if (!std::isfinite(v) || v == 0) return std::to_string(static_cast<double>(v));
    int e = 0;
    // frexp gives f in [0.5, 1), so `top` lies in [2^63, 2^64) and its whole part fits 64 bits
    // with the leading bit set.
    const long double f = std::frexp(std::fabs(v), &e);
    const long double top = std::ldexp(f, 64);
    const auto high = static_cast<unsigned long long>(top);
    // The subtraction leaves the fraction below 1, and scaling it yields the next 64 bits. They
    // are zero where long double has a 64-bit mantissa.
    const auto low = static_cast<unsigned long long>(std::ldexp(top - static_cast<long double>(high), 64));
    char buf[80];
    // The 32 hex digits together are f times 2^128, hence the exponent e - 128. For 1.0, f is 0.5
    // and e is 1, which prints 0x8000000000000000 followed by sixteen zeros and p-127.
    std::snprintf(buf, sizeof buf, "%s0x%016llx%016llxp%d", v < 0 ? "-" : "", high, low, e - 128);
    return buf;
}

// A literal of the tables as the program's extended value: where long double
// is wider it was rounded to more bits; round it once more, to 64.
long double AsExtended(long double v) {
    return cm::Extended(v).ToLongDouble();
}

// One pass over the source: text put in is not searched again, so `to` may contain `from` and may
// be longer than one byte.
std::string Replace(std::string s, char from, const std::string& to) {
    std::string out;
    for (const char c : s) {
        if (c == from)
            out += to;
        else
            out += c;
    }
    return out;
}

// Table texts are written with ',' and run once per separator, so "0,5" is parsed as "0.5" in the
// second pass. Only ConversionError is caught; an exception of another type would end the whole
// run.
void NumberParser() {
    for (const char* sep : {",", "."}) {
        for (const auto& r : cm::rows::kReads) {
            const std::string where = std::string("reads ") + r.name + " [" + sep + "]";
            try {
                const long double v = cm::ParseNumber(Replace(r.text, ',', sep), sep);
                // Exact equality, with no tolerance: the parser has to land on the same extended
                // value as the rounded literal.
                Check(v == AsExtended(r.value), where, Show(v) + " != " + Show(r.value));
            } catch (const cm::ConversionError& e) {
                Check(false, where, e.what());
            }
        }
        for (const auto& r : cm::rows::kRejects) {
            const std::string where = std::string("rejects ") + r.name + " [" + sep + "]";
            const std::string text = Replace(r.text, ',', sep);
            try {
                const long double v = cm::ParseNumber(text, sep);
                Check(false, where, "parsed as " + Show(v));
            } catch (const cm::ConversionError& e) {
                // The message is expected to show a tab as the visible symbol U+2409, while the
                // exception's text() must still hold the real tab.
                const std::string shown = Replace(text, '\t', "\xE2\x90\x89");
                Check(std::string(e.what()) == "'" + shown + "' is not a valid floating point value",
                      where, e.what());
                Check(e.text() == text, where, "text kept");
            }
        }
    }
    // U+066B, the Arabic decimal separator, takes two bytes in UTF-8, so this fails if the parser
    // compares only a single char. -1.5 is exact in binary and needs no rounding before the
    // comparison.
    const std::string arabic = "\xD9\xAB";
    Check(cm::ParseNumber("-1" + arabic + "5", arabic) == -1.5L, "two-byte separator", "");
    Check(cm::ParseNumber(arabic, arabic) == 0, "two-byte lone separator", "");
    for (const auto& r : cm::rows::kShown) {
        // Built with an explicit size because a plain C string would end at the first zero byte.
        const std::string text(r.text, r.size);
        try {
            cm::ParseNumber(text, ",");
            Check(false, r.name, "parsed");
        } catch (const cm::ConversionError& e) {
            Check(std::string(e.what()) == "'" + std::string(r.shown) + "' is not a valid floating point value",
                  r.name, e.what());
            Check(e.text() == text, r.name, "text kept");
        }
    }
}

void LabelFormat() {
    for (const auto& r : cm::rows::kLabels)
        for (const std::string sep : {",", ".", "\xD9\xAB"}) {
            // The value goes in without AsExtended, as FormatLabelNumber does that rounding to 64
            // bits itself.
            const std::string text = cm::FormatLabelNumber(r.value, sep);
            const std::string expected = Replace(r.expected, ',', sep);
            Check(text == expected, std::string("label ") + r.name, text + " != " + expected);
        }
}

// As the QtTest suite reads an expectation: "nan", "*", exact, "~approximate".
void Expect(const std::string& where, double actual, const std::string& expected) {
    if (expected == "*") return;
    // NaN equals nothing, itself included, so it needs its own test ahead of the numeric
    // comparisons.
    if (expected == "nan") return Check(std::isnan(actual), where, "not NaN");
    const bool approximate = expected[0] == '~';
    const std::string number = approximate ? expected.substr(1) : expected;
    const double value = std::strtod(number.c_str(), nullptr);
    if (!approximate) return Check(actual == value, where, std::to_string(actual));
    // The tolerance is half a unit of the last decimal written: "~0.13" has two decimals and
    // accepts a distance of 0.005, while "~12" has none and accepts 0.5. A NaN result fails, since
    // the comparison is then false.
    const std::size_t point = number.find('.');
    const int decimals = point == std::string::npos ? 0 : int(number.size() - point - 1);
    Check(std::fabs(actual - value) <= 0.5 * std::pow(10.0, -decimals), where, std::to_string(actual));
}

void Simulation() {
    for (const auto& r : cm::rows::kLaws) {
        // Each row starts from fresh defaults and changes only a1, b1, a2 and gamma, so nothing
        // carries over from the row before.
        cm::Coefficients c = cm::test::DefaultCoefficients();
        c.a1 = r.a1;
        c.b1 = r.b1;
        c.a2 = r.a2;
        cm::PointParameters p = cm::test::DefaultPoint();
        p.gamma = r.gamma;
        const cm::Laws laws = cm::EvaluateLaws(r.t, c);
        const cm::TrackedPoint point = cm::UpdateTrackedPoint(laws, p);
        std::vector<std::string> e;
        // Splits at single spaces into F1, F2, x, y, z, in that order. A row needs all five words,
        // since e[0] to e[4] are read without a bounds check; two spaces in a row would add an
        // empty word and shift the rest.
        for (const char* s = r.expected; *s != '\0';) {
            const char* end = std::strchr(s, ' ');
            e.emplace_back(s, end != nullptr ? end : s + std::strlen(s));
            s = end != nullptr ? end + 1 : s + std::strlen(s);
        }
        const std::string name = std::string("laws ") + r.name;
        Expect(name + " F1", laws.F1, e[0]);
        Expect(name + " F2", laws.F2, e[1]);
        Expect(name + " x", point.x, e[2]);
        Expect(name + " y", point.y, e[3]);
        Expect(name + " z", point.z, e[4]);
    }
    for (const auto& r : cm::rows::kClock) {
        float t = r.start;
        int moved = 0;
        for (int tick = 0; tick < r.maxTicks; ++tick) {
            const float next = cm::AdvanceClock(t, r.duration, r.dt);
            // An unchanged time means the clock has stopped; maxTicks bounds the loop if it never
            // does.
            if (next == t) break;
            t = next;
            ++moved;
        }
        Check(t == r.end, std::string("clock ") + r.name, std::to_string(t));
        // A negative `advances` in a row means the number of moves is not checked.
        if (r.advances >= 0) Check(moved == r.advances, std::string("clock ") + r.name, std::to_string(moved));
    }
}

void ClockTicks() {
    const double dt = 0.025;
    for (const auto& r : cm::rows::kTicks) {
        const std::string where = std::string("ticks ") + r.name;
        const cm::ClockTicks ticks = cm::ClockTicksBetween(r.start, r.end, dt, 1'000'000);
        Check(ticks.status == cm::ClockTicks::Ok, where, "status");
        Check(int(ticks.times.size()) == r.count, where, std::to_string(ticks.times.size()));
        // The expected times come from stepping the clock from zero, not from multiplying by dt,
        // because float rounding builds up with each step and the comparison is exact. For "1 to 2
        // s" the clock is advanced 40 times before the first tick is compared.
        float t = 0;
        for (int i = 0; i < r.first; ++i)
            t = cm::AdvanceClock(t, r.end, dt);
        // Bounded by the real size as well, since a wrong count above is reported but doesn't end
        // the row.
        for (int i = 0; i < r.count && i < int(ticks.times.size()); ++i) {
            Check(ticks.times[size_t(i)] == t, where, "tick " + std::to_string(i));
            t = cm::AdvanceClock(t, r.end, dt);
        }
    }
    const cm::ClockTicks two = cm::ClockTicksBetween(0, 2, 0.025, 1000);
    // The last of 80 ticks has index 79: nominally 1.975 s, but 1.97499871 after the accumulated
    // rounding.
    Check(!two.times.empty() && two.times.back() == 1.97499871f, "end of two seconds", "");
    for (const auto& r : cm::rows::kNeverEnds) {
        // A run that cannot finish must give its status and no times at all, not a partial list.
        // With the limit at 399, 10 s at 0.025 s is one tick too many.
        const cm::ClockTicks ticks = cm::ClockTicksBetween(0, r.end, r.dt, r.limit);
        Check(ticks.status == r.status && ticks.times.empty(), std::string("never ends ") + r.name, "");
    }
    const double nan = std::nan("");
    Check(cm::ClockTicksBetween(0, nan, 0.025, 1000).times.empty(), "NaN end", "");
    Check(cm::ClockTicksBetween(0, 1, nan, 1000).times.empty(), "NaN step", "");
}

void Parameters() {
    // Indexed by Field, so the order matters: the first eight texts are the coefficients listed in
    // `defaults`, the other five belong to the tracked point.
    const char* layout[] = {" 4", " 2", "1 ", "0,025", "0 ", " 5", "3 ", "2 ", " 0", ",2", "0", " 1", " 1"};
    const double defaults[] = {4, 2, 1, 0.025, 0, 5, 3, 2};
    // Maps a field index from 0 to 7 to its member; the list must stay in Field order to match
    // `layout` and `defaults`.
    const auto stored = [](const cm::Coefficients& c, int i) {
        const double v[] = {c.a1, c.k1, c.b1, c.dt, c.fi0, c.a2, c.k2, c.b2};
        return v[i];
    };
    // Values that differ from every default, so a coefficient that was written can be told from
    // one left alone.
    const auto previous = [] {
        cm::Coefficients c;
        c.a1 = c.k1 = c.b1 = c.fi0 = c.a2 = c.k2 = c.b2 = -7;
        c.dt = 0.5;
        return c;
    };
    {
        std::vector<int> reads;
        cm::Coefficients c = previous();
        const cm::PointParameters p = cm::ReadParameterSet(
            [&](cm::Field f) {
                reads.push_back(int(f));
                return std::string(layout[int(f)]);
            },
            ",", c);
        Check(int(reads.size()) == cm::kFieldCount, "defaults in order", "count");
        for (int i = 0; i < int(reads.size()); ++i)
            Check(reads[size_t(i)] == i, "defaults in order", std::to_string(i));
        for (int i = 0; i < 8; ++i)
            Check(stored(c, i) == defaults[i], "defaults stored", std::to_string(i));
        // 0.2 has no exact binary form, so this fails if beta passes through a double on the way.
        Check(p.beta == AsExtended(0.2L), "beta at extended precision", Show(p.beta));
        Check(p.alpha == 0 && p.betaP == 0 && p.gamma == 1 && p.gammaP == 1, "point defaults", "");
    }
    for (const auto& r : cm::rows::kFailures) {
        std::vector<std::string> text(layout, layout + cm::kFieldCount);
        for (const char* edit : r.edits) {
            const char* eq = std::strchr(edit, '=');
            // atoi stops at the '=', so "12=1 1" replaces text 12 with "1 1". An edit without '='
            // would make `eq` null.
            text[size_t(std::atoi(edit))] = eq + 1;
        }
        std::vector<int> reads;
        cm::Coefficients c = previous();
        const cm::Coefficients before = c;
        const std::string where = std::string("failure ") + r.name;
        try {
            cm::ReadParameterSet(
                [&](cm::Field f) {
                    reads.push_back(int(f));
                    return text[size_t(f)];
                },
                r.separator, c);
            Check(false, where, "no failure");
        } catch (const cm::ConversionError& e) {
            Check(e.text() == r.text, where, e.text());
        }
        // The failing field is itself read, and nothing after it: a failure at dt, index 3, means
        // four reads.
        Check(int(reads.size()) == int(r.failing) + 1, where, "reads " + std::to_string(reads.size()));
        for (int i = 0; i < 8; ++i) {
            // Storing goes field by field with no rollback: coefficients before the failing one
            // already hold new values, the rest keep the old ones. When gammaP fails, all eight
            // are new.
            const double expected = i < int(r.failing) ? defaults[i] : stored(before, i);
            Check(stored(c, i) == expected, where, "coefficient " + std::to_string(i));
        }
    }
    {
        std::vector<std::string> text(layout, layout + cm::kFieldCount);
        text[size_t(cm::Field::b2)] = "1E400";
        text[size_t(cm::Field::betaP)] = "1E400";
        text[size_t(cm::Field::k1)] = "0,1";
        cm::Coefficients c;
        const cm::PointParameters p =
            cm::ReadParameterSet([&](cm::Field f) { return text[size_t(f)]; }, ",", c);
        // 1E400 is beyond the range of double, so the stored coefficient becomes infinite; the
        // point's long double below keeps it finite.
        Check(std::isinf(c.b2) && c.k1 == 0.1, "stored rounded to double", "");
        Check(std::isfinite(p.betaP) && p.betaP > 1e399L, "point keeps the extended range", "");
    }
}

// Makes one code point of each byte without decoding UTF-8, so the table's texts must be ASCII.
std::u32string U32(const char* ascii) {
    std::u32string s;
    for (; *ascii != '\0'; ++ascii)
        s += char32_t(static_cast<unsigned char>(*ascii));
    return s;
}

void MaskedCells() {
    for (const auto& r : cm::rows::kEdits) {
        cm::MaskedCells cells(U32(r.layout));
        std::string taken;
        for (const char* step : r.script) {
            const std::string s = step;
            const std::string verb = s.substr(0, s.find(':'));
            // Steps such as "del" have no colon and get an empty argument. For "select:0,2" the
            // first atoi stops at the comma and the second starts just after it. Only "type" adds
            // to `taken`, so pastes and deletions leave no letter there.
            const std::string arg = s.find(':') == std::string::npos ? "" : s.substr(s.find(':') + 1);
            if (verb == "type")
                taken += cells.type(char32_t(static_cast<unsigned char>(arg[0]))) ? 'y' : 'n';
            else if (verb == "paste")
                cells.paste(U32(arg.c_str()));
            else if (verb == "caret")
                cells.setCaret(std::atoi(arg.c_str()));
            else if (verb == "select")
                cells.select(std::atoi(arg.c_str()), std::atoi(arg.c_str() + arg.find(',') + 1));
            else if (verb == "del")
                cells.del();
            else if (verb == "bs")
                cells.backspace();
            else
                Check(false, r.name, "unknown step " + s);
        }
        const std::string where = std::string("masked ") + r.name;
        // The box shows a blank cell as '_' but the program reads it as a space, so both forms are
        // compared.
        Check(cells.display() == U32(r.display), where, "display");
        Check(cm::MaskedFieldText(cells) == U32(r.read), where, "read");
        Check(cells.caret() == r.caret, where, "caret " + std::to_string(cells.caret()));
        Check(taken == r.taken, where, "taken " + taken);
    }
}

} // namespace

int main() {
    NumberParser();
    LabelFormat();
    Simulation();
    ClockTicks();
    Parameters();
    MaskedCells();
    std::printf("%d checks, %d failed\n", g_checks, g_failures);
    return g_failures == 0 ? 0 : 1;
}
