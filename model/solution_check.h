#pragma once
// The rule a student's solution is checked by: every value the analysis
// readouts list (each vector's x, y, z and modulus), its key in a variant
// file, its unit, and when an entered number counts as right.

#include "model/kinematics.h"
#include "model/quantity_units.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cm {

// The vectors in the order the readouts list them.
enum class CheckedVector {
    Position,
    RelativeVelocity,
    TransportVelocity,
    AbsoluteVelocity,
    RelativeTangentialAcceleration,
    RelativeNormalAcceleration,
    TransportAcceleration,
    CoriolisAcceleration,
    AbsoluteAcceleration,
};
inline constexpr int kCheckedVectorCount = 9;

// The readouts' columns, in their order.
enum class CheckedComponent { X, Y, Z, Modulus };
inline constexpr int kCheckedComponentCount = 4;

struct CheckableValue {
    CheckedVector vector;
    CheckedComponent component;
    // "v.x", "a.mod": the vector's symbol and the column, as a variant file
    // names the value among those asked.
    std::string key;
    QuantityUnit unit;
};

// The unit of a vector's components and modulus.
QuantityUnit UnitOf(CheckedVector vector);

// Every value the readouts list, row by row, column by column (36 of them).
std::span<const CheckableValue> CheckableValues();
// The value named by `key`, if any value has that key.
std::optional<CheckableValue> CheckableValueOf(std::string_view key);

// The value as the kinematics give it, unrounded; the modulus is that of the
// vector's three stored components, as the readouts compute it.
double ValueOf(const KinematicsSample& sample, const CheckableValue& value);
double ValueOf(const KinematicsSample& sample, CheckedVector vector, CheckedComponent component);

// The readouts show two decimals; a value a student read off them, or rounded
// as far, is right within one unit of that last digit.
inline constexpr double kLastShownDigit = 0.01;
inline constexpr double kRelativeTolerance = 0.01;

// The largest difference from `exact` that still counts as right: 1 % of
// |exact| or the readouts' last digit, whichever is larger.
double CheckTolerance(double exact);
// Whether `entered` is right for `exact`. A value the program cannot give
// (NaN, infinite: a law divided by zero) takes no answer as right.
bool IsRightAnswer(long double entered, double exact);

// What a check marks beside a typed answer. A face words Right and Wrong in
// its language ("верно", "неверно"); Unreadable carries the number reader's
// own message, as a field that does not read shows it.
enum class AnswerMark { None, Right, Wrong, Unreadable };
struct AnswerJudgement {
    AnswerMark mark = AnswerMark::None;
    std::string message; // the reader's message, for Unreadable
};
// A typed text against the program's value: nothing but white space is no
// answer yet; anything else is read as the fields read their texts, with
// `separator`, and judged by IsRightAnswer.
AnswerJudgement JudgeAnswer(std::string_view typed, std::string_view separator, double exact);

// A number as the check shows it (the moment, the program's answers, the last
// digit in its rule): the readouts' format without the padding before it.
std::string CheckNumberText(long double value, std::string_view separator);

// Which of CheckableValues() a check asks for, by their place in it: those
// named among `keys`, or every one when no key is one this program knows
// (keys it does not know, from a newer file, are passed over).
std::vector<bool> AskedValues(std::span<const std::string> keys);

} // namespace cm
