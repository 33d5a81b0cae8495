#pragma once
// Vertex light of every version as the renderer's factor on the texel (1 = the texel as
// stored), the way each version's games apply it.

#include <cstdint>

#include "render/scene.h"

namespace vosk::render {

// TR1, Unfinished Business, TR2: a shade from 0 (brightest) to 8191 (darkest). The games
// scale a colour by (0x1FFF - shade) >> 12 and clamp the channel at 255 (TR2Main,
// 3dsystem/3dinsert.cpp, shadeColor; TRX's M_ShadeLightColor does the same), so shade 4096
// shows the texel as stored, lower shades brighten it up to twice, 8191 is black. Shades
// past 8191 are as dark as 8191; negative shades as bright as 0.
Light LightOfShade(std::int32_t shade);

// TR3: the vertex's 5-5-5 colour word (red in bits 10-14); the game draws a channel c as
// c << 3 without doubling, so 31 is full strength (the room vertex pass in the public TR3
// decompilation, as S_CalculateStaticLight does for static meshes).
Light LightOfTr3Colour(std::uint16_t colour);

// TR4: the same 5-5-5 word, but the game draws (c << 3) doubled (CalcColorSplit after the
// room vertex pass in the public TR4 decompilation), so 16 is full strength and 31 nearly
// twice it.
Light LightOfTr4Colour(std::uint16_t colour);

// TR5: a 32-bit ARGB vertex colour, doubled as in TR4: a channel of 128 is full strength.
Light LightOfTr5Colour(std::uint32_t argb);

}  // namespace vosk::render
