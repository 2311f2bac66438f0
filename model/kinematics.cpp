#include "model/kinematics.h"

#include <cmath>

namespace cm {

namespace {

struct Vec3l {
    long double x = 0, y = 0, z = 0;
};

Vec3d Round(const Vec3l& v) {
    return {static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)};
}

long double Norm(const Vec3l& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace

LawRates EvaluateLawRates(float t, const Coefficients& c) {
    const long double time = t;
    LawRates r;
    const long double rate1 = static_cast<long double>(c.k1) / c.b1;
    const long double phase1 = static_cast<long double>(c.k1) * time / c.b1;
    r.dF1 = c.b2 * std::cos(phase1) * c.k1 / c.b1;
    r.d2F1 = -c.b2 * std::sin(phase1) * (rate1 * rate1);

    const long double rate2 = kTwoPi / c.a2;
    const long double phase2 = kTwoPi * time / c.a2;
    r.omega = -c.a1 * std::sin(phase2) * rate2;
    r.eps = -c.a1 * std::cos(phase2) * (rate2 * rate2);
    return r;
}

KinematicsSample EvaluateKinematics(float t, const Coefficients& c, const PointParameters& p) {
    KinematicsSample k;
    k.t = t;
    const auto [dF1, d2F1, omega, eps] = EvaluateLawRates(t, c);

    k.laws = EvaluateLaws(t, c);
    k.dF1 = static_cast<double>(dF1);
    k.d2F1 = static_cast<double>(d2F1);
    k.dF2 = static_cast<double>(omega);
    k.d2F2 = static_cast<double>(eps);

    const TrackedPoint point = UpdateTrackedPoint(k.laws, p);
    k.position = {point.x, point.y, point.z};

    // rho as UpdateTrackedPoint turns it (by the stored F2), kept unrounded:
    // y - betaP taken from the rounded y would lose the digits that cancel.
    const long double dy = p.beta - p.betaP;
    const long double dz = p.gamma - p.gammaP;
    const long double angle = k.laws.F2;
    const long double cosine = std::cos(angle);
    const long double sine = std::sin(angle);
    const Vec3l rho{0, dy * cosine - dz * sine, dy * sine + dz * cosine};
    k.fromPivot = Round(rho);
    k.relativePosition = {static_cast<double>(p.alpha), point.y, point.z};

    const Vec3l vTransport{dF1, 0, 0};
    const Vec3l aTransport{d2F1, 0, 0};
    // omega = (omega, 0, 0): omega x rho = (0, -omega*rho_z, omega*rho_y).
    const Vec3l vRelative{0, -omega * rho.z, omega * rho.y};
    const Vec3l aTangential{0, -eps * rho.z, eps * rho.y};
    const long double omega2 = omega * omega;
    const Vec3l aNormal{0, -omega2 * rho.y, -omega2 * rho.z};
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
    k.absoluteSpeed = static_cast<double>(Norm(vAbsolute));
    k.relativeSpeed = static_cast<double>(Norm(vRelative));
    k.transportSpeed = static_cast<double>(Norm(vTransport));
    return k;
}

} // namespace cm
