#include "model/solution_check.h"

#include <array>
#include <cmath>

namespace cm {

namespace {

struct VectorInfo {
    CheckedVector vector;
    const char* symbol;
    QuantityUnit unit;
    Vec3d KinematicsSample::*member;
};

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

const std::array<CheckableValue, kCheckedVectorCount * kCheckedComponentCount> kValues = [] {
    std::array<CheckableValue, kCheckedVectorCount * kCheckedComponentCount> values;
    std::size_t i = 0;
    for (const VectorInfo& v : kVectors)
        for (int c = 0; c < kCheckedComponentCount; ++c)
            values[i++] = {v.vector, static_cast<CheckedComponent>(c),
                           std::string(v.symbol) + "." + kComponentKeys[c], v.unit};
    return values;
}();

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
    return 0;
}

double ValueOf(const KinematicsSample& sample, const CheckableValue& value) {
    return ValueOf(sample, value.vector, value.component);
}

double CheckTolerance(double exact) {
    return std::fmax(kRelativeTolerance * std::fabs(exact), kLastShownDigit);
}

bool IsRightAnswer(long double entered, double exact) {
    if (!std::isfinite(exact) || !std::isfinite(entered)) return false;
    return std::fabs(entered - static_cast<long double>(exact)) <=
           static_cast<long double>(CheckTolerance(exact));
}

} // namespace cm
