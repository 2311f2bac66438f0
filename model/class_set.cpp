/*
 * Turns a teacher's typed choices into lists of allowed texts and draws a set of variants from
 * those lists. The two parsers trim the text, try it as a ".." range, then as a list split at
 * semicolons, and report a refusal through a shared error helper. The texts they return fill a
 * plan, from which one seeded generator picks by index, so the order of the draws decides the
 * result. The last function reads a finished variant's texts back into numbers and evaluates the
 * motion at a given moment.
 */
#include "model/class_set.h"

#include "model/number_parser.h"
#include "model/parameters.h"

#include <cmath>

namespace cm {

// Requires n > 0, since n is a divisor here. For n = 7 the remainder of 2^64 is 2, so the two
// highest outputs are redrawn and each remainder keeps the same number of sources.
std::uint64_t SplitMix64::below(std::uint64_t n) {
    // 2^64 mod n, in 64-bit arithmetic: (2^64 - n) mod n.
    const std::uint64_t incomplete = (0 - n) % n;
    for (;;) {
        const std::uint64_t x = next();
        // When n divides 2^64 the bound 0 - incomplete would wrap to 0 and reject every x, so that
        // case is accepted first.
        if (incomplete == 0 || x < 0 - incomplete) return x % n;
    }
}

namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a two-byte letter takes
// one cell, not two.
std::size_t Characters(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) ++n;
    return n;
}

// Empty parts are kept: "1;;2" gives three, the middle one empty. The parts are views into the
// caller's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view s, char by) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = s.find(by);
        parts.push_back(Trimmed(s.substr(0, at)));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

bool Divides(FieldId field) {
    return field == FieldId::B1 || field == FieldId::A2;
}

// Returning nullopt lets parsers with different optional types fill the error and leave in one
// statement.
std::nullopt_t Refuse(ChoiceError& error, ChoiceFault fault, std::string_view text) {
    error.fault = fault;
    error.text = std::string(text);
    return std::nullopt;
}

// A whole number 0..99 written with digits only.
std::optional<int> Whole(std::string_view text) {
    // The length limit keeps n within 99 and also refuses padded forms such as "007".
    if (text.empty() || text.size() > 2) return std::nullopt;
    int n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// What the box holds for a whole number: a blank cell before one digit.
std::string TwoCells(int n) {
    std::string text = n < 10 ? std::string(1, ' ') : std::string();
    text += std::to_string(n);
    return text;
}

} // namespace

std::optional<std::vector<std::string>> ParseCoefficientChoice(std::string_view text, FieldId field,
                                                               std::string_view separator,
                                                               ChoiceError& error) {
    text = Trimmed(text);
    std::vector<std::string> texts;
    // An empty list is a success, distinct from nullopt; MakeClassSet then keeps the base text.
    if (text.empty()) return texts;
    // The range is tried before the list, so the two cannot be mixed: "1..3; 5" fails because "3;
    // 5" is not whole.
    if (const std::size_t dots = text.find(".."); dots != std::string_view::npos) {
        const std::string_view from = Trimmed(text.substr(0, dots));
        const std::string_view to = Trimmed(text.substr(dots + 2));
        const std::optional<int> a = Whole(from), b = Whole(to);
        if (!a) return Refuse(error, ChoiceFault::NotWhole, from);
        if (!b) return Refuse(error, ChoiceFault::NotWhole, to);
        if (*a > *b) return Refuse(error, ChoiceFault::Reversed, text);
        for (int n = *a; n <= *b; ++n) {
            // One zero refuses the whole range rather than being skipped, so "0..5" is an error
            // for a dividing field.
            if (n == 0 && Divides(field)) return Refuse(error, ChoiceFault::Zero, "0");
            texts.push_back(TwoCells(n));
        }
        return texts;
    }
    for (const std::string_view item : Split(text, ';')) {
        const std::optional<long double> value = TryParseNumber(item, separator);
        if (!value) return Refuse(error, ChoiceFault::NotNumber, item);
        if (Characters(item) > 2) return Refuse(error, ChoiceFault::DoesNotFit, item);
        if (*value == 0 && Divides(field)) return Refuse(error, ChoiceFault::Zero, item);
        // Padded like TwoCells, so 5 gives " 5" from a list and from a range alike.
        std::string cells = Characters(item) == 1 ? std::string(1, ' ') : std::string();
        cells += item;
        texts.push_back(std::move(cells));
    }
    return texts;
}

