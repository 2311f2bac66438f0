/*
 * Splits the motion of a point into a shift along x and a turn about a pivot, with velocity and
 * acceleration for each part and for the sum. EvaluateKinematics takes the rates from
 * EvaluateLawRates and the position from UpdateTrackedPoint, then crosses omega and eps with the
 * pivot-to-point vector. Vectors stay in Extended until Round and Norm fill the sample, and
 * nothing is kept between calls.
 */
#include "model/kinematics.h"

#include "model/extended.h"

namespace cm {

namespace {

struct Vec3l {
    Extended x = 0, y = 0, z = 0;
};

Vec3d Round(const Vec3l& v) {
    return {v.x.ToDouble(), v.y.ToDouble(), v.z.ToDouble()};
}

Extended Norm(const Vec3l& v) {
    return Sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace

// Term by term these are the derivatives of b2 * sin(k1 * t / b1) and a1 * cos(kTwoPi * t / a2).
// With k1 = 2, b1 = 4, b2 = 3 and t = 0, dF1 is 3 * 1 * 2 / 4 = 1.5 and d2F1 is zero.
LawRates EvaluateLawRates(float t, const Coefficients& c) {
    const Extended time = t;
    const Extended k1 = c.k1, b1 = c.b1, b2 = c.b2, a1 = c.a1, a2 = c.a2;
    const Extended twoPi(kTwoPi);
    const Extended rate1 = k1 / b1;
    const Extended phase1 = k1 * time / b1;
    const Extended rate2 = twoPi / a2;
    const Extended phase2 = twoPi * time / a2;
    LawRates r;
    r.dF1 = (b2 * Cos(phase1) * k1 / b1).ToLongDouble();
    r.d2F1 = (-b2 * Sin(phase1) * (rate1 * rate1)).ToLongDouble();
    r.omega = (-a1 * Sin(phase2) * rate2).ToLongDouble();
    r.eps = (-a1 * Cos(phase2) * (rate2 * rate2)).ToLongDouble();
    return r;
}

KinematicsSample EvaluateKinematics(float t, const Coefficients& c, const PointParameters& p) {
    KinematicsSample k;
    k.t = t;
    const LawRates rates = EvaluateLawRates(t, c);
    const Extended dF1(rates.dF1), d2F1(rates.d2F1), omega(rates.omega), eps(rates.eps);

    k.laws = EvaluateLaws(t, c);
    k.dF1 = dF1.ToDouble();
    k.d2F1 = d2F1.ToDouble();
    k.dF2 = omega.ToDouble();
    k.d2F2 = eps.ToDouble();

    const TrackedPoint point = UpdateTrackedPoint(k.laws, p);
    k.position = {point.x, point.y, point.z};

    // rho as UpdateTrackedPoint turns it (by the stored F2), kept unrounded:
    // y - betaP taken from the rounded y would lose the digits that cancel.
    const Extended dy = Extended(p.beta) - Extended(p.betaP);
    const Extended dz = Extended(p.gamma) - Extended(p.gammaP);
    const Extended angle = k.laws.F2;
    const Extended cosine = Cos(angle);
    const Extended sine = Sin(angle);
    // A quarter turn takes (dy, dz) = (3, 4) to (-4, 3).
    const Vec3l rho{0, dy * cosine - dz * sine, dy * sine + dz * cosine};
    k.fromPivot = Round(rho);
    k.relativePosition = {Extended(p.alpha).ToDouble(), point.y, point.z};

    const Vec3l vTransport{dF1, 0, 0};
    const Vec3l aTransport{d2F1, 0, 0};
    // omega = (omega, 0, 0): omega x rho = (0, -omega*rho_z, omega*rho_y).
    const Vec3l vRelative{0, -omega * rho.z, omega * rho.y};
    const Vec3l aTangential{0, -eps * rho.z, eps * rho.y};
    const Extended omega2 = omega * omega;
    // With omega = 2 and rho = (0, -4, 3), vRelative is (0, -6, -8) and this is (0, 16, -12),
    // opposite to rho.
    const Vec3l aNormal{0, -omega2 * rho.y, -omega2 * rho.z};
    // A literal zero, since 0 * vRelative would be NaN whenever vRelative is.
    const Vec3l aCoriolis{0, 0, 0};

    const Vec3l vAbsolute{vTransport.x + vRelative.x, vTransport.y + vRelative.y,
                          vTransport.z + vRelative.z};
    const Vec3l aAbsolute{
        aTransport.x + aTangential.x + aNormal.x + aCoriolis.x,
        aTransport.y + aTangential.y + aNormal.y + aCoriolis.y,
        aTransport.z + aTangential.z + aNormal.z + aCoriolis.z,
    };

    k.transportVelocity = Round(vTransport);
    k.transportAcceleration = Round(aTransport);
    k.relativeVelocity = Round(vRelative);
    k.relativeTangentialAcceleration = Round(aTangential);
    k.relativeNormalAcceleration = Round(aNormal);
    k.coriolisAcceleration = Round(aCoriolis);
    k.absoluteVelocity = Round(vAbsolute);
    k.absoluteAcceleration = Round(aAbsolute);
    // vTransport lies along x and vRelative across it, so speeds of 3 and 4 combine to 5.
    k.absoluteSpeed = Norm(vAbsolute).ToDouble();
    k.relativeSpeed = Norm(vRelative).ToDouble();
    k.transportSpeed = Norm(vTransport).ToDouble();
    return k;
}

} // namespace cm
