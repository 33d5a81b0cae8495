#pragma once
// TR1 and TR2 light their rooms with intensities, not colours: a vertex shade or a room
// ambient runs from 0 (brightest) to 8191 (darkest), and a TR1 light adds its intensity
// (0 to 8191, larger is brighter) to the ambient's brightness. A TR4 vertex colour is a 5-5-5
// word whose channels the engine scales by 8 into 8-bit colour. These turn TR4 colours into
// those scales through the colour's brightness, so a converted room is about as bright as its
// source: full brightness 255 gives 8191 - 32 x 255 = 31 and black gives 8191, on the same
// scale as the TR2 ambient (8191 - 32 x the colour's red byte).

#include <cstdint>

#include "formats/room_records.h"

namespace vosk {

inline constexpr std::int32_t kDarkestShade = 8191;

// Brightness of an 8-bit colour as its luma (ITU-R BT.601 weights), rounded: 0 to 255.
constexpr std::uint8_t Luma8(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return static_cast<std::uint8_t>((299 * red + 587 * green + 114 * blue + 500) / 1000);
}

// The shade of an 8-bit brightness: 8191 - 32 x brightness (31 to 8191).
constexpr std::int16_t ShadeOfBrightness(std::uint8_t brightness) {
    return static_cast<std::int16_t>(kDarkestShade - 32 * std::int32_t{brightness});
}

// The TR1/TR2 shade of a TR4 vertex colour word (bit 15 ignored): its channels times 8, then
// the brightness's shade. White 0x7FFF gives 255, black 8191.
std::int16_t VertexShadeOfColour(std::uint16_t colour);

// The TR1/TR2 shade of a room static's TR4 colour word (red in bits 0 to 4, bit 15 ignored). The games add the
// static's shade less 4096 to its mesh's own vertex shades (TRX src/tr1/game/output.c
// Output_CalculateStaticLight; TR2Main specific/output.cpp S_CalculateStaticLight), so 4096
// draws the mesh as it is, as a channel of 16 does in TR4 (TOMB4 PrelightVerts): 8192 - 32 x
// the colour's brightness, so the neutral grey 0x4210 gives 4096 and white 0x7FFF 256 (31/16
// times as bright, as in TR4); black's 8192 is held at the darkest shade, 8191.
std::int16_t StaticShadeOfColour(std::uint16_t colour);

// The TR1 room ambient of the TR4 room colour (low word: blue, green; high word: red, alpha).
std::int16_t Tr1AmbientOfRoomColour(std::int16_t low, std::int16_t high);

// The TR1 intensity of a TR4 light: its intensity's size (at most 8191) scaled by the
// brightness of its colour. Shadow lights and fog bulbs light nothing and give 0.
std::uint16_t Tr1LightIntensity(const Tr4Light& light);

}  // namespace vosk
