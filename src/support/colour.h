#pragma once
#include <cstdint>

namespace vosk {

// Splits a 5-5-5 colour word into four bytes (least significant first): 0, red, green, blue,
// each 0-31 and unscaled. Bit 15 is ignored.
constexpr std::uint32_t Color16To32(std::uint16_t w) {
    std::uint32_t red = (w >> 10) & 31u, green = (w >> 5) & 31u, blue = w & 31u;
    return (blue << 24) | (green << 16) | (red << 8);
}

// A TR4 light colour word on the TR3 game's scale. TR4 draws each 5-bit channel c as
// (c << 3) doubled, so 16 is full strength; TR3 draws it as c << 3, so 31 is full strength
// (room and static-mesh light in the public decompilations of both games: TR4's
// CalcColorSplit after PrelightVerts and the room vertex pass, TR3's S_CalculateStaticLight
// and its room vertex pass). Each channel becomes min(2c, 31); bit 15 is kept.
constexpr std::uint16_t Tr4ColourOnTr3Scale(std::uint16_t w) {
    std::uint16_t out = w & 0x8000u;
    for (int shift = 0; shift < 15; shift += 5) {
        unsigned c = (w >> shift) & 31u;
        out = static_cast<std::uint16_t>(out | ((c >= 16 ? 31u : 2 * c) << shift));
    }
    return out;
}

}  // namespace vosk
