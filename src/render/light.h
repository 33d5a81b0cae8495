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

// Static meshes in rooms. `meshLight` is the light of the mesh's own vertex as its shade gives
// it (ShadeFactor: 0x1FFF - shade over 4096), 1 for a mesh lit by normals.
//
// TR1, Unfinished Business, TR2: the room static's intensity minus 0x1000 is added to the
// vertex shade and the sum clamped to 0-0x1FFF (TR2Main specific/output.cpp,
// S_CalculateStaticLight; 3dsystem/3d_gen.cpp, calc_vertice_light), so intensity 0x1000
// leaves the mesh's own light and lower intensities brighten it.
Light LightOfStaticIntensity(std::int16_t intensity, float meshLight);

// TR3: the room static's 5-5-5 colour, red in bits 0-4 here, each channel c << 3 scaled by
// the vertex's (0x1FFF - shade) >> 5 over 256 (tomb3 specific/litesrc.cpp,
// S_CalculateStaticLight and calc_vertice_light): 31 and the brightest shade give the texel
// as stored.
Light LightOfTr3StaticColour(std::uint16_t colour, float meshLight);

// TR4, TR5: the same colour word, each channel c << 3 scaled by the mesh's prelight byte over
// 256 and then doubled as the room light is (TOMB4 specific/output.cpp PrelightVerts, TOMB5
// aTransformLightPrelightClipMesh, both from StaticMeshShade), so 16 with the brightest shade
// is full strength. The prelight byte is taken to be the vertex shade on TR3's scale.
Light LightOfTr4StaticColour(std::uint16_t colour, float meshLight);

}  // namespace vosk::render
