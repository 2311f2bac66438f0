#include "model/parameters.h"

#include "model/number_parser.h"

namespace cm {

PointParameters ReadParameterSet(const FieldReader& read, const std::string& separator,
                                 Coefficients& stored) {
    // Where each coefficient field is stored, in read order (a1 .. b2).
    static constexpr double Coefficients::*kCoefficient[] = {
        &Coefficients::a1,  &Coefficients::k1, &Coefficients::b1, &Coefficients::dt,
        &Coefficients::fi0, &Coefficients::a2, &Coefficients::k2, &Coefficients::b2};
    static constexpr long double PointParameters::*kPoint[] = {
        &PointParameters::alpha, &PointParameters::beta, &PointParameters::betaP,
        &PointParameters::gamma, &PointParameters::gammaP};
    constexpr int kCoefficientCount = sizeof kCoefficient / sizeof kCoefficient[0];
    static_assert(kCoefficientCount == static_cast<int>(Field::alpha));
    static_assert(kCoefficientCount + sizeof kPoint / sizeof kPoint[0] == kFieldCount);

    PointParameters point;
    for (int i = 0; i < kFieldCount; ++i) {
        // A failure propagates from here: later fields are not read and the
        // coefficients stored so far stay stored.
        const long double value = ParseNumber(read(static_cast<Field>(i)), separator);
        if (i < kCoefficientCount)
            stored.*kCoefficient[i] = static_cast<double>(value);
        else
            point.*kPoint[i - kCoefficientCount] = value;
    }
    return point;
}

} // namespace cm
