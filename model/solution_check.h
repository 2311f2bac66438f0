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

} // namespace cm
