#pragma once
// The kinematics of the tracked point as a composite motion: the transport
// motion is the cart's translation by F1 along x, the relative motion is the
// turn by F2 about the pivot, on an axis parallel to x. Like the laws, every
// quantity is evaluated in extended precision (model/extended.h) from the
// stored coefficients and the unrounded point parameters, and rounded once to
// double when stored: the same bits on every build.

#include "model/parameters.h"
#include "model/simulation.h"

namespace cm {

struct Vec3d {
    double x = 0, y = 0, z = 0;
};

// The carrying frame only translates, so its angular velocity is zero and with
// it the Coriolis acceleration 2 * omega_transport x v_rel, whatever the point
// does relative to the cart. The readout states this rather than showing a
// vector that is always absent.
inline constexpr bool kCoriolisVanishes = true;

struct KinematicsSample {
    double t = 0; // the clock's float time, widened exactly

    // The laws and their analytic derivatives with respect to t.
    Laws laws;
    double dF1 = 0, d2F1 = 0; // cart velocity and acceleration along x
    double dF2 = 0, d2F2 = 0; // relative angular velocity and acceleration about +x

    // Exactly what UpdateTrackedPoint gives for this t: the marker's position.
    Vec3d position;
    // The position in the cart's frame: the fixed-frame position less the
    // transport shift F1 along x, i.e. (alpha, y, z).
    Vec3d relativePosition;
    // From the pivot (betaP, gammaP) to the point: (0, y - betaP, z - gammaP),
    // computed before y and z are rounded.
    Vec3d fromPivot;

    // Transport motion: the cart's translation.
    Vec3d transportVelocity;     // (dF1, 0, 0)
    Vec3d transportAcceleration; // (d2F1, 0, 0)

    // Relative motion: the turn about the pivot. omega and eps lie along +x, so
    // every relative vector has a zero x component, exactly, even when omega
    // is NaN.
    Vec3d relativeVelocity;               // omega x rho
    Vec3d relativeTangentialAcceleration; // eps x rho
    Vec3d relativeNormalAcceleration;     // -omega^2 * rho, towards the pivot

    Vec3d coriolisAcceleration; // always zero, see kCoriolisVanishes

    // Sums of the parts, added before rounding.
    Vec3d absoluteVelocity;
    Vec3d absoluteAcceleration;

    // Magnitudes of the three velocities.
    double absoluteSpeed = 0, relativeSpeed = 0, transportSpeed = 0;
};

// The laws' analytic first and second derivatives at time t, unrounded: the
// cart's velocity and acceleration along x, and the disk's angular velocity
// and acceleration about +x. The phases are formed exactly as EvaluateLaws
// forms them, so that the derivatives belong to the very laws that place the
// marker. Each is an extended value, held in a long double.
struct LawRates {
    long double dF1 = 0, d2F1 = 0;
    long double omega = 0, eps = 0;
};
LawRates EvaluateLawRates(float t, const Coefficients& c);

// The kinematics at time t. b1 = 0 or a2 = 0 makes the affected law undefined:
// its quantities come out NaN (the floating-point exceptions are masked), and
// the other motion's quantities stay as they are.
KinematicsSample EvaluateKinematics(float t, const Coefficients& c, const PointParameters& p);

} // namespace cm
