#include "support/byte_writer.h"

#include <stdexcept>

namespace vosk {

void ByteWriter::u16(std::uint16_t v) { StoreU16(extend(2), v); }

void ByteWriter::u32(std::uint32_t v) { StoreU32(extend(4), v); }

void ByteWriter::f32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
}

std::uint8_t* ByteWriter::extend(std::size_t n) {
    std::size_t at = buf_.size();
    buf_.resize(at + n);
    return buf_.data() + at;
}

void ByteWriter::patchU16(std::size_t at, std::uint16_t v) {
    if (at + 2 > buf_.size()) throw std::out_of_range("patch past the written bytes");
    StoreU16(buf_.data() + at, v);
}

void ByteWriter::patchU32(std::size_t at, std::uint32_t v) {
    if (at + 4 > buf_.size()) throw std::out_of_range("patch past the written bytes");
    StoreU32(buf_.data() + at, v);
}

void ByteWriter::patchBytes(std::size_t at, std::span<const std::uint8_t> b) {
    if (at + b.size() > buf_.size()) throw std::out_of_range("patch past the written bytes");
    std::memcpy(buf_.data() + at, b.data(), b.size());
}

}  // namespace vosk
