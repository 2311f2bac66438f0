#pragma once
// The simulated clock, the two laws of motion and the tracked point. All
// formulas are evaluated in long double and rounded once when stored.

#include "model/parameters.h"

namespace cm {

// pi and 2*pi, the long doubles nearest to them.
inline constexpr long double kPi = 3.141592653589793238462643383279502884L;
inline constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;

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
// rounded to float); otherwise t unchanged.
float AdvanceClock(float t, long double duration, double dt);

// The clock one step back, as a step forward rounds: t - dt in long double,
// rounded to float; never below zero, where every run starts.
float RetreatClock(float t, double dt);

} // namespace cm
