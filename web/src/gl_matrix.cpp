/*
 * Builds and applies a 4x4 transform in which each operation is multiplied on the right of the
 * matrix already held, so the last one applied acts first on a vertex. The projection therefore
 * has to come before the look-at, and the look-at before any model moves. Projection and view go
 * through the general product, while scaling and translation touch just the columns they change.
 */
#include "gl_matrix.h"

#include <cmath>

namespace cm {

namespace {

using Matrix = GlMatrix::Matrix;

float At(const Matrix& m, int row, int col) {
    return m[static_cast<size_t>(col * 4 + row)];
}

void Normalise(float v[3]) {
    const float r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of becoming NaN; lookAt meets this when the eye is at the
    // centre or looks along up.
    if (r == 0.0f) return;
    v[0] /= r;
    v[1] /= r;
    v[2] /= r;
}

void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

} // namespace

void GlMatrix::loadIdentity() {
    m_ = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

void GlMatrix::scale(float x, float y, float z) {
    for (size_t row = 0; row < 4; ++row) {
        m_[0 + row] *= x;
        m_[4 + row] *= y;
        m_[8 + row] *= z;
    }
}

void GlMatrix::translate(float x, float y, float z) {
    // Columns 0 to 2 are only read and each row uses its own old column 3 value, so no copy is
    // needed.
    for (size_t r = 0; r < 4; ++r)
        m_[12 + r] = m_[0 + r] * x + m_[4 + r] * y + m_[8 + r] * z + m_[12 + r];
}

void GlMatrix::frustum(double left, double right, double bottom, double top, double zNear,
                       double zFar) {
    const float l = static_cast<float>(left), r = static_cast<float>(right);
    const float b = static_cast<float>(bottom), t = static_cast<float>(top);
    const float n = static_cast<float>(zNear), f = static_cast<float>(zFar);
    const float x = (2.0f * n) / (r - l);
    const float y = (2.0f * n) / (t - b);
    const float a = (r + l) / (r - l);
    const float c = (t + b) / (t - b);
    const float d = -(f + n) / (f - n);
    const float e = -(2.0f * f * n) / (f - n);
    // With near 1 and far 3, d is -2 and e is -3: z = -1 gives clip z -1 over w 1, and z = -3
    // gives 3 over 3.
    multiply({x, 0, 0, 0, 0, y, 0, 0, a, c, d, -1, 0, 0, e, 0});
}

void GlMatrix::lookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY,
                      double centerZ, double upX, double upY, double upZ) {
    // The directions are differences of doubles, each rounded once to single.
    float forward[3] = {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                        static_cast<float>(centerZ - eyeZ)};
    float up[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
    float side[3];
    Normalise(forward);
    Cross(forward, up, side);
    Normalise(side);
    // The given up need not be perpendicular to the view; it is rebuilt here from the two unit
    // vectors.
    Cross(side, forward, up);
    multiply({side[0], up[0], -forward[0], 0, side[1], up[1], -forward[1], 0, side[2], up[2],
              -forward[2], 0, 0, 0, 0, 1});
    translate(static_cast<float>(-eyeX), static_cast<float>(-eyeY), static_cast<float>(-eyeZ));
}

void GlMatrix::multiply(const Matrix& by) {
    // The product is gathered apart because m_ is still being read, and by may be m_ itself.
    Matrix p{};
    for (int i = 0; i < 4; ++i) {
        const float ai0 = At(m_, i, 0), ai1 = At(m_, i, 1), ai2 = At(m_, i, 2), ai3 = At(m_, i, 3);
        for (int j = 0; j < 4; ++j) {
            float s = ai0 * At(by, 0, j);
            s = s + ai1 * At(by, 1, j);
            s = s + ai2 * At(by, 2, j);
            s = s + ai3 * At(by, 3, j);
            p[static_cast<size_t>(j * 4 + i)] = s;
        }
    }
    m_ = p;
}

std::array<float, 4> GlMatrix::transform(float x, float y, float z) const {
    const Matrix& m = m_;
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14], m[3] * x + m[7] * y + m[11] * z + m[15]};
}

} // namespace cm
