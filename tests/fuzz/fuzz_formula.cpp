// Fuzzes cm::Formula, the reader of the moving point's law. What must hold for
// any text:
// - nothing escapes but cm::FormulaError, and the reader neither crashes nor
//   overflows its stack (the sanitizers watch);
// - a report is one showable sentence: valid UTF-8 with no control, direction
//   or zero-width character in it, the fixed prefix, ", позиция N" at its end
//   with N the position it reports, which lies within the text (or one past
//   it), and short whatever the text's length;
// - a formula that reads means the same in parentheses, with blanks around
//   it, and negated: the same figures bit for bit (negated for the minus);
//   wrapping may only add the one level that crosses the depth limit or the
//   characters that cross the length limit;
// - a formula without t gives the same value at every moment.
//
// Input: byte 0 picks the decimal separator (bits 0-1: ",", ".", or a
// two-byte one) and, with bit 2, splices a run of one byte into the text (u16
// count up to 3000, the byte, the position), so texts past the length and
// depth limits are reachable from a handful of bytes. The rest is the text.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "model/formula.h"

namespace {

using cm::fuzz::Escaped;

constexpr std::string_view kSeparators[] = {",", ".", "\xD9\xAB", ","};
constexpr std::string_view kPrefix = "Закон относительного движения: ";

// Code points of a valid UTF-8 text, or false.
template <class Each> bool ForEachCharacter(std::string_view s, Each each) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        std::size_t n = b0 < 0x80         ? 1
                        : (b0 >> 5) == 6  ? 2
                        : (b0 >> 4) == 14 ? 3
                        : (b0 >> 3) == 30 ? 4
                                          : 0;
        if (n == 0 || i + n > s.size()) return false;
        std::uint32_t c = n == 1 ? b0 : b0 & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            c = (c << 6) | (b & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        each(c);
        i += n;
    }
    return true;
}

bool Hidden(std::uint32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}

std::size_t Characters(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool Identical(long double a, long double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, 10) == 0 || (a == b && a != 0);
}

bool Identical(const cm::Jet& a, const cm::Jet& b) {
    return Identical(a.value, b.value) && Identical(a.first, b.first) &&
           Identical(a.second, b.second);
}

constexpr long double kMoments[] = {0, 0.5L, 1.7L, -1.25L, 40};

struct Outcome {
    bool read = false;
    cm::FormulaFault fault{};
    cm::Formula formula;
};

Outcome Read(const std::string& text, std::string_view separator) {
    const auto context = [&] { return "text '" + Escaped(text) + "'"; };
    Outcome o;
    try {
        o.formula = cm::Formula::Parse(text, separator);
        o.read = true;
    } catch (const cm::FormulaError& e) {
        o.fault = e.fault();
        const std::string_view message = e.what();
        CM_CHECK(message.starts_with(kPrefix), context() + ": message '" + Escaped(message) + "'");
        const std::string tail = ", позиция " + std::to_string(e.position());
        CM_CHECK(message.ends_with(tail), context() + ": message '" + Escaped(message) + "'");
        CM_CHECK(message.size() < 600,
                 context() + ": a long message, " + std::to_string(message.size()));
        const std::size_t limit = Characters(text) + 1;
        CM_CHECK(e.position() >= 1 &&
                     (e.position() <= limit || (e.fault() == cm::FormulaFault::TooLong &&
                                                e.position() == cm::kFormulaMaxLength + 1)),
                 context() + ": position " + std::to_string(e.position()));
        bool hidden = false;
        const bool valid = ForEachCharacter(message, [&](std::uint32_t c) { hidden |= Hidden(c); });
        CM_CHECK(valid && !hidden, context() + ": message not showable '" + Escaped(message) + "'");
    } catch (...) {
        CM_CHECK(false, context() + ": an exception other than FormulaError");
    }
    return o;
}

void Check(const std::string& text, std::string_view separator) {
    const Outcome plain = Read(text, separator);
    if (!plain.read) return;
    const auto context = [&] { return "text '" + Escaped(text) + "'"; };

    const Outcome wrapped = Read("(" + text + ")", separator);
    const Outcome blanks = Read(" " + text + " ", separator);
    const Outcome negated = Read("-(" + text + ")", separator);
    const auto mayFail = [&](const Outcome& o) {
        return o.read || o.fault == cm::FormulaFault::TooDeep ||
               o.fault == cm::FormulaFault::TooLong;
    };
    CM_CHECK(mayFail(wrapped) && mayFail(blanks) && mayFail(negated),
             context() + ": reads alone, yet not when wrapped");
    CM_CHECK(blanks.read || blanks.fault == cm::FormulaFault::TooLong,
             context() + ": blanks made it too deep");

    const cm::Jet first = plain.formula.Evaluate(kMoments[0]);
    for (const long double t : kMoments) {
        const cm::Jet j = plain.formula.Evaluate(t);
        if (wrapped.read)
            CM_CHECK(Identical(j, wrapped.formula.Evaluate(t)), context() + ": differs in ()");
        if (blanks.read)
            CM_CHECK(Identical(j, blanks.formula.Evaluate(t)), context() + ": differs with blanks");
        if (negated.read) {
            const cm::Jet n = negated.formula.Evaluate(t);
            CM_CHECK(Identical(-j.value, n.value) && Identical(-j.first, n.first) &&
                         Identical(-j.second, n.second),
                     context() + ": the minus does not negate");
        }
        if (!plain.formula.dependsOnTime())
            CM_CHECK(Identical(j, first), context() + ": a formula without t varies");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cm::fuzz::Bytes in(data, size);
    const std::uint8_t control = in.byte();
    const std::string_view separator = kSeparators[control & 3];
    std::string text;
    if ((control & 4) != 0) {
        const std::size_t count = in.u16() % 3001;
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
