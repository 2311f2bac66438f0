/*
 * Judges a typed number against a value taken from a kinematics sample. Two constant tables, one
 * row per vector and one key per component, are combined into a flat list of 36 values; the
 * lookups index the tables by enum value, so table order and enum order have to agree. JudgeAnswer
 * takes a text through the blank test, ParseNumber and IsRightAnswer, which gets its limit from
 * CheckTolerance. AskedValues answers by place in the flat list.
 */
#include "model/solution_check.h"

#include "model/label_format.h"
#include "model/number_parser.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace cm {

namespace {

struct VectorInfo {
    CheckedVector vector;
    const char* symbol;
    QuantityUnit unit;
    // Picks the vector out of a sample, so ValueOf needs no switch over the vectors.
    Vec3d KinematicsSample::*member;
};

// Row n has to describe the enumerator of value n: UnitOf and ValueOf index by the cast enum and
// do not look at the vector column.
const VectorInfo kVectors[kCheckedVectorCount] = {
    {CheckedVector::Position, "r", QuantityUnit::Metre, &KinematicsSample::position},
    {CheckedVector::RelativeVelocity, "vr", QuantityUnit::MetrePerSecond,
     &KinematicsSample::relativeVelocity},
    {CheckedVector::TransportVelocity, "ve", QuantityUnit::MetrePerSecond,
     &KinematicsSample::transportVelocity},
    {CheckedVector::AbsoluteVelocity, "v", QuantityUnit::MetrePerSecond,
     &KinematicsSample::absoluteVelocity},
    {CheckedVector::RelativeTangentialAcceleration, "ar_t", QuantityUnit::MetrePerSecondSquared,
     &KinematicsSample::relativeTangentialAcceleration},
    {CheckedVector::RelativeNormalAcceleration, "ar_n", QuantityUnit::MetrePerSecondSquared,
     &KinematicsSample::relativeNormalAcceleration},
    {CheckedVector::TransportAcceleration, "ae", QuantityUnit::MetrePerSecondSquared,
     &KinematicsSample::transportAcceleration},
    {CheckedVector::CoriolisAcceleration, "ac", QuantityUnit::MetrePerSecondSquared,
     &KinematicsSample::coriolisAcceleration},
    {CheckedVector::AbsoluteAcceleration, "a", QuantityUnit::MetrePerSecondSquared,
     &KinematicsSample::absoluteAcceleration},
};

const char* const kComponentKeys[kCheckedComponentCount] = {"x", "y", "z", "mod"};

// The flat index is vector * 4 + component, so "vr.mod" stands at 1 * 4 + 3 = 7. The list may be
// filled during start-up, as its keys are std::string; a static initialiser in another file must
// not count on it being ready.
const std::array<CheckableValue, kCheckedVectorCount * kCheckedComponentCount> kValues = [] {
    std::array<CheckableValue, kCheckedVectorCount * kCheckedComponentCount> values;
    std::size_t i = 0;
    for (const VectorInfo& v : kVectors)
        for (int c = 0; c < kCheckedComponentCount; ++c)
            values[i++] = {v.vector, static_cast<CheckedComponent>(c),
                           std::string(v.symbol) + "." + kComponentKeys[c], v.unit};
    return values;
}();

// The white space a text field trims: ASCII's, the next line, the
// no-break space, and Unicode's space, line and paragraph separators.
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Whether the UTF-8 text holds nothing but white space. A byte that is not
// UTF-8 is something typed.
bool IsBlank(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i++]);
        int more = 0;
        char32_t c = lead;
        if (lead >= 0xF8) {
            return false;
        } else if (lead >= 0xF0) {
            more = 3;
            c = lead & 0x07;
        } else if (lead >= 0xE0) {
            more = 2;
            c = lead & 0x0F;
        } else if (lead >= 0xC0) {
            more = 1;
            c = lead & 0x1F;
        } else if (lead >= 0x80) {
            // A continuation byte without a lead: a bare A0 counts as typed, while C2 A0 decodes
            // to (2 << 6) | 0x20 = 0xA0, the no-break space.
            return false;
        }
        for (; more > 0; --more, ++i) {
            if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        }
        if (!IsWhiteSpace(c)) return false;
    }
    return true;
}

} // namespace

QuantityUnit UnitOf(CheckedVector vector) {
    return kVectors[static_cast<int>(vector)].unit;
}

std::span<const CheckableValue> CheckableValues() {
    return kValues;
}

std::optional<CheckableValue> CheckableValueOf(std::string_view key) {
    for (const CheckableValue& v : kValues)
        if (v.key == key) return v;
    return std::nullopt;
}

double ValueOf(const KinematicsSample& sample, CheckedVector vector, CheckedComponent component) {
    const Vec3d v = sample.*(kVectors[static_cast<int>(vector)].member);
    switch (component) {
    case CheckedComponent::X:
        return v.x;
    case CheckedComponent::Y:
        return v.y;
    case CheckedComponent::Z:
        return v.z;
    case CheckedComponent::Modulus:
        return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    }
    // Reached only by a component outside the four enumerators.
    return 0;
}

double ValueOf(const KinematicsSample& sample, const CheckableValue& value) {
    return ValueOf(sample, value.vector, value.component);
}

double CheckTolerance(double exact) {
    // The two limits meet at |exact| = 1: for 5 the limit is 0.05, for 0.3 it is 0.01 and not
    // 0.003.
    return std::fmax(kRelativeTolerance * std::fabs(exact), kLastShownDigit);
}

bool IsRightAnswer(long double entered, double exact) {
    // Without this test an infinite exact would have an infinite tolerance, and every finite
    // answer would pass.
    if (!std::isfinite(exact) || !std::isfinite(entered)) return false;
    // Compared in long double, so the entered number is not rounded to double first; a difference
    // equal to the tolerance still passes.
    return std::fabs(entered - static_cast<long double>(exact)) <=
           static_cast<long double>(CheckTolerance(exact));
}

AnswerJudgement JudgeAnswer(std::string_view typed, std::string_view separator, double exact) {
    if (IsBlank(typed)) return {};
    // Only the reader's ConversionError becomes a mark; any other exception goes on to the caller.
    try {
        const long double entered = ParseNumber(typed, separator);
        return {IsRightAnswer(entered, exact) ? AnswerMark::Right : AnswerMark::Wrong, {}};
    } catch (const ConversionError& e) {
        return {AnswerMark::Unreadable, e.what()};
    }
}

std::string CheckNumberText(long double value, std::string_view separator) {
    std::string text = FormatLabelNumber(value, separator);
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    return text;
}

std::vector<bool> AskedValues(std::span<const std::string> keys) {
    std::vector<bool> asked(kValues.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < kValues.size(); ++i) {
        asked[i] = std::find(keys.begin(), keys.end(), kValues[i].key) != keys.end();
        any = any || asked[i];
    }
    // An empty key list ends here too, so the result never asks for nothing.
    if (!any) asked.assign(kValues.size(), true);
    return asked;
}

} // namespace cm
