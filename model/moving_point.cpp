#include "model/moving_point.h"

#include <cmath>

namespace cm {

namespace {

struct Vec3l {
    long double x = 0, y = 0, z = 0;
};

Vec3l operator+(const Vec3l& a, const Vec3l& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec3d Round(const Vec3l& v) {
    return {static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)};
}

long double Norm(const Vec3l& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A vector of the y-z plane turned about +x by the angle whose cosine and
// sine are given.
Vec3l Turn(const Vec3l& v, long double cosine, long double sine) {
    return {0, v.y * cosine - v.z * sine, v.y * sine + v.z * cosine};
}

} // namespace

MovingPointSample EvaluateMovingPoint(float t, const Coefficients& c, const PointParameters& p,
                                      RelativePath path, const Jet& law) {
    MovingPointSample k;
    k.t = t;
    k.law = law;
    const auto [dF1, d2F1, omega, eps] = EvaluateLawRates(t, c);

    k.laws = EvaluateLaws(t, c);
    k.dF1 = static_cast<double>(dF1);
    k.d2F1 = static_cast<double>(d2F1);
    k.dF2 = static_cast<double>(omega);
    k.d2F2 = static_cast<double>(eps);

    // The path in the disk's axes: q(t) with q' and the two parts of q''.
    const Vec3l rho0{0, p.beta - p.betaP, p.gamma - p.gammaP};
    const long double radius = std::hypot(rho0.y, rho0.z);
    Vec3l q, dq, tangential, normal;
    if (path == RelativePath::Rim) {
        // rho0 turned by s/R, so that s = 0 leaves it exactly where it was.
        const long double angle = law.value / radius;
        q = Turn(rho0, std::cos(angle), std::sin(angle));
        const Vec3l unitTangent{0, -q.z / radius, q.y / radius};
        dq = {0, law.first * unitTangent.y, law.first * unitTangent.z};
        tangential = {0, law.second * unitTangent.y, law.second * unitTangent.z};
        const long double towardsPivot = law.first * law.first / (radius * radius);
        normal = {0, -towardsPivot * q.y, -towardsPivot * q.z};
    } else {
        const long double scale = law.value / radius;
        q = {0, rho0.y * scale, rho0.z * scale};
        const Vec3l unit{0, rho0.y / radius, rho0.z / radius};
        dq = {0, law.first * unit.y, law.first * unit.z};
        tangential = {0, law.second * unit.y, law.second * unit.z};
        normal = {0, 0 * unit.y, 0 * unit.z}; // NaN with the path
    }
    k.onDisk = Round(q);

    // Into the fixed axes by the stored F2, as UpdateTrackedPoint turns.
    const long double turn = k.laws.F2;
    const long double cosine = std::cos(turn);
    const long double sine = std::sin(turn);
    const Vec3l rho = Turn(q, cosine, sine);
    const Vec3l vRelative = Turn(dq, cosine, sine);
    const Vec3l aTangential = Turn(tangential, cosine, sine);
    const Vec3l aNormal = Turn(normal, cosine, sine);
    const Vec3l aRelative = aTangential + aNormal;

    const long double f1 = k.laws.F1;
    k.position = Round({p.alpha + f1, p.betaP + rho.y, p.gammaP + rho.z});
    k.relativePosition = {static_cast<double>(p.alpha), k.position.y, k.position.z};
    k.fromPivot = Round(rho);

    // omega = (omega, 0, 0): omega x rho = (0, -omega*rho_z, omega*rho_y). The
    // sums are grouped as in EvaluateKinematics, so that a point at rest on
    // the disk gets its very figures.
    const long double omega2 = omega * omega;
    const Vec3l vTransport{dF1, 0 + -omega * rho.z, 0 + omega * rho.y};
    const Vec3l aTransport{d2F1, 0 + -eps * rho.z + -omega2 * rho.y,
                           0 + eps * rho.y + -omega2 * rho.z};
    const Vec3l aCoriolis{0, -2 * omega * vRelative.z, 2 * omega * vRelative.y};
    const Vec3l vAbsolute = vTransport + vRelative;
    const Vec3l aAbsolute = aTransport + aRelative + aCoriolis;

    k.transportVelocity = Round(vTransport);
    k.transportAcceleration = Round(aTransport);
    k.relativeVelocity = Round(vRelative);
    k.relativeAcceleration = Round(aRelative);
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

MovingPointSample EvaluateMovingPoint(float t, const Coefficients& c, const PointParameters& p,
                                      RelativePath path, const Formula& law) {
    return EvaluateMovingPoint(t, c, p, path, law.Evaluate(t));
}

KinematicsSample AsKinematicsSample(const MovingPointSample& m) {
    KinematicsSample k;
    k.t = m.t;
    k.laws = m.laws;
    k.dF1 = m.dF1;
    k.d2F1 = m.d2F1;
    k.dF2 = m.dF2;
    k.d2F2 = m.d2F2;
    k.position = m.position;
    k.relativePosition = m.relativePosition;
    k.fromPivot = m.fromPivot;
    k.transportVelocity = m.transportVelocity;
    k.transportAcceleration = m.transportAcceleration;
    k.relativeVelocity = m.relativeVelocity;
    k.relativeTangentialAcceleration = m.relativeTangentialAcceleration;
    k.relativeNormalAcceleration = m.relativeNormalAcceleration;
    k.coriolisAcceleration = m.coriolisAcceleration;
    k.absoluteVelocity = m.absoluteVelocity;
    k.absoluteAcceleration = m.absoluteAcceleration;
    k.absoluteSpeed = m.absoluteSpeed;
    k.relativeSpeed = m.relativeSpeed;
    k.transportSpeed = m.transportSpeed;
    return k;
}

TrackedPoint MarkerPosition(float t, const Coefficients& c, const PointParameters& p,
                            const RelativeMotion& motion) {
    if (!motion.on()) return UpdateTrackedPoint(EvaluateLaws(t, c), p);
    const Vec3d at = EvaluateMovingPoint(t, c, p, motion.path, *motion.law).position;
    return {at.x, at.y, at.z};
}

KinematicsSample EvaluatePointKinematics(float t, const Coefficients& c, const PointParameters& p,
                                         const RelativeMotion& motion) {
    if (!motion.on()) return EvaluateKinematics(t, c, p);
    return AsKinematicsSample(EvaluateMovingPoint(t, c, p, motion.path, *motion.law));
}

} // namespace cm
