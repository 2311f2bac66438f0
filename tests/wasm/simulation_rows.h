#pragma once
// The laws', the point's and the clock's cases, shared by the QtTest suite
// and the plain runner that also runs in the browser's engine.

#include <limits>

namespace cm::rows {

inline constexpr float kFirstTick = 0.025f; // 0.02500000037252903

// An expectation per result (F1 F2 pointX pointY pointZ): "nan", "*" (not
// checked), a plain number (exact double) or "~number" (to the digits given:
// within half a unit of the last one). The rest of the fields are the
// layout's defaults.
struct LawRow {
    const char* name;
    float t;
    double a1, b1, a2;
    long double gamma;
    const char* expected;
};

inline const LawRow kLaws[] = {
    {"defaults at t=0", 0, 4, 1, 5, 1, "1 4 1 ~-0.1307287 ~0.8486395"},
    {"defaults after one tick", kFirstTick, 4, 1, 5, 1,
     "~1.0999583 ~3.9980262 ~1.0999583 ~-0.1310272 ~0.8488978"},
    {"gamma 2", 0, 4, 1, 5, 2, "1 4 1 ~0.6260738 ~0.1949959"},
    {"a1 zero leaves the point unturned", kFirstTick, 0, 1, 5, 1, "* 0 * 0.2 1"},
    {"a1 zero later on", 137.5f, 0, 1, 5, 2, "* 0 * 0.2 2"},
    {"b1 zero at t=0", 0, 4, 0, 5, 1, "nan 4 nan ~-0.1307287 ~0.8486395"},
    {"b1 zero after one tick", kFirstTick, 4, 0, 5, 1,
     "nan ~3.9980262 nan ~-0.1310272 ~0.8488978"},
    {"a2 zero at t=0", 0, 4, 1, 0, 1, "1 nan 1 nan nan"},
    {"a2 zero after one tick", kFirstTick, 4, 1, 0, 1, "~1.0999583 nan ~1.0999583 nan nan"},
};

// Tick from start until t stops changing (at most maxTicks times): where it
// ends, exactly, and after how many advances (-1: not checked).
struct ClockRow {
    const char* name;
    float start;
    long double duration;
    double dt;
    int maxTicks;
    float end;
    int advances;
};

inline const ClockRow kClock[] = {
    {"default run", 0.0f, 200.0L, 0.025, 100000, 200.0129241943359375f, 8001},
    {"step stalls at 2^19", 0.0f, 1e9L, 0.025, 100000000, 524288.0f, -1},
    {"tiny step stalls at 2^-5", 0.0f, 1.0L, 1e-9, 100000000, 0.03125f, -1},
    {"duration zero", 0.0f, 0.0L, 0.025, 10, 0.0f, 0},
    {"negative duration", 0.0f, -5.0L, 0.025, 10, 0.0f, 0},
    {"duration equal to t", 0.5f, 0.5L, 0.025, 10, 0.5f, 0},
    {"NaN duration", 0.0f, std::numeric_limits<long double>::quiet_NaN(), 0.025, 10, 0.0f, 0},
    // Above t only once t is widened: a compare in single precision stops here.
    {"duration a hair above t", 0.1f, static_cast<long double>(0.1f) + 0x1p-60L, 0.025, 10,
     0.125f, 1},
    {"negative step", 0.0f, 200.0L, -0.025, 1, -0.025f, 1},
    // 1 + 2^-24 + 2^-60 is just above the midpoint of two floats; a sum in
    // double would land on the midpoint and round to even, down to 1.
    {"sum kept in extended precision", 1.0f, 2.0L, 0x1p-24 + 0x1p-60, 1, 1.0f + 0x1p-23f, 1},
    {"sum beyond the float range", 3e38f, 1e39L, 1e38, 10, std::numeric_limits<float>::infinity(),
     1},
};

} // namespace cm::rows
