#pragma once
// The label format's cases, shared by its QtTest suite and the plain runner
// that also runs in the browser's engine. ',' stands for the separator.

#include <cfloat>
#include <limits>

namespace cm::rows {

struct LabelRow {
    const char* name;
    long double value;
    const char* expected;
};

inline constexpr long double kLabelNaN = std::numeric_limits<long double>::quiet_NaN();
inline constexpr long double kLabelInf = std::numeric_limits<long double>::infinity();

// The long doubles here are the program's extended values: a build whose
// long double is wider rounds them to 64 bits once (FormatLabelNumber does).
inline const LabelRow kLabels[] = {
    {"zero", 0.0L, " 0,00"},
    {"negative zero", -0.0L, " 0,00"},
    {"tie rounds away from zero", 0.125L, " 0,13"},
    {"negative tie rounds away from zero", -0.125L, "-0,13"},
    {"small negative loses its sign", -0.004L, " 0,00"},
    {"negative double 0.005", -0.005, "-0,01"},
    // The 18-digit step decides these: exactly they lie below the tie.
    {"18 digits carry to the tie", 0.12499999999999999999L, " 0,13"},
    {"18 digits carry to 0.005", 0.004999999999999999999L, " 0,01"},
    {"16 nines stay below the tie", 0.1249999999999999L, " 0,12"},
    {"double 1.005 is below the tie", 1.005, " 1,00"},
    {"typical coordinate", -0.13072872417272238, "-0,13"},
    {"first tick", static_cast<long double>(0.025f), " 0,03"},
    {"first negative tick", static_cast<long double>(-0.025f), "-0,03"},
    {"end of the default run", 200.0129241943359375L, "200,01"},
    {"hundred is longer than five", 100, "100,00"},
    {"carry adds a digit", 99.999L, "100,00"},
    {"negative long", -12345.678L, "-12345,68"},
    // Ties at the 18th digit round to even.
    {"18-digit tie down to even", 123456789012345678.5L, "123456789012345678,00"},
    {"18-digit tie up to even", 123456789012345677.5L, "123456789012345678,00"},
    {"largest fixed", 999999999999999999.0L, "999999999999999999,00"},
    // Below 1e18 the fixed form, also where the 18-digit step carries
    // to 1e18; from 1e18 on the exponent form.
    {"largest below 1e18 carries, stays fixed", 999999999999999999.9375L,
     "1000000000000000000,00"},
    {"1e18 - 1/2 ties up to even, stays fixed", 999999999999999999.5L,
     "1000000000000000000,00"},
    {"negative 1e18 - 1/2 stays fixed", -999999999999999999.5L, "-1000000000000000000,00"},
    {"1e18", 1e18L, "1,00E+18"},
    {"negative 1e18", -1e18L, "-1,00E+18"},
    {"exponent mantissa half away", 1.005e18L, "1,01E+18"},
    {"exponent mantissa carry", 9.995e18L, "1,00E+19"},
    {"negative exponent form", -2.5e20L, "-2,50E+20"},
    // The largest and smallest of the extended format, LDBL_MAX and
    // LDBL_TRUE_MIN where long double is that format.
    {"largest long double", 0x1.fffffffffffffffep+16383L, "1,19E+4932"},
    {"smallest subnormal", -0x1p-16445L, " 0,00"},
    {"NaN", kLabelNaN, "  NAN"},
    {"negative NaN", -kLabelNaN, "  NAN"},
    {"infinity", kLabelInf, "  INF"},
    {"negative infinity", -kLabelInf, " -INF"},
};

#if LDBL_MANT_DIG == 64
static_assert(0x1.fffffffffffffffep+16383L == LDBL_MAX && 0x1p-16445L == LDBL_TRUE_MIN);
#endif

} // namespace cm::rows
