#pragma once
// Shared by the fuzz targets: reading an input as a stream of small fields,
// and stopping loudly at the first broken property. A failed check aborts, so
// libFuzzer keeps the input as a crash and the corpus replay exits non-zero.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace cm::fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* condition,
                              const std::string& detail) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n%s\n", file, line, condition, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// The detail is built only when the check fails: the fuzzer runs millions of
// inputs and formatting them all would cost more than the code under test.
#define CM_CHECK(condition, detail)                                                                \
    do {                                                                                           \
        if (!(condition)) ::cm::fuzz::Fail(__FILE__, __LINE__, #condition, (detail));              \
    } while (0)

// Reads fields off the front of the input; past the end every byte reads as 0,
// so any prefix of an interesting input is still a well-formed one.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t u16() {
        const std::uint16_t lo = byte();
        return static_cast<std::uint16_t>(lo | (byte() << 8));
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return v;
    }
    // Everything not read yet.
    std::string_view rest() {
        const std::size_t from = pos_ < size_ ? pos_ : size_;
        pos_ = size_;
        return {reinterpret_cast<const char*>(data_) + from, size_ - from};
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Bytes as C-style escapes, cut short for very long texts, for failure reports.
inline std::string Escaped(std::string_view text) {
    std::string out;
    const std::size_t shown = text.size() > 300 ? 300 : text.size();
    for (std::size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    if (shown < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

} // namespace cm::fuzz
