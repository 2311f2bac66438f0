#pragma once
// The kinematics of a point that moves along the disk by a law of its own.
// The disk is now the moving frame: the transport motion is the cart's
// translation by F1 along x together with the disk's turn by F2 about the
// pivot's axis (parallel to x), the relative motion is the point's travel
// along the disk, and the Coriolis acceleration 2 omega x v_rel no longer
// vanishes. Conventions as in model/kinematics.h: extended precision inside,
// one rounding to double when stored, F2 taken as the stored law.

#include "model/formula.h"
#include "model/kinematics.h"
#include "model/parameters.h"
#include "model/simulation.h"

#include <memory>

namespace cm {

// Where the relative law moves the point. rho0 is the point given by the
// fields, from the pivot, on the disk as it lies at F2 = 0.
enum class RelativePath {
    // s(t): arc length along the circle of radius |rho0| about the pivot,
    // counted from rho0 in the sense of a positive F2 (from +y towards +z).
    Rim,
    // r(t): signed distance from the pivot along the ray through rho0.
    Radius,
};

struct MovingPointSample {
    double t = 0; // the clock's float time, widened exactly

    Laws laws;
    double dF1 = 0, d2F1 = 0; // cart velocity and acceleration along x
    double dF2 = 0, d2F2 = 0; // the disk's angular velocity and acceleration about +x
    Jet law;                  // s or r and its derivatives, as given

    Vec3d position;         // fixed frame
    Vec3d relativePosition; // in the cart's frame: position less F1 along x
    Vec3d fromPivot;        // rho: from the pivot to the point, fixed axes
    // The point on the disk, from the pivot, in the disk's own axes (the
    // fixed ones at F2 = 0).
    Vec3d onDisk;

    // Transport: the disk's point under the moving point, carried by the
    // cart and the turn.
    Vec3d transportVelocity;     // v_cart + omega x rho
    Vec3d transportAcceleration; // a_cart + eps x rho + omega x (omega x rho)

    // Relative: the travel along the disk, in fixed axes. On the rim the
    // tangential part is s'' along the path and the normal part s'^2/|rho0|
    // towards the pivot; along the radius the normal part is zero.
    Vec3d relativeVelocity;
    Vec3d relativeAcceleration; // the sum of the two parts below
    Vec3d relativeTangentialAcceleration;
    Vec3d relativeNormalAcceleration;

    Vec3d coriolisAcceleration; // 2 omega x v_rel

    Vec3d absoluteVelocity;     // transport + relative
    Vec3d absoluteAcceleration; // transport + relative + Coriolis

    double absoluteSpeed = 0, relativeSpeed = 0, transportSpeed = 0;
};

// The kinematics at time t with the relative law's value and derivatives at
// that moment. A point on the pivot (rho0 = 0) has neither a rim to move on
// nor a radius to move along: everything that depends on the path is NaN,
// as for an undefined law (b1 = 0 or a2 = 0), while the cart's quantities
// stay as they are.
MovingPointSample EvaluateMovingPoint(float t, const Coefficients& c, const PointParameters& p,
                                      RelativePath path, const Jet& law);

// The same with the law evaluated at t.
MovingPointSample EvaluateMovingPoint(float t, const Coefficients& c, const PointParameters& p,
                                      RelativePath path, const Formula& law);

// The relative law in force, as a run records it. Without a law the point
// stays fixed on the disk, as the program has always had it.
struct RelativeMotion {
    RelativePath path = RelativePath::Rim;
    // Shared, never changed once read: a run's history refers to the law of
    // each tick without copying it.
    std::shared_ptr<const Formula> law;

    bool on() const { return law != nullptr; }
    friend bool operator==(const RelativeMotion&, const RelativeMotion&) = default;
};

// The moving point's figures in the form the readouts, traces and vectors
// take for the fixed point; only the law and the point on the disk are left out.
KinematicsSample AsKinematicsSample(const MovingPointSample& m);

// Where the marker stands at t: without a law exactly UpdateTrackedPoint,
// with one the moving point's absolute position.
TrackedPoint MarkerPosition(float t, const Coefficients& c, const PointParameters& p,
                            const RelativeMotion& motion);

// Without a law exactly EvaluateKinematics; with one the moving point's.
KinematicsSample EvaluatePointKinematics(float t, const Coefficients& c, const PointParameters& p,
                                         const RelativeMotion& motion);

} // namespace cm
