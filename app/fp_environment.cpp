#include "app/fp_environment.h"

#include <cfenv>
#include <cstdint>

namespace cm {

namespace {

[[maybe_unused]] std::string Hex(std::uint32_t value, int digits) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        text += kHex[(value >> shift) & 0xFU];
    return text;
}

#if defined(__x86_64__)
std::uint16_t X87ControlWord() {
    std::uint16_t word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

std::uint32_t Mxcsr() {
    std::uint32_t value = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(value));
    return value;
}

// x87: exception masks (bits 0-5), precision control 11 = 64-bit (bits 8-9),
// rounding control 00 = nearest (bits 10-11). Bits 6 and 7 are reserved and
// bit 12 (infinity control) has no effect, so none of those is compared:
// 0x037F and 0x133F both pass.
constexpr std::uint16_t kX87Checked = 0x0F3F;
constexpr std::uint16_t kX87Expected = 0x033F;
// MXCSR: exception masks (bits 7-12), rounding control 00 (bits 13-14),
// flush-to-zero (bit 15) and denormals-are-zero (bit 6) clear. The exception
// flags (bits 0-5) are sticky status, not configuration.
constexpr std::uint32_t kMxcsrChecked = 0xFFC0;
constexpr std::uint32_t kMxcsrExpected = 0x1F80;
#endif

} // namespace

bool FloatingPointEnvironmentIsExpected() {
#if defined(__x86_64__)
    return (X87ControlWord() & kX87Checked) == kX87Expected &&
           (Mxcsr() & kMxcsrChecked) == kMxcsrExpected;
#else
    return std::fegetround() == FE_TONEAREST;
#endif
}

std::string DescribeFloatingPointEnvironment() {
#if defined(__x86_64__)
    return "x87 control word " + Hex(X87ControlWord(), 4) + ", MXCSR " + Hex(Mxcsr(), 8) +
           " (expected x87 " + Hex(kX87Expected, 4) + " under mask " + Hex(kX87Checked, 4) +
           ", MXCSR " + Hex(kMxcsrExpected, 8) + " under mask " + Hex(kMxcsrChecked, 8) + ")";
#else
    const int mode = std::fegetround();
    return std::string("rounding mode ") +
           (mode == FE_TONEAREST ? "to nearest" : "not to nearest") + " (expected to nearest)";
#endif
}

} // namespace cm
