#pragma once
// A class set: N variants made from one, each coefficient and the moment t1
// drawn from a range or a list the teacher gives, reproducibly from a seed.
//
// The draws are SplitMix64 (Steele, Lea and Flood's generator, written out
// below, not the standard library's distributions, whose results differ
// between libraries), so a seed gives the same set on every build. A choice
// of n texts takes the next 64-bit output x and, to keep every text equally
// likely, draws again while x falls in the last, incomplete block of n:
// x >= 2^64 - (2^64 mod n); the text is then number x mod n. Variant by
// variant, the coefficients with a choice are drawn in the variant file's
// order (a1, k1, b1, fi0, a2, k2, b2), then t1; a coefficient left as it is
// takes no draw.

#include "model/fields.h"
#include "model/kinematics.h"
#include "model/variant_format.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cm {

class SplitMix64 {
  public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += UINT64_C(0x9E3779B97F4A7C15));
        z = (z ^ (z >> 30)) * UINT64_C(0xBF58476D1CE4E5B9);
        z = (z ^ (z >> 27)) * UINT64_C(0x94D049BB133111EB);
        return z ^ (z >> 31);
    }
    // Uniform in [0, n), n > 0, by rejection (see above).
    std::uint64_t below(std::uint64_t n);

  private:
    std::uint64_t state_;
};

// The coefficients a class set draws, in the order it draws them.
inline constexpr std::array<FieldId, 7> kClassSetCoefficients = {
    FieldId::A1, FieldId::K1, FieldId::B1, FieldId::Fi0, FieldId::A2, FieldId::K2, FieldId::B2};

// Why a teacher's range or list is refused.
enum class ChoiceFault {
    NotNumber,   // `text` does not read as a number
    NotWhole,    // a two-cell range's end `text` is not a whole number 0..99
    DoesNotFit,  // `text` is more than the two cells hold
    Reversed,    // the range's start is past its end
    Negative,    // a moment `text` below zero
    Zero,        // `text` is zero where the law divides by it (b1, a2)
    TooMany,     // the range has more than kMaxChoices texts
};

struct ChoiceError {
    ChoiceFault fault = ChoiceFault::NotNumber;
    std::string text;
};

inline constexpr std::size_t kMaxChoices = 100000;
// The moment's range is taken in steps of a tenth of a second.
inline constexpr int kMomentStepsPerSecond = 10;

// The texts a teacher's choice allows, read with the fields' `separator`.
// Empty: keep the variant's own text (no texts, no draw). "A..B": a range;
// "x; y; z": a list. A coefficient's texts are what its two-cell box holds
// (" 5", "12"): a range's ends are whole numbers 0..99, a list's items one or
// two characters that read as numbers. A moment's range gives A, A+0,1, ...
// up to B, as "1,5"; a list's items are kept as typed. Returns no value and
// fills `error` when the text is refused.
std::optional<std::vector<std::string>> ParseCoefficientChoice(std::string_view text, FieldId field,
                                                               std::string_view separator,
                                                               ChoiceError& error);
std::optional<std::vector<std::string>> ParseMomentChoice(std::string_view text,
                                                          std::string_view separator,
                                                          ChoiceError& error);

struct ClassSetPlan {
    // By the index of kClassSetCoefficients; an empty list keeps the text.
    std::array<std::vector<std::string>, kClassSetCoefficients.size()> coefficients;
    std::vector<std::string> moments; // at least one
    std::uint64_t seed = 0;
    int count = 0;
};

// The variants of the set, from `base` (its title, note and check are
// replaced: each gets `title` with %1 replaced by its number, counted from 1,
// and `note` with %1 replaced by its moment; `asked` becomes its check's
// values).
std::vector<VariantTexts> MakeClassSet(const VariantTexts& base, const ClassSetPlan& plan,
                                       std::string_view title, std::string_view note,
                                       const std::vector<std::string>& asked);

// The readings a variant's answer key is made of: its coefficients and point
// read as the window reads its fields, at the moment of its check read as
// "Перейти к моменту" reads it. Throws ConversionError for a text that does not read.
KinematicsSample EvaluateVariantAt(const VariantTexts& variant, std::string_view moment,
                                   const std::string& separator);

} // namespace cm
