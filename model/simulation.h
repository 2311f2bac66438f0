#pragma once
// The simulated clock, the two laws of motion and the tracked point. All
// formulas are evaluated in the extended format (model/extended.h) and rounded
// once when stored.

#include "model/parameters.h"

namespace cm {

// pi and 2*pi rounded to the extended format's 64 bits, written bit for bit
// so that every build has the same constants (a long double of more bits
// holds them exactly).
inline constexpr long double kPi = 0x1.921fb54442d1846ap+1L;
inline constexpr long double kTwoPi = 0x1.921fb54442d1846ap+2L;

struct Laws {
    double F1 = 0; // translation of the cart along x
    double F2 = 0; // turn of the disk about the axis parallel to x, radians
};

struct TrackedPoint {
    double x = 0, y = 0, z = 0;
};

// F1 = b1 + b2*sin(k1*t/b1), F2 = a1*cos(2*pi*t/a2), evaluated left to right.
Laws EvaluateLaws(float t, const Coefficients& c);

// The point (beta, gamma) of the y-z plane turned by F2 about the pivot
// (betaP, gammaP); x = alpha + F1.
TrackedPoint UpdateTrackedPoint(const Laws& laws, const PointParameters& p);

// One tick of the clock: if duration > t, returns t + dt (added in long double,
// rounded to float); otherwise t unchanged. Extended precision throughout.
float AdvanceClock(float t, long double duration, double dt);

// The clock one step back, as a step forward rounds: t - dt in extended precision,
// rounded to float; never below zero, where every run starts.
float RetreatClock(float t, double dt);

} // namespace cm
