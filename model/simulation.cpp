#include "model/simulation.h"

#include "model/extended.h"

namespace cm {

// Each formula runs in extended precision and is rounded to double only when
// stored; the grouping follows the written laws, since at extended precision
// and range it decides the result (k1*t may leave the double range before /b1
// brings it back).
Laws EvaluateLaws(float t, const Coefficients& c) {
    const Extended time = t;
    const Extended phase1 = Extended(c.k1) * time / Extended(c.b1);
    const Extended f1 = Extended(c.b1) + Extended(c.b2) * Sin(phase1);
    const Extended phase2 = Extended(kTwoPi) * time / Extended(c.a2);
    const Extended f2 = Extended(c.a1) * Cos(phase2);
    return {f1.ToDouble(), f2.ToDouble()};
}

TrackedPoint UpdateTrackedPoint(const Laws& laws, const PointParameters& p) {
    const Extended f1 = laws.F1;
    const Extended f2 = laws.F2;
    const Extended dy = Extended(p.beta) - Extended(p.betaP);
    const Extended dz = Extended(p.gamma) - Extended(p.gammaP);
    const Extended cosine = Cos(f2);
    const Extended sine = Sin(f2);
    const Extended x = Extended(p.alpha) + f1;
    const Extended y = Extended(p.betaP) + dy * cosine - dz * sine;
    const Extended z = Extended(p.gammaP) + dy * sine + dz * cosine;
    return {x.ToDouble(), y.ToDouble(), z.ToDouble()};
}

float AdvanceClock(float t, long double duration, double dt) {
    const Extended now = t;
    if (!(Extended(duration) > now)) return t;
    // One rounding to extended precision, then one to single.
    return (now + Extended(dt)).ToFloat();
}

float RetreatClock(float t, double dt) {
    const float back = (Extended(t) - Extended(dt)).ToFloat();
    return back < 0 ? 0.0f : back;
}

} // namespace cm