std::optional<std::vector<std::string>> ParseMomentChoice(std::string_view text,
                                                          std::string_view separator,
                                                          ChoiceError& error) {
    text = Trimmed(text);
    std::vector<std::string> texts;
    if (text.empty()) return Refuse(error, ChoiceFault::NotNumber, text);
    // Fills the error itself, so callers only pass the failure on. Infinities and NaN are refused
    // before any rounding to tenths.
    const auto moment = [&](std::string_view item) -> std::optional<long double> {
        const std::optional<long double> value = TryParseNumber(item, separator);
        if (!value || !std::isfinite(*value)) return Refuse(error, ChoiceFault::NotNumber, item);
        if (*value < 0) return Refuse(error, ChoiceFault::Negative, item);
        return value;
    };
    if (const std::size_t dots = text.find(".."); dots != std::string_view::npos) {
        const std::string_view from = Trimmed(text.substr(0, dots));
        const std::string_view to = Trimmed(text.substr(dots + 2));
        const std::optional<long double> a = moment(from);
        if (!a) return std::nullopt;
        const std::optional<long double> b = moment(to);
        if (!b) return std::nullopt;
        if (*a > *b) return Refuse(error, ChoiceFault::Reversed, text);
        // In whole tenths, so that every text is a short decimal.
        const long double first = std::ceil(*a * kMomentStepsPerSecond - 1e-9L);
        // The 1e-9 margin stops a rounding error in the product from losing an end that is a whole
        // tenth. Ends between tenths move inward: 0,25..0,5 gives steps 3 to 5.
        const long double last = std::floor(*b * kMomentStepsPerSecond + 1e-9L);
        // Checked before the loop, so an overlong range builds no texts.
        if (last - first + 1 > static_cast<long double>(kMaxChoices))
            return Refuse(error, ChoiceFault::TooMany, text);
        // Ends in order can still enclose no tenth: 0,21..0,29 gives first 3 and last 2.
        if (last < first) return Refuse(error, ChoiceFault::Reversed, text);
        for (long double k = first; k <= last; ++k) {
            const auto tenths = static_cast<long long>(k);
            std::string t = std::to_string(tenths / kMomentStepsPerSecond);
            // Step 15 becomes "1,5" with a comma separator, while 20 becomes plain "2".
            if (tenths % kMomentStepsPerSecond != 0)
                t += std::string(separator) + std::to_string(tenths % kMomentStepsPerSecond);
            texts.push_back(std::move(t));
        }
        return texts;
    }
    for (const std::string_view item : Split(text, ';')) {
        if (!moment(item)) return std::nullopt;
        texts.emplace_back(item);
    }
    return texts;
}

namespace {

std::string Replaced(std::string_view pattern, std::string_view with) {
    std::string out(pattern);
    if (const std::size_t at = out.find("%1"); at != std::string::npos)
        out.replace(at, 2, with);
    return out;
}

} // namespace

std::vector<VariantTexts> MakeClassSet(const VariantTexts& base, const ClassSetPlan& plan,
                                       std::string_view title, std::string_view note,
                                       const std::vector<std::string>& asked) {
    std::vector<VariantTexts> set;
    // Drawing from an empty list would call below(0), so no moments means no variants.
    if (plan.moments.empty()) return set;
    // One generator serves the whole set, so raising only the count keeps the earlier variants
    // unchanged, while giving a choice to one more coefficient shifts the draws after it.
    SplitMix64 draws(plan.seed);
    for (int i = 0; i < plan.count; ++i) {
        VariantTexts v = base;
        for (std::size_t c = 0; c < kClassSetCoefficients.size(); ++c) {
            const std::vector<std::string>& texts = plan.coefficients[c];
            if (texts.empty()) continue;
            v.text(kClassSetCoefficients[c]) = texts[draws.below(texts.size())];
        }
        const std::string& moment = plan.moments[draws.below(plan.moments.size())];
        v.title = Replaced(title, std::to_string(i + 1));
        v.note = Replaced(note, moment);
        v.check = VariantCheck{moment, asked};
        set.push_back(std::move(v));
    }
    return set;
}

KinematicsSample EvaluateVariantAt(const VariantTexts& variant, std::string_view moment,
                                   const std::string& separator) {
    Coefficients c;
    const PointParameters p = ReadParameterSet(
        [&](Field position) { return variant.text(InfoOf(position).id); }, separator, c);
    // The moment is narrowed to float before the motion is evaluated.
    const auto t = static_cast<float>(ParseNumber(moment, separator));
    return EvaluateKinematics(t, c, p);
}

} // namespace cm
