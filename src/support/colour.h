#pragma once
#include <cstdint>

namespace vosk {

// Splits a 5-5-5 colour word into four bytes (least significant first): 0, red, green, blue,
// each 0-31 and unscaled. Bit 15 is ignored.
constexpr std::uint32_t Color16To32(std::uint16_t w) {
    std::uint32_t red = (w >> 10) & 31u, green = (w >> 5) & 31u, blue = w & 31u;
    return (blue << 24) | (green << 16) | (red << 8);
}

}  // namespace vosk
