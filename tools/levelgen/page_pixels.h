#pragma once
// Internal: how one 5-5-5 page pixel looks in the other page formats.

#include <cstddef>
#include <cstdint>

namespace vosk::gen::detail {

inline constexpr std::size_t kPagePixels = 256 * 256;

// 32-bit pixel as the little-endian word of the bytes B, G, R, A: each 5-bit channel times 8,
// so that splitting the 16-bit word and scaling by 8 gives the same bytes.
constexpr std::uint32_t Pixel32Of(std::uint16_t w) {
    const std::uint32_t r = ((w >> 10) & 31u) << 3, g = ((w >> 5) & 31u) << 3, b = (w & 31u) << 3;
    return b | (g << 8) | (r << 16) | (0xFFu << 24);
}

// 8-bit palette index: 3 bits red, 3 bits green, 2 bits blue (the generated palettes match).
constexpr std::uint8_t PaletteIndexOf(std::uint16_t w) {
    const unsigned r = (w >> 10) & 31u, g = (w >> 5) & 31u, b = w & 31u;
    return static_cast<std::uint8_t>(((r >> 2) << 5) | ((g >> 2) << 2) | (b >> 3));
}

}  // namespace vosk::gen::detail
