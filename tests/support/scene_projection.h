#pragma once
// Where a world point lands in the window's client area, worked out here
// independently of the drawing code, so that tests of real pixels can find
// places in the picture.

#include <QPointF>
#include <QSizeF>

#include <array>
#include <cmath>

namespace cm::test {

using Vec3 = std::array<double, 3>;
using Mat4 = std::array<std::array<double, 4>, 4>;

inline Mat4 Mul(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}
inline Mat4 Diag(double x, double y, double z) {
    return {{{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}, {0, 0, 0, 1}}};
}
inline Mat4 Shift(double x, double y, double z) {
    return {{{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}, {0, 0, 0, 1}}};
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Vec3 Unit(const Vec3& v) {
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / n, v[1] / n, v[2] / n};
}

// Where a world point lands in client pixels, for a viewport over the whole
// client area: clip = S(0.8, 0.8a, 0.8) F T(0,0,-8) LookAt S(0.5) S(zoom) p.
inline QPointF Project(const Vec3& p, double azimuth, double elevation, double aspect,
                       QSizeF client, double zoom = 1) {
    const double pi = std::acos(-1.0);
    const Vec3 eye{0.5 * std::cos(pi * azimuth), 0.5 * std::sin(pi * azimuth),
                   0.5 * std::sin(pi * elevation)};
    const Vec3 f = Unit({-eye[0], -eye[1], -eye[2]});
    const Vec3 s = Unit(Cross(f, {0, 0, 1}));
    const Vec3 u = Cross(s, f);
    const Mat4 look = Mul(
        Mat4{
            {{s[0], s[1], s[2], 0}, {u[0], u[1], u[2], 0}, {-f[0], -f[1], -f[2], 0}, {0, 0, 0, 1}}},
        Shift(-eye[0], -eye[1], -eye[2]));
    const double n = 3, fa = 10;
    const Mat4 frustum{{{n, 0, 0, 0},
                        {0, n, 0, 0},
                        {0, 0, -(fa + n) / (fa - n), -2 * fa * n / (fa - n)},
                        {0, 0, -1, 0}}};
    Mat4 m = Mul(Diag(0.8, 0.8 * aspect, 0.8), frustum);
    m = Mul(m, Shift(0, 0, -8));
    m = Mul(m, look);
    m = Mul(m, Diag(0.5, 0.5, 0.5));
    m = Mul(m, Diag(zoom, zoom, zoom));
    std::array<double, 4> c{};
    for (int i = 0; i < 4; ++i)
        c[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3];
    return {(c[0] / c[3] + 1) / 2 * client.width(), (1 - c[1] / c[3]) / 2 * client.height()};
}

} // namespace cm::test
