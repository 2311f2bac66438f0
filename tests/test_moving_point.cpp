#include <QtTest>

#include <cmath>
#include <string>

#include "model/formula.h"
#include "model/kinematics.h"
#include "model/moving_point.h"
#include "model/simulation.h"

using namespace cm;

Q_DECLARE_METATYPE(cm::Coefficients)
Q_DECLARE_METATYPE(cm::PointParameters)
Q_DECLARE_METATYPE(cm::RelativePath)

namespace {

using L = long double;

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

PointParameters Point(L alpha, L beta, L betaP, L gamma, L gammaP) {
    PointParameters p;
    p.alpha = alpha;
    p.beta = beta;
    p.betaP = betaP;
    p.gamma = gamma;
    p.gammaP = gammaP;
    return p;
}

Formula Law(const QString& text) {
    return Formula::Parse(text.toStdString(), ".");
}

L Radius(const PointParameters& p) {
    return std::sqrt((p.beta - p.betaP) * (p.beta - p.betaP) +
                     (p.gamma - p.gammaP) * (p.gamma - p.gammaP));
}

L Norm(const Vec3d& v) {
    return std::sqrt(L(v.x) * v.x + L(v.y) * v.y + L(v.z) * v.z);
}

QString Show(const Vec3d& v) {
    return QString("(%1, %2, %3)").arg(v.x, 0, 'g', 17).arg(v.y, 0, 'g', 17).arg(v.z, 0, 'g', 17);
}

bool Same(const Vec3d& a, const Vec3d& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

#define CHECK_SAME(actual, expected)                                                               \
    QVERIFY2(                                                                                      \
        Same((actual), (expected)),                                                                \
        qPrintable(QString("%1 = %2, expected %3").arg(#actual, Show(actual), Show(expected))))

bool Near(const Vec3d& a, const Vec3d& b, L tolerance) {
    return std::fabs(L(a.x) - b.x) <= tolerance && std::fabs(L(a.y) - b.y) <= tolerance &&
           std::fabs(L(a.z) - b.z) <= tolerance;
}

#define CHECK_NEAR(actual, expected, tolerance)                                                    \
    QVERIFY2(Near((actual), (expected), (tolerance)),                                              \
             qPrintable(QString("%1 = %2, expected %3 within %4")                                  \
                            .arg(#actual, Show(actual), Show(expected))                            \
                            .arg(double(tolerance))))

// ---- The finite-difference check ----

// The laws of the random variants: s or r = offset + A sin(w t + phase), whose
// k-th derivative (k >= 1) is at most |A| w^k.
struct Variant {
    Coefficients c;
    PointParameters p;
    RelativePath path = RelativePath::Rim;
    double offset = 0, amplitude = 0, rate = 1, phase = 0;

    QString law() const {
        return QString("(%1)+(%2)*sin((%3)*t+(%4))")
            .arg(offset, 0, 'g', 17)
            .arg(amplitude, 0, 'g', 17)
            .arg(rate, 0, 'g', 17)
            .arg(phase, 0, 'g', 17);
    }
};

// Bell numbers: the count of the terms of Faa di Bruno's formula.
constexpr L kBell[] = {1, 1, 2, 5, 15};

L Choose(int n, int k) {
    L r = 1;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

// Bounds on the n-th time derivative (n = 3, 4) of each coordinate of the
// absolute position, from the laws' own bounds:
//   x = alpha + b1 + b2 sin(k1 t/b1):         |x^(n)| <= |b2| |k1/b1|^n.
//   y, z = pivot + rho(t) (cos, sin)(phi(t)): when every |phi^(k)| <= M^k,
//   |(cos phi)^(n)| <= Bell(n) M^n (Faa di Bruno: each term is a product of
//   derivatives of phi whose orders add up to n), and Leibniz's rule spreads
//   the product with rho(t).
// On the rim rho = R and phi = F2 + theta0 + s/R, so |phi^(k)| <= |a1| w2^k +
// |A|/R w^k <= M^k with M = max(w2, w) max(1, |a1| + |A|/R); along the radius
// phi = F2 + theta0 and rho = r(t), |r| <= |offset| + |A|, |r^(k)| <= |A| w^k.
struct Bounds {
    L x, yz;
};

Bounds DerivativeBound(const Variant& v, int n) {
    const L w2 = kTwoPi / std::fabs(v.c.a2);
    const L a1 = std::fabs(v.c.a1), A = std::fabs(v.amplitude), w = std::fabs(v.rate);
    Bounds b;
    b.x = std::fabs(v.c.b2) * std::pow(std::fabs(v.c.k1 / v.c.b1), L(n));
    if (v.path == RelativePath::Rim) {
        const L R = Radius(v.p);
        const L M = std::fmax(w2, w) * std::fmax(1, a1 + A / R);
        b.yz = R * kBell[n] * std::pow(M, L(n));
    } else {
        const L M = w2 * std::fmax(1, a1);
        b.yz = 0;
        for (int k = 0; k <= n; ++k) {
            const L r = k == 0 ? std::fabs(v.offset) + A : A * std::pow(w, L(k));
            b.yz += Choose(n, k) * r * kBell[n - k] * std::pow(M, L(n - k));
        }
    }
    return b;
}

L PowerOfTwoAtLeast(L x) {
    return std::exp2(std::ceil(std::log2(x)));
}

L FloatSpacing(float t) {
    return L(std::nextafter(std::fabs(t), INFINITY)) - std::fabs(t);
}

Variant RandomVariant(QRandomGenerator& g) {
    const auto in = [&](double lo, double hi) { return lo + (hi - lo) * g.generateDouble(); };
    const auto sign = [&] { return g.bounded(2) == 0 ? -1.0 : 1.0; };
    Variant v;
    v.c = Make(in(-2, 2), in(-3, 3), sign() * in(0.5, 3), sign() * in(2, 8), in(-2, 2));
    do {
        v.p = Point(in(-2, 2), in(-2, 2), in(-2, 2), in(-2, 2), in(-2, 2));
    } while (Radius(v.p) < 0.5L);
    v.path = g.bounded(2) == 0 ? RelativePath::Rim : RelativePath::Radius;
    v.amplitude = in(-1, 1);
    v.rate = in(0.3, 3);
    v.phase = in(-3, 3);
    v.offset = v.path == RelativePath::Rim ? in(-3, 3) : double(Radius(v.p)) * in(0.5, 1.5);
    return v;
}

} // namespace

Q_DECLARE_METATYPE(Variant)

class TestMovingPoint : public QObject {
    Q_OBJECT

  private slots:
    // Velocity and acceleration against central differences of the absolute
    // position, at many moments of many variants. With h the step and e the
    // error of each sampled coordinate (the double rounding of the position,
    // of the stored F1 and of the stored F2 carried through the radius):
    //   |(P(t+h) - P(t-h))/2h - v|         <= m3 h^2/6  + e/h
    //   |(P(t+h) - 2P(t) + P(t-h))/h^2 - a| <= m4 h^2/12 + 4e/h^2
    // with m3, m4 the bounds above; h balances the two terms, as a power of
    // two no finer than four float steps at t (the laws take float time).
    void againstFiniteDifferences_data() {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<float>("t");
        Variant defaults;
        defaults.c = Make(4, 2, 1, 5, 2); // the layout's own figures
        defaults.p = Point(0, 0.2L, 0, 1, 1);
        defaults.amplitude = 0.5;
        defaults.rate = 2;
        defaults.phase = 0.1;
        const float moments[] = {0.0f, 0.35f, 1.25f, 2.5f, 4.1f, 7.9f};
        for (const RelativePath path : {RelativePath::Rim, RelativePath::Radius}) {
            defaults.path = path;
            defaults.offset = path == RelativePath::Rim ? 0.3 : 0.8;
            for (const float t : moments)
                QTest::addRow("defaults %s t=%g", path == RelativePath::Rim ? "rim" : "radius", t)
                    << defaults << t;
        }
        QRandomGenerator g(20270104);
        for (int i = 0; i < 40; ++i) {
            const Variant v = RandomVariant(g);
            for (int j = 0; j < 5; ++j) {
                const float t = float(8 * g.generateDouble());
                QTest::addRow("random %d %s t=%.9g", i,
                              v.path == RelativePath::Rim ? "rim" : "radius", double(t))
                    << v << t;
            }
        }
    }
    void againstFiniteDifferences() {
        QFETCH(Variant, variant);
        QFETCH(float, t);
        const Formula law = Law(variant.law());
        const auto at = [&](L time) {
            return EvaluateMovingPoint(float(time), variant.c, variant.p, variant.path, law);
        };
        const MovingPointSample mid = at(t);

        const L R = Radius(variant.p);
        const L reach = variant.path == RelativePath::Rim
                            ? R
                            : std::fabs(variant.offset) + std::fabs(variant.amplitude);
        const L spread = std::fabs(L(variant.p.alpha)) + std::fabs(variant.c.b1) +
                         std::fabs(variant.c.b2) + std::fabs(L(variant.p.betaP)) +
                         std::fabs(L(variant.p.gammaP)) + reach;
        const L e = 4 * 0x1p-53L * (spread + reach * (1 + std::fabs(variant.c.a1)));
        const Bounds m3 = DerivativeBound(variant, 3), m4 = DerivativeBound(variant, 4);
        const L m3max = std::fmax(m3.x, m3.yz), m4max = std::fmax(m4.x, m4.yz);
        const L floor = 4 * FloatSpacing(t + 1.0f);
        const L hv = std::fmax(PowerOfTwoAtLeast(std::cbrt(3 * e / m3max)), floor);
        const L ha = std::fmax(PowerOfTwoAtLeast(std::pow(48 * e / m4max, 0.25L)), floor);
        // The differences near t = 0 reach into negative time, where the
        // laws are just as smooth.
        const auto velocityTolerance = [&](L m) { return 2 * (m * hv * hv / 6 + e / hv); };
        const auto accelerationTolerance = [&](L m) {
            return 2 * (m * ha * ha / 12 + 4 * e / (ha * ha));
        };

        // A step that is not a whole number of float steps would sample
        // somewhere else than the difference assumes.
        for (const L time : {t + hv, t - hv, t + ha, t - ha})
            QVERIFY2(L(float(time)) == time,
                     qPrintable(QString("t = %1 is not a float").arg(double(time))));
        const MovingPointSample vp = at(t + hv), vm = at(t - hv);
        const MovingPointSample ap = at(t + ha), am = at(t - ha);
        const Vec3d fdVelocity{
            double((L(vp.position.x) - vm.position.x) / (2 * hv)),
            double((L(vp.position.y) - vm.position.y) / (2 * hv)),
            double((L(vp.position.z) - vm.position.z) / (2 * hv)),
        };
        const Vec3d fdAcceleration{
            double((L(ap.position.x) - 2 * L(mid.position.x) + am.position.x) / (ha * ha)),
            double((L(ap.position.y) - 2 * L(mid.position.y) + am.position.y) / (ha * ha)),
            double((L(ap.position.z) - 2 * L(mid.position.z) + am.position.z) / (ha * ha)),
        };
        const L tv = velocityTolerance(m3max) + Norm(mid.absoluteVelocity) * 0x1p-50L;
        const L ta = accelerationTolerance(m4max) + Norm(mid.absoluteAcceleration) * 0x1p-50L;
        // The check must stay able to see a missing or halved Coriolis term.
        QVERIFY2(tv < 1e-5L && ta < 1e-2L,
                 qPrintable(QString("tolerances %1 %2 too loose").arg(double(tv)).arg(double(ta))));
        CHECK_NEAR(mid.absoluteVelocity, fdVelocity, tv);
        CHECK_NEAR(mid.absoluteAcceleration, fdAcceleration, ta);

        // The path itself: on the rim the point keeps its distance from the
        // pivot; along the radius that distance is |r(t)|.
        const L distance = Norm(mid.fromPivot);
        const L want = variant.path == RelativePath::Rim ? R : std::fabs(law.Evaluate(t).value);
        QVERIFY2(
            std::fabs(distance - want) <= 1e-14L * (1 + want),
            qPrintable(QString("|rho| = %1, expected %2").arg(double(distance)).arg(double(want))));
    }

    // A law that keeps the point where the fields put it gives the fixed
    // point's kinematics, and no Coriolis term.
    void restingPointAsFixed_data() {
        QTest::addColumn<Coefficients>("c");
        QTest::addColumn<PointParameters>("p");
        QTest::addColumn<float>("t");
        const float moments[] = {0.0f, 0.025f, 1.3f, 3.75f};
        for (const float t : moments) {
            QTest::addRow("defaults t=%g", t)
                << Make(4, 2, 1, 5, 2) << Point(0, 0.2L, 0, 1, 1) << t;
            QTest::addRow("negative coefficients t=%g", t)
                << Make(-1.5, 0.7, -2, -3, 0.4) << Point(0.3L, -1.1L, 0.4L, 0.25L, -0.6L) << t;
        }
        QRandomGenerator g(7);
        for (int i = 0; i < 10; ++i) {
            const Variant v = RandomVariant(g);
            QTest::addRow("random %d", i) << v.c << v.p << float(6 * g.generateDouble());
        }
    }
    void restingPointAsFixed() {
        QFETCH(Coefficients, c);
        QFETCH(PointParameters, p);
        QFETCH(float, t);
        const KinematicsSample fixed = EvaluateKinematics(t, c, p);
        const Vec3d zero{0, 0, 0};

        // s(t) = 0 typed as a formula: the very same figures.
        const MovingPointSample rim = EvaluateMovingPoint(t, c, p, RelativePath::Rim, Law("0"));
        CHECK_SAME(rim.position, fixed.position);
        CHECK_SAME(rim.absoluteVelocity, fixed.absoluteVelocity);
        CHECK_SAME(rim.absoluteAcceleration, fixed.absoluteAcceleration);
        // All of the fixed point's motion is now the transport.
        CHECK_SAME(rim.transportVelocity, fixed.absoluteVelocity);
        CHECK_SAME(rim.coriolisAcceleration, zero);
        CHECK_SAME(rim.relativeVelocity, zero);

        // r(t) = |rho0|: the same to rounding (r/|rho0| need not be 1 exactly).
        const L R = Radius(p);
        const MovingPointSample radius =
            EvaluateMovingPoint(t, c, p, RelativePath::Radius, Jet{R, 0, 0});
        const L scale = 1 + Norm(fixed.absoluteAcceleration) + Norm(fixed.position);
        CHECK_NEAR(radius.position, fixed.position, 1e-15L * scale);
        CHECK_NEAR(radius.absoluteVelocity, fixed.absoluteVelocity, 1e-15L * scale);
        CHECK_NEAR(radius.absoluteAcceleration, fixed.absoluteAcceleration, 1e-15L * scale);
        CHECK_SAME(radius.coriolisAcceleration, zero);
    }

    // Worked by hand. omega = dF2/dt = -a1 (2 pi/a2) sin(2 pi t/a2) and
    // eps = -a1 (2 pi/a2)^2 cos(2 pi t/a2); a2 = 4 and t = 1 put the disk at
    // F2 = 0 turning uniformly (eps = 0) with omega = -pi/2 a1. b2 = 0 keeps
    // the cart still. Moduli of every part:
    //   |ve| = |omega| rho, |ae| = sqrt(eps^2 + omega^4) rho,
    //   |vr| = |s'| or |r'|, |ar^t| = |s''| or |r''|, |ar^n| = s'^2/R,
    //   |ac| = 2 |omega| |vr| (vr lies in the disk's plane, perpendicular to omega).
    void handSolved_data() {
        QTest::addColumn<Coefficients>("c");
        QTest::addColumn<PointParameters>("p");
        QTest::addColumn<RelativePath>("path");
        QTest::addColumn<QString>("law");
        QTest::addColumn<float>("t");
        // |v| |a| |ve| |ae| |vr| |ar^t| |ar^n| |ac|
        QTest::addColumn<QList<double>>("moduli");
        const double pi = 3.14159265358979323846;

        // Along a radius, r = 1 + t/2 from the pivot (0, 0) through (1, 0), at
        // t = 1: r = 1.5, r' = 0.5, r'' = 0; omega = -pi/2.
        //   ve = |omega| r = 3pi/4, ae = omega^2 r = 3pi^2/8 (towards the
        //   pivot), vr = 0.5 outwards, ac = 2 (pi/2) 0.5 = pi/2 across.
        //   v = sqrt(0.5^2 + (3pi/4)^2); a = sqrt((3pi^2/8)^2 + (pi/2)^2).
        QTest::newRow("uniform turn, uniform radial travel")
            << Make(1, 1, 1, 4, 0) << Point(0, 1, 0, 0, 0) << RelativePath::Radius << "1+0.5*t"
            << 1.0f
            << QList<double>{std::sqrt(0.25 + 9 * pi * pi / 16),
                             std::sqrt(9 * pi * pi * pi * pi / 64 + pi * pi / 4),
                             3 * pi / 4,
                             3 * pi * pi / 8,
                             0.5,
                             0,
                             0,
                             pi / 2};

        // On the rim of radius R = 2, s = t/2 (counterclockwise, s' = 0.5), at
        // t = 1 against the turn omega = -pi/2:
        //   ve = pi, ae = (pi/2)^2 2 = pi^2/2, vr = 0.5, ar^n = 0.25/2 = 0.125,
        //   ac = 2 (pi/2) 0.5 = pi/2. The point's own angular rate is
        //   s'/R - pi/2 = 0.25 - pi/2 and steady, so v = 2 (pi/2 - 0.25) =
        //   pi - 0.5 and a = 2 (pi/2 - 0.25)^2, all towards the pivot.
        QTest::newRow("uniform turn, uniform travel on the rim")
            << Make(1, 1, 1, 4, 0) << Point(0, 2, 0, 0, 0) << RelativePath::Rim << "0.5*t" << 1.0f
            << QList<double>{
                   pi - 0.5, 2 * (pi / 2 - 0.25) * (pi / 2 - 0.25), pi, pi * pi / 2, 0.5, 0, 0.125,
                   pi / 2};

        // The same disk on R = 1 with s' = pi/2 exactly against the turn: the
        // point stands still in space. ae = pi^2/4 and ar^n = (pi/2)^2/1 =
        // pi^2/4 both point to the pivot, ac = 2 (pi/2)(pi/2) = pi^2/2 points
        // away: v = 0, a = 0.
        QTest::newRow("running against the turn")
            << Make(1, 1, 1, 4, 0) << Point(0, 1, 0, 0, 0) << RelativePath::Rim << "pi/2*t" << 1.0f
            << QList<double>{0, 0, pi / 2, pi * pi / 4, pi / 2, 0, pi * pi / 4, pi * pi / 2};

        // A still disk (a1 = 0) on a cart F1 = 1 + 2 sin t: at t = 0 the cart
        // moves at 2 without accelerating; the point starts along the rim,
        // s = t^2: s' = 0, s'' = 2. v = 2 (the cart), a = 2 (along the rim).
        QTest::newRow("cart moving, point starting on the rim")
            << Make(0, 1, 1, 5, 2) << Point(0.5L, 1, 0, 0, 0) << RelativePath::Rim << "t^2" << 0.0f
            << QList<double>{2, 2, 2, 0, 0, 2, 0, 0};

        // At t = 0 the disk is at F2 = a1 = 0.5 momentarily at rest (omega =
        // 0) with eps = -a1 (2 pi/a2)^2 = -0.5 for a2 = 2 pi. The cart F1 =
        // 1 + sin t moves at 1. Along the radius r = 2 - t^2: r = 2, r' = 0,
        // r'' = -2. ae = |eps| r = 1 across the radius, ar = 2 along it, no
        // Coriolis: v = 1, a = sqrt(1 + 4).
        QTest::newRow("disk at rest, accelerating")
            << Make(0.5, 1, 1, 2 * pi, 1) << Point(0, 0.6L, 0, 0.8L, 0) << RelativePath::Radius
            << "2-t^2" << 0.0f << QList<double>{1, std::sqrt(5.0), 1, 1, 0, 2, 0, 0};
    }
    void handSolved() {
        QFETCH(Coefficients, c);
        QFETCH(PointParameters, p);
        QFETCH(RelativePath, path);
        QFETCH(QString, law);
        QFETCH(float, t);
        QFETCH(QList<double>, moduli);
        const MovingPointSample k = EvaluateMovingPoint(t, c, p, path, Law(law));
        const L got[] = {Norm(k.absoluteVelocity),           Norm(k.absoluteAcceleration),
                         Norm(k.transportVelocity),          Norm(k.transportAcceleration),
                         Norm(k.relativeVelocity),           Norm(k.relativeTangentialAcceleration),
                         Norm(k.relativeNormalAcceleration), Norm(k.coriolisAcceleration)};
        const char* names[] = {"|v|", "|a|", "|ve|", "|ae|", "|vr|", "|ar^t|", "|ar^n|", "|ac|"};
        for (int i = 0; i < 8; ++i)
            QVERIFY2(std::fabs(got[i] - moduli[i]) <= 1e-12L * (1 + moduli[i]),
                     qPrintable(QString("%1 = %2, expected %3")
                                    .arg(names[i])
                                    .arg(double(got[i]), 0, 'g', 17)
                                    .arg(moduli[i], 0, 'g', 17)));
        // The parts add up to the whole, vector by vector.
        const Vec3d sumV{k.transportVelocity.x + k.relativeVelocity.x,
                         k.transportVelocity.y + k.relativeVelocity.y,
                         k.transportVelocity.z + k.relativeVelocity.z};
        CHECK_NEAR(k.absoluteVelocity, sumV, 1e-14L);
    }

    // A point on the pivot has no path: the path's figures are NaN, the cart's
    // stay.
    void pointOnThePivot() {
        const Coefficients c = Make(4, 2, 1, 5, 2);
        const PointParameters p = Point(0, 1, 1, 1, 1);
        for (const RelativePath path : {RelativePath::Rim, RelativePath::Radius}) {
            const MovingPointSample k = EvaluateMovingPoint(0.5f, c, p, path, Law("0.3*t"));
            QVERIFY(std::isnan(k.position.y) && std::isnan(k.position.z));
            QVERIFY(std::isnan(k.relativeVelocity.y) && std::isnan(k.coriolisAcceleration.z));
            QVERIFY(std::isfinite(k.position.x));
            QCOMPARE(k.transportVelocity.x, EvaluateKinematics(0.5f, c, p).transportVelocity.x);
        }
    }
};

QTEST_APPLESS_MAIN(TestMovingPoint)
#include "test_moving_point.moc"
