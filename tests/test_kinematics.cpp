#include <QtTest>

#include <cmath>

#include "model/kinematics.h"
#include "model/simulation.h"

using namespace cm;

Q_DECLARE_METATYPE(cm::Coefficients)
Q_DECLARE_METATYPE(cm::PointParameters)

namespace {

Coefficients Make(double a1, double k1, double b1, double a2, double b2) {
    Coefficients c;
    c.a1 = a1;
    c.k1 = k1;
    c.b1 = b1;
    c.dt = 0.025;
    c.a2 = a2;
    c.k2 = 3;
    c.b2 = b2;
    return c;
}

// The layout's defaults.
Coefficients DefaultCoefficients() {
    return Make(4, 2, 1, 5, 2);
}

PointParameters Point(long double alpha, long double beta, long double betaP, long double gamma,
                      long double gammaP) {
    PointParameters p;
    p.alpha = alpha;
    p.beta = beta;
    p.betaP = betaP;
    p.gamma = gamma;
    p.gammaP = gammaP;
    return p;
}

PointParameters DefaultPoint() {
    return Point(0, 0.2L, 0, 1, 1);
}

const float kFirstTick = 0.025f;

// Exact: QCOMPARE would compare doubles fuzzily.
#define CHECK_EXACT(actual, expected)                                                              \
    QVERIFY2((actual) == (expected), qPrintable(QString("%1 = %2, expected %3")                    \
                                                    .arg(#actual)                                  \
                                                    .arg(double(actual), 0, 'g', 17)               \
                                                    .arg(double(expected), 0, 'g', 17)))

// Bounds for the central differences of a function sampled at t and t +- h,
// when its third and fourth derivatives never exceed m3 and m4 in magnitude
// and each sampled value is off by at most e:
//   first:  |(f(t+h) - f(t-h)) / 2h - f'|          <= m3 h^2/6  + e/h
//   second: |(f(t+h) - 2f(t) + f(t-h)) / h^2 - f''| <= m4 h^2/12 + 4e/h^2
// The step is the power of two nearest the one that balances the two terms,
// but never below the spacing of floats at t, since the laws take float time.
struct Smoothness {
    long double m3, m4, e;
};

long double PowerOfTwoNear(long double x) {
    return std::exp2(std::round(std::log2(x)));
}

long double FloatSpacing(float t) {
    return static_cast<long double>(std::nextafter(std::fabs(t), INFINITY)) - std::fabs(t);
}

// A function without curvature (a point on the pivot) has no balance point;
// any step shows its rounding alone.
constexpr long double kStepWithoutCurvature = 0x1p-10L;

long double FirstStep(float t, const Smoothness& s) {
    const long double ideal = s.m3 > 0 ? std::cbrt(3 * s.e / s.m3) : kStepWithoutCurvature;
    return std::fmax(PowerOfTwoNear(ideal), FloatSpacing(t));
}

long double SecondStep(float t, const Smoothness& s) {
    const long double ideal =
        s.m4 > 0 ? std::sqrt(std::sqrt(48 * s.e / s.m4)) : kStepWithoutCurvature;
    return std::fmax(PowerOfTwoNear(ideal), FloatSpacing(t));
}

// Twice the bound: the bounds drop the higher-order terms.
long double FirstTolerance(long double h, const Smoothness& s) {
    return 2 * (s.m3 * h * h / 6 + s.e / h);
}

long double SecondTolerance(long double h, const Smoothness& s) {
    return 2 * (s.m4 * h * h / 12 + 4 * s.e / (h * h));
}

// The laws take float time: the shifted times must be exactly t +- h.
bool Shifts(float t, long double h, float& before, float& after) {
    before = static_cast<float>(t - h);
    after = static_cast<float>(t + h);
    return static_cast<long double>(after) - t == h && t - static_cast<long double>(before) == h;
}

constexpr long double kDoubleUnit = 0x1p-53L; // half an ulp of 1 in double
constexpr long double kExtendedUnit = 0x1p-63L;

// F1 = b1 + b2 sin(w1 t): its n-th derivative is at most |b2| w1^n. Each value
// carries the rounding to double and the long double phase's rounding.
Smoothness CartSmoothness(const Coefficients& c, float t) {
    const long double w = std::fabs(static_cast<long double>(c.k1) / c.b1);
    const long double b2 = std::fabs(c.b2);
    const long double e =
        kDoubleUnit * (std::fabs(c.b1) + b2) + kExtendedUnit * b2 * (w * std::fabs(t) + 1);
    return {b2 * w * w * w, b2 * w * w * w * w, e};
}

// F2 = a1 cos(w2 t), w2 = 2 pi / a2.
Smoothness DiskSmoothness(const Coefficients& c, float t) {
    const long double w = kTwoPi / std::fabs(c.a2);
    const long double a1 = std::fabs(c.a1);
    const long double e = kDoubleUnit * a1 + kExtendedUnit * a1 * (w * std::fabs(t) + 1);
    return {a1 * w * w * w, a1 * w * w * w * w, e};
}

// y and z are pivot + R cos(F2(t) + const): by Faa di Bruno the n-th
// derivative of cos(F2) is at most w2^n Bell(n) max(1, |a1|)^n; Bell(3) = 5,
// Bell(4) = 15. The values carry their own rounding and the stored F2's error
// seen through the radius.
Smoothness TurnSmoothness(const Coefficients& c, const PointParameters& p, float t) {
    const Smoothness disk = DiskSmoothness(c, t);
    const long double r = std::hypot(p.beta - p.betaP, p.gamma - p.gammaP);
    const long double wm = kTwoPi / std::fabs(c.a2) * std::fmax(1.0L, std::fabs(c.a1));
    const long double e = kDoubleUnit * (std::fabs(p.betaP) + std::fabs(p.gammaP) + r) +
                          r * disk.e + 2 * kExtendedUnit * r;
    return {r * 5 * wm * wm * wm, r * 15 * wm * wm * wm * wm, e};
}

// x = alpha + F1.
Smoothness AlongSmoothness(const Coefficients& c, const PointParameters& p, float t) {
    Smoothness s = CartSmoothness(c, t);
    s.e += kDoubleUnit * (std::fabs(p.alpha) + std::fabs(c.b1) + std::fabs(c.b2));
    return s;
}

template <class F>
void CheckDerivatives(const char* what, F f, float t, const Smoothness& s, double first,
                      double second) {
    float before = 0, after = 0;
    const long double h1 = FirstStep(t, s);
    QVERIFY2(Shifts(t, h1, before, after), what);
    const long double d1 = (static_cast<long double>(f(after)) - f(before)) / (2 * h1);
    const long double tol1 = FirstTolerance(h1, s);
    QVERIFY2(std::fabs(first - d1) <= tol1,
             qPrintable(QString("%1' = %2, differences %3, tolerance %4")
                            .arg(what)
                            .arg(first, 0, 'g', 17)
                            .arg(double(d1), 0, 'g', 17)
                            .arg(double(tol1), 0, 'g', 3)));

    const long double h2 = SecondStep(t, s);
    QVERIFY2(Shifts(t, h2, before, after), what);
    const long double d2 =
        (static_cast<long double>(f(after)) - 2.0L * f(t) + f(before)) / (h2 * h2);
    const long double tol2 = SecondTolerance(h2, s);
    QVERIFY2(std::fabs(second - d2) <= tol2,
             qPrintable(QString("%1'' = %2, differences %3, tolerance %4")
                            .arg(what)
                            .arg(second, 0, 'g', 17)
                            .arg(double(d2), 0, 'g', 17)
                            .arg(double(tol2), 0, 'g', 3)));
}

bool Near(double actual, long double expected, long double relative) {
    return std::fabs(actual - expected) <= relative * std::fmax(1.0L, std::fabs(expected));
}

long double Length(const Vec3d& v) {
    const long double x = v.x, y = v.y, z = v.z;
    return std::sqrt(x * x + y * y + z * z);
}

bool IsZero(const Vec3d& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

} // namespace

class TestKinematics : public QObject {
    Q_OBJECT

  private slots:
    void lawDerivatives_data() { motionCases(); }
    void lawDerivatives();
    void absoluteMotion_data() { motionCases(); }
    void absoluteMotion();
    void relativeMotionIsATurnAboutThePivot_data() { motionCases(); }
    void relativeMotionIsATurnAboutThePivot();
    void defaultsAtStart();
    void undefinedLaws_data();
    void undefinedLaws();
    void keepsExtendedRange();

  private:
    static void motionCases();
};

void TestKinematics::motionCases() {
    QTest::addColumn<Coefficients>("c");
    QTest::addColumn<PointParameters>("p");
    QTest::addColumn<float>("t");

    const Coefficients defaults = DefaultCoefficients();
    const PointParameters point = DefaultPoint();
    QTest::newRow("defaults at t=0") << defaults << point << 0.0f;
    QTest::newRow("defaults after one tick") << defaults << point << kFirstTick;
    QTest::newRow("defaults at 1.3") << defaults << point << 1.3f;
    QTest::newRow("defaults late in the run") << defaults << point << 123.4f;
    QTest::newRow("point off the pivot's axes")
        << defaults << Point(0.7L, -0.4L, 0.3L, 2, -1) << 3.1f;
    QTest::newRow("fast cart, negative b1 and a2")
        << Make(0.5, 3, -0.5, -3, -1.5) << Point(0.7L, -0.4L, 0.3L, 2, -1) << 2.7f;
    QTest::newRow("wide swing") << Make(10, 0.2, 3, 7, 0.5) << Point(-2, 1, 0.5L, 0.25L, 0) << 0.9f;
    QTest::newRow("point on the pivot") << defaults << Point(1, 0, 0, 1, 1) << 0.6f;
}

void TestKinematics::lawDerivatives() {
    QFETCH(Coefficients, c);
    QFETCH(PointParameters, p);
    QFETCH(float, t);

    const KinematicsSample k = EvaluateKinematics(t, c, p);
    CheckDerivatives(
        "F1", [&](float u) { return EvaluateLaws(u, c).F1; }, t, CartSmoothness(c, t), k.dF1,
        k.d2F1);
    CheckDerivatives(
        "F2", [&](float u) { return EvaluateLaws(u, c).F2; }, t, DiskSmoothness(c, t), k.dF2,
        k.d2F2);
}

void TestKinematics::absoluteMotion() {
    QFETCH(Coefficients, c);
    QFETCH(PointParameters, p);
    QFETCH(float, t);

    const KinematicsSample k = EvaluateKinematics(t, c, p);
    const Laws laws = EvaluateLaws(t, c);
    const TrackedPoint marker = UpdateTrackedPoint(laws, p);
    QVERIFY(k.laws.F1 == laws.F1 && k.laws.F2 == laws.F2);
    QVERIFY(k.position.x == marker.x && k.position.y == marker.y && k.position.z == marker.z);

    const auto at = [&](float u) { return UpdateTrackedPoint(EvaluateLaws(u, c), p); };
    CheckDerivatives(
        "x", [&](float u) { return at(u).x; }, t, AlongSmoothness(c, p, t), k.absoluteVelocity.x,
        k.absoluteAcceleration.x);
    CheckDerivatives(
        "y", [&](float u) { return at(u).y; }, t, TurnSmoothness(c, p, t), k.absoluteVelocity.y,
        k.absoluteAcceleration.y);
    CheckDerivatives(
        "z", [&](float u) { return at(u).z; }, t, TurnSmoothness(c, p, t), k.absoluteVelocity.z,
        k.absoluteAcceleration.z);
}

void TestKinematics::relativeMotionIsATurnAboutThePivot() {
    QFETCH(Coefficients, c);
    QFETCH(PointParameters, p);
    QFETCH(float, t);

    const KinematicsSample k = EvaluateKinematics(t, c, p);
    const Vec3d& rho = k.fromPivot;
    const long double r = Length(rho);
    const long double omega = k.dF2;
    constexpr long double kRel = 1e-15L;

    // rho reaches from the pivot to the marker, in the plane of the turn.
    CHECK_EXACT(rho.x, 0.0);
    QVERIFY(Near(p.betaP + rho.y, k.position.y, kRel));
    QVERIFY(Near(p.gammaP + rho.z, k.position.z, kRel));
    QVERIFY(Near(r, std::hypot(p.beta - p.betaP, p.gamma - p.gammaP), kRel));

    // The relative velocity is tangent to the circle, |omega| r long.
    const Vec3d& v = k.relativeVelocity;
    CHECK_EXACT(v.x, 0.0);
    QVERIFY(Near(k.relativeSpeed, std::fabs(omega) * r, kRel));
    QVERIFY(Near(Length(v), std::fabs(omega) * r, kRel));
    QVERIFY(std::fabs(static_cast<long double>(v.y) * rho.y +
                      static_cast<long double>(v.z) * rho.z) <= kRel * (1 + r * Length(v)));
    // Turning by positive omega about +x takes +y towards +z.
    if (omega * r != 0) {
        const long double cross =
            static_cast<long double>(rho.y) * v.z - static_cast<long double>(rho.z) * v.y;
        QCOMPARE(cross > 0, omega > 0);
    }

    // The normal part points at the pivot, omega^2 r long; the tangential part
    // is along the velocity's line, |eps| r long.
    const Vec3d& an = k.relativeNormalAcceleration;
    CHECK_EXACT(an.x, 0.0);
    QVERIFY(Near(an.y, -omega * omega * rho.y, kRel));
    QVERIFY(Near(an.z, -omega * omega * rho.z, kRel));
    const Vec3d& at = k.relativeTangentialAcceleration;
    CHECK_EXACT(at.x, 0.0);
    QVERIFY(Near(Length(at), std::fabs(static_cast<long double>(k.d2F2)) * r, kRel));
    QVERIFY(std::fabs(static_cast<long double>(at.y) * rho.y +
                      static_cast<long double>(at.z) * rho.z) <= kRel * (1 + r * Length(at)));

    // The cart only translates: along x, no Coriolis part.
    QVERIFY(k.transportVelocity.x == k.dF1 && k.transportVelocity.y == 0 &&
            k.transportVelocity.z == 0);
    QVERIFY(k.transportAcceleration.x == k.d2F1 && k.transportAcceleration.y == 0 &&
            k.transportAcceleration.z == 0);
    CHECK_EXACT(k.transportSpeed, std::fabs(k.dF1));
    QVERIFY(IsZero(k.coriolisAcceleration));
    QVERIFY(Near(k.absoluteSpeed, Length(k.absoluteVelocity), kRel));

    // In the cart's frame the point keeps x = alpha and turns in y, z.
    CHECK_EXACT(k.relativePosition.x, static_cast<double>(p.alpha));
    CHECK_EXACT(k.relativePosition.y, k.position.y);
    CHECK_EXACT(k.relativePosition.z, k.position.z);
}

// At t = 0 with the defaults (a1=4, k1=2, b1=1, a2=5, b2=2; alpha=0, beta=0.2,
// betaP=0, gamma=1, gammaP=1), worked by hand:
//   F1 = 1 + 2 sin 0 = 1,  F1' = 2 cos 0 * 2/1 = 4,  F1'' = -2 sin 0 * 4 = 0;
//   F2 = 4 cos 0 = 4,      F2' = -4 sin 0 * 2pi/5 = 0,
//   F2'' = -4 cos 0 * (2pi/5)^2 = -16 pi^2/25 = -6.3165468166971895...
//   rho = (0, 0.2 cos 4, 0.2 sin 4) = (0, -0.13072872417272238, -0.15136049906158565).
// omega = 0, so v_rel = 0 and the normal part is 0: v_abs = v_tr = (4, 0, 0);
// a_abs = eps x rho = (0, -eps rho_z, eps rho_y)
//       = (0, -0.95607567852115678, 0.82575410652409450),  |a_abs| = |eps| 0.2.
void TestKinematics::defaultsAtStart() {
    const KinematicsSample k = EvaluateKinematics(0, DefaultCoefficients(), DefaultPoint());
    constexpr long double kRel = 4e-16L;

    CHECK_EXACT(k.laws.F1, 1.0);
    CHECK_EXACT(k.dF1, 4.0);
    QVERIFY(k.d2F1 == 0);
    CHECK_EXACT(k.laws.F2, 4.0);
    QVERIFY(k.dF2 == 0);
    QVERIFY(Near(k.d2F2, -6.3165468166971895160540742399L, kRel));

    QVERIFY(Near(k.fromPivot.y, -0.13072872417272238292783363662L, kRel));
    QVERIFY(Near(k.fromPivot.z, -0.15136049906158565027452781890L, kRel));

    QVERIFY(IsZero(k.relativeVelocity));
    CHECK_EXACT(k.relativeSpeed, 0.0);
    QVERIFY(k.transportVelocity.x == 4 && k.transportVelocity.y == 0 && k.transportVelocity.z == 0);
    QVERIFY(k.absoluteVelocity.x == 4 && k.absoluteVelocity.y == 0 && k.absoluteVelocity.z == 0);
    CHECK_EXACT(k.absoluteSpeed, 4.0);
    CHECK_EXACT(k.transportSpeed, 4.0);

    QVERIFY(IsZero(k.transportAcceleration));
    QVERIFY(IsZero(k.relativeNormalAcceleration));
    QVERIFY(IsZero(k.coriolisAcceleration));
    CHECK_EXACT(k.relativeTangentialAcceleration.x, 0.0);
    QVERIFY(Near(k.relativeTangentialAcceleration.y, -0.95607567852115678024330827804L, kRel));
    QVERIFY(Near(k.relativeTangentialAcceleration.z, 0.82575410652409449787508719012L, kRel));
    QVERIFY(k.absoluteAcceleration.x == 0);
    CHECK_EXACT(k.absoluteAcceleration.y, k.relativeTangentialAcceleration.y);
    CHECK_EXACT(k.absoluteAcceleration.z, k.relativeTangentialAcceleration.z);
    QVERIFY(Near(Length(k.absoluteAcceleration), 1.2633093633394379032108148480L, kRel));
}

void TestKinematics::undefinedLaws_data() {
    QTest::addColumn<double>("b1");
    QTest::addColumn<double>("a2");
    QTest::addColumn<float>("t");

    QTest::newRow("b1 zero at t=0") << 0.0 << 5.0 << 0.0f;
    QTest::newRow("b1 zero after one tick") << 0.0 << 5.0 << kFirstTick;
    QTest::newRow("a2 zero at t=0") << 1.0 << 0.0 << 0.0f;
    QTest::newRow("a2 zero after one tick") << 1.0 << 0.0 << kFirstTick;
}

// The exceptions are masked (see fp_environment.h): 0/0 and cos(inf) yield NaN
// here instead of stopping the program, and only the undefined law's
// quantities are lost.
void TestKinematics::undefinedLaws() {
    QFETCH(double, b1);
    QFETCH(double, a2);
    QFETCH(float, t);

    const KinematicsSample k = EvaluateKinematics(t, Make(4, 2, b1, a2, 2), DefaultPoint());
    const bool cart = b1 != 0;
    const bool disk = a2 != 0;
    const auto defined = [](double v, bool expected) { return std::isnan(v) != expected; };

    QVERIFY(defined(k.dF1, cart));
    QVERIFY(defined(k.d2F1, cart));
    QVERIFY(defined(k.transportVelocity.x, cart));
    QVERIFY(defined(k.transportAcceleration.x, cart));
    QVERIFY(defined(k.transportSpeed, cart));
    QVERIFY(defined(k.position.x, cart));
    QVERIFY(defined(k.absoluteVelocity.x, cart));
    QVERIFY(defined(k.absoluteAcceleration.x, cart));

    QVERIFY(defined(k.dF2, disk));
    QVERIFY(defined(k.d2F2, disk));
    for (const Vec3d* v :
         {&k.position, &k.fromPivot, &k.relativeVelocity, &k.relativeTangentialAcceleration,
          &k.relativeNormalAcceleration, &k.absoluteVelocity, &k.absoluteAcceleration}) {
        QVERIFY(defined(v->y, disk));
        QVERIFY(defined(v->z, disk));
    }
    QVERIFY(defined(k.relativeSpeed, disk));
    QVERIFY(defined(k.absoluteSpeed, cart && disk));

    // The turn is about x whatever omega is, and the cart never turns.
    CHECK_EXACT(k.relativeVelocity.x, 0.0);
    CHECK_EXACT(k.relativeTangentialAcceleration.x, 0.0);
    CHECK_EXACT(k.relativeNormalAcceleration.x, 0.0);
    QVERIFY(IsZero(k.coriolisAcceleration));
    CHECK_EXACT(k.relativePosition.x, 0.0);
}

// b2*cos*k1 leaves the double range before /b1 brings it back.
void TestKinematics::keepsExtendedRange() {
    const KinematicsSample k =
        EvaluateKinematics(0, Make(4, 1e200, 1e200, 5, 1e200), DefaultPoint());
    QVERIFY2(Near(k.dF1 / 1e200, 1, 1e-15L), qPrintable(QString::number(k.dF1)));
    QVERIFY(Near(k.transportSpeed / 1e200, 1, 1e-15L));
}

QTEST_APPLESS_MAIN(TestKinematics)
#include "test_kinematics.moc"
