/*
 * Adds a third motion to the cart's shift and the disk's turn: the point itself may travel over
 * the disk, around a circle or along a radius. EvaluateMovingPoint describes that path in the
 * disk's axes, turns it by F2 into the fixed axes, then adds the transport and Coriolis terms. The
 * disk's turn therefore counts as transport here, while EvaluateKinematics counts it as relative
 * motion. MarkerPosition and EvaluatePointKinematics choose between the two calculations by
 * motion.on().
 */
#include "model/moving_point.h"

#include "model/extended.h"

namespace cm {

namespace {

struct Vec3l {
    Extended x = 0, y = 0, z = 0;
};

Vec3l operator+(const Vec3l& a, const Vec3l& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec3d Round(const Vec3l& v) {
    return {v.x.ToDouble(), v.y.ToDouble(), v.z.ToDouble()};
}

Extended Norm(const Vec3l& v) {
    return Sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A vector of the y-z plane turned about +x by the angle whose cosine and
// sine are given.
Vec3l Turn(const Vec3l& v, const Extended& cosine, const Extended& sine) {
    // The x part of v is dropped, not carried over, so only vectors with x = 0 belong here.
    return {0, v.y * cosine - v.z * sine, v.y * sine + v.z * cosine};
}

} // namespace

// The jet holds the path law's value s and its derivatives s' and s'', and must be taken at this
// same t.
MovingPointSample EvaluateMovingPoint(float t, const Coefficients& c, const PointParameters& p,
                                      RelativePath path, const Jet& law) {
    MovingPointSample k;
    k.t = t;
    k.law = law;
    const LawRates rates = EvaluateLawRates(t, c);
    const Extended dF1(rates.dF1), d2F1(rates.d2F1), omega(rates.omega), eps(rates.eps);
    const Extended value(law.value), first(law.first), second(law.second);

    k.laws = EvaluateLaws(t, c);
    k.dF1 = dF1.ToDouble();
    k.d2F1 = d2F1.ToDouble();
    k.dF2 = omega.ToDouble();
    k.d2F2 = eps.ToDouble();

    // The path in the disk's axes: q(t) with q' and the two parts of q''.
    const Vec3l rho0{0, Extended(p.beta) - Extended(p.betaP), Extended(p.gamma) - Extended(p.gammaP)};
    // Both paths divide by this, so a point that starts on the pivot has no direction to follow
    // and its path comes out NaN.
    const Extended radius = Hypot(rho0.y, rho0.z);
    Vec3l q, dq, tangential, normal;
    if (path == RelativePath::Rim) {
        // rho0 turned by s/R, so that s = 0 leaves it exactly where it was.
        const Extended angle = value / radius;
        q = Turn(rho0, Cos(angle), Sin(angle));
        // q turned a quarter turn and scaled to length one, pointing the way s grows: for q = (0,
        // -4, 3) and radius 5 it is (0, -0.6, -0.8).
        const Vec3l unitTangent{0, -q.z / radius, q.y / radius};
        dq = {0, first * unitTangent.y, first * unitTangent.z};
        tangential = {0, second * unitTangent.y, second * unitTangent.z};
        // Multiplied by q, whose length is the radius, this gives the usual s'^2 / R: with s' = 10
        // and R = 5 the factor is 4 and the length 20.
        const Extended towardsPivot = first * first / (radius * radius);
        normal = {0, -towardsPivot * q.y, -towardsPivot * q.z};
    } else {
        // Here s is the distance from the pivot, not from the starting point as on the rim: rho0 =
        // (0, 3, 4) with s = 10 gives scale 2 and q = (0, 6, 8), while s = 0 is the pivot itself.
        const Extended scale = value / radius;
        q = {0, rho0.y * scale, rho0.z * scale};
        const Vec3l unit{0, rho0.y / radius, rho0.z / radius};
        dq = {0, first * unit.y, first * unit.z};
        tangential = {0, second * unit.y, second * unit.z};
        normal = {0, Extended(0) * unit.y, Extended(0) * unit.z}; // NaN with the path
    }
    k.onDisk = Round(q);

    // Into the fixed axes by the stored F2, as UpdateTrackedPoint turns.
    const Extended turn = k.laws.F2;
    const Extended cosine = Cos(turn);
    const Extended sine = Sin(turn);
    const Vec3l rho = Turn(q, cosine, sine);
    // Turning dq only changes its axes. What the disk's own rotation adds to the velocity and
    // acceleration comes in below, through omega and eps.
    const Vec3l vRelative = Turn(dq, cosine, sine);
    const Vec3l aTangential = Turn(tangential, cosine, sine);
    const Vec3l aNormal = Turn(normal, cosine, sine);
    const Vec3l aRelative = aTangential + aNormal;

    const Extended f1 = k.laws.F1;
    k.position = Round({Extended(p.alpha) + f1, Extended(p.betaP) + rho.y, Extended(p.gammaP) + rho.z});
    k.relativePosition = {Extended(p.alpha).ToDouble(), k.position.y, k.position.z};
    k.fromPivot = Round(rho);

    // omega = (omega, 0, 0): omega x rho = (0, -omega*rho_z, omega*rho_y). The
    // sums are grouped as in EvaluateKinematics, so that a point at rest on
    // the disk gets its very figures.
    const Extended omega2 = omega * omega;
    const Extended zero = 0, two = 2;
    // The leading zero matches the transport y and z that EvaluateKinematics adds first. Since 0 +
    // -0 is +0, leaving it out could change the sign bit of a zero result.
    const Vec3l vTransport{dF1, zero + -omega * rho.z, zero + omega * rho.y};
    const Vec3l aTransport{d2F1, zero + -eps * rho.z + -omega2 * rho.y,
                           zero + eps * rho.y + -omega2 * rho.z};
    // Twice omega x vRelative, with vRelative already in the fixed axes: omega = 2 and vRelative =
    // (0, 3, 4) give (0, -16, 12).
    const Vec3l aCoriolis{0, -two * omega * vRelative.z, two * omega * vRelative.y};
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
    k.absoluteSpeed = Norm(vAbsolute).ToDouble();
    // Equals |s'| up to rounding on either path, because dq is s' times a unit vector and a turn
    // keeps lengths.
    k.relativeSpeed = Norm(vRelative).ToDouble();
    k.transportSpeed = Norm(vTransport).ToDouble();
    return k;
}

MovingPointSample EvaluateMovingPoint(float t, const Coefficients& c, const PointParameters& p,
                                      RelativePath path, const Formula& law) {
    return EvaluateMovingPoint(t, c, p, path, law.Evaluate(t));
}

// Copied field by field, so a field added to both structs stays at its default here until it gets
// a line of its own. The path law, onDisk and the summed relativeAcceleration are left behind.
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

// With a path law this runs the whole evaluation and keeps the position alone, so the marker
// stands exactly where the sample from EvaluatePointKinematics puts it.
TrackedPoint MarkerPosition(float t, const Coefficients& c, const PointParameters& p,
                            const RelativeMotion& motion) {
    if (!motion.on()) return UpdateTrackedPoint(EvaluateLaws(t, c), p);
    const Vec3d at = EvaluateMovingPoint(t, c, p, motion.path, *motion.law).position;
    return {at.x, at.y, at.z};
}

// Must branch on the same test as MarkerPosition, or the marker and the recorded samples would
// part. The branch also decides whether the disk's turn lands in the transport or the relative
// fields.
KinematicsSample EvaluatePointKinematics(float t, const Coefficients& c, const PointParameters& p,
                                         const RelativeMotion& motion) {
    if (!motion.on()) return EvaluateKinematics(t, c, p);
    return AsKinematicsSample(EvaluateMovingPoint(t, c, p, motion.path, *motion.law));
}

} // namespace cm
