#pragma once
// The floating-point environment the program's numbers rely on: every
// exception masked, so a division by zero or an invalid operation gives an
// infinity or a NaN instead of a trap; long double at its full 64-bit
// significand; rounding to nearest. This only looks; it never changes the
// control registers.

#include <string>

namespace cm {

// On x86-64: the x87 control word has all six exception masks set, 64-bit
// precision and rounding to nearest, and MXCSR has all six exception masks
// set, rounding to nearest and neither flush-to-zero nor denormals-are-zero.
// Elsewhere: the rounding mode is to nearest.
bool FloatingPointEnvironmentIsExpected();

// The control registers as read, in hexadecimal, for a diagnostic message.
std::string DescribeFloatingPointEnvironment();

} // namespace cm
