#pragma once
// A growable little-endian byte buffer with in-place patching, used to assemble level files
// and object sets in memory before they are written in one go.

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace vosk {

class ByteWriter {
public:
    ByteWriter() = default;

    std::size_t pos() const noexcept { return buf_.size(); }
    const std::vector<std::uint8_t>& data() const noexcept { return buf_; }
    std::vector<std::uint8_t>& data() noexcept { return buf_; }
    std::vector<std::uint8_t> take() { return std::move(buf_); }
    void reserve(std::size_t n) { buf_.reserve(n); }

    void u8(std::uint8_t v) { buf_.push_back(v); }
    void i8(std::int8_t v) { u8(static_cast<std::uint8_t>(v)); }
    void u16(std::uint16_t v);
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v);
    void bytes(std::span<const std::uint8_t> b) { buf_.insert(buf_.end(), b.begin(), b.end()); }
    void text(std::string_view s) { buf_.insert(buf_.end(), s.begin(), s.end()); }
    void fill(std::size_t n, std::uint8_t v) { buf_.insert(buf_.end(), n, v); }
    // Grows the buffer by n bytes and returns where they start, for bulk writers.
    std::uint8_t* extend(std::size_t n);

    // Overwrite bytes written earlier; the position must lie inside what was written.
    void patchU16(std::size_t at, std::uint16_t v);
    void patchU32(std::size_t at, std::uint32_t v);
    void patchBytes(std::size_t at, std::span<const std::uint8_t> b);

private:
    std::vector<std::uint8_t> buf_;
};

inline void StoreU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void StoreU32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

}  // namespace vosk
