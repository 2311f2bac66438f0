#include "model/simulation.h"

#include <cmath>

namespace cm {

// Each formula runs in long double and is rounded to double only when stored;
// the grouping follows the written laws, since at extended precision and range
// it decides the result (k1*t may leave the double range before /b1 brings it
// back).
Laws EvaluateLaws(float t, const Coefficients& c) {
    const long double time = t;
    const long double phase1 = static_cast<long double>(c.k1) * time / c.b1;
    const long double f1 = c.b1 + c.b2 * std::sin(phase1);
    const long double phase2 = kTwoPi * time / c.a2;
    const long double f2 = c.a1 * std::cos(phase2);
    return {static_cast<double>(f1), static_cast<double>(f2)};
}

TrackedPoint UpdateTrackedPoint(const Laws& laws, const PointParameters& p) {
    const long double f1 = laws.F1;
    const long double f2 = laws.F2;
    const long double dy = p.beta - p.betaP;
    const long double dz = p.gamma - p.gammaP;
    const long double cosine = std::cos(f2);
    const long double sine = std::sin(f2);
    const long double x = p.alpha + f1;
    const long double y = p.betaP + dy * cosine - dz * sine;
    const long double z = p.gammaP + dy * sine + dz * cosine;
    return {static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)};
}

float AdvanceClock(float t, long double duration, double dt) {
    const long double now = t;
    if (!(duration > now)) return t;
    // One rounding to extended precision, then one to single.
    return static_cast<float>(now + static_cast<long double>(dt));
}

float RetreatClock(float t, double dt) {
    const float back = static_cast<float>(static_cast<long double>(t) - dt);
    return back < 0 ? 0.0f : back;
}

} // namespace cm
