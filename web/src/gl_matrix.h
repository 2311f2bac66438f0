#pragma once
// The modelview matrix as the desktop's GL keeps it: single precision,
// column-major, each product summed left to right, the frustum's planes and
// the look-at's directions taken in single precision. Plain C++, so that a
// native test can hold it against the desktop's GL bit for bit.

#include <array>

namespace cm {

class GlMatrix {
  public:
    using Matrix = std::array<float, 16>;

    GlMatrix() { loadIdentity(); }
    void loadIdentity();
    void scale(float x, float y, float z);
    void translate(float x, float y, float z);
    void frustum(double left, double right, double bottom, double top, double zNear, double zFar);
    void lookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY,
                double centerZ, double upX, double upY, double upZ);
    void multiply(const Matrix& by);

    // The vertex in clip coordinates.
    std::array<float, 4> transform(float x, float y, float z) const;
    const Matrix& matrix() const { return m_; }

  private:
    Matrix m_{};
};

} // namespace cm
