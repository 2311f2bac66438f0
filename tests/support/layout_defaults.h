#pragma once
// The layout's default fields as the frame reads them, for tests of the model.

#include "model/parameters.h"

namespace cm::test {

inline Coefficients DefaultCoefficients() {
    Coefficients c;
    c.a1 = 4;
    c.k1 = 2;
    c.b1 = 1;
    c.dt = 0.025;
    c.a2 = 5;
    c.k2 = 3;
    c.b2 = 2;
    return c;
}

inline PointParameters DefaultPoint() {
    PointParameters p;
    p.beta = 0.2L;
    p.gamma = 1;
    p.gammaP = 1;
    return p;
}

} // namespace cm::test
