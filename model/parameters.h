#pragma once
// The thirteen parameter fields, read in a fixed order on every frame.

#include <functional>
#include <string>

namespace cm {

// Stored coefficients and time step; each is 0 until its field first parses.
struct Coefficients {
    double a1 = 0, k1 = 0, b1 = 0, dt = 0, fi0 = 0, a2 = 0, k2 = 0, b2 = 0;
};

// The point and its pivot: used at the parser's extended precision, never stored.
struct PointParameters {
    long double alpha = 0, beta = 0, betaP = 0, gamma = 0, gammaP = 0;
};

// Read order of the fields. The index is what the field reader receives.
enum class Field : int {
    a1 = 0,
    k1,
    b1,
    dt,
    fi0,
    a2,
    k2,
    b2,
    alpha,
    beta,
    betaP,
    gamma,
    gammaP,
    Count
};
inline constexpr int kFieldCount = static_cast<int>(Field::Count);

// Returns the text of a field as the program reads it (masked boxes already
// through MaskedFieldText), UTF-8.
using FieldReader = std::function<std::string(Field)>;

// Parses the fields in order, storing each coefficient (rounded to double) as
// soon as it has parsed. Throws ConversionError at the first field that fails;
// later fields are not read, earlier coefficients stay stored.
PointParameters ReadParameterSet(const FieldReader& read, const std::string& separator,
                                 Coefficients& stored);

} // namespace cm
