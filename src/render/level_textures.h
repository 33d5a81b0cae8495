#pragma once
// A walked level's texture pages and object textures in the renderer's terms, for the room
// scene and the object scene alike.

#include <cstdint>
#include <span>
#include <vector>

#include "formats/level_map.h"
#include "render/scene.h"

namespace vosk::render {

// The pages the version's games draw with: TR1 and Unfinished Business the 8-bit pages
// through the palette, TR2 and TR3 the 16-bit pages, TR4 and TR5 the inflated 32-bit chunk.
// Throws LevelError when the 32-bit chunk does not inflate.
std::vector<Page> ReadLevelPages(const LevelMap& map, std::span<const std::uint8_t> file);

// A corner word of an object texture (low byte the fraction, high byte the pixel) as a
// coordinate on the renderer's scale: a corner on the far side of its texel (fraction at
// least 128) sits at pixel + 1, so a 64-texel texture spans 64 units.
float CornerCoordinate(std::uint8_t fraction, std::uint8_t pixel);

// Every object texture of the level, corners in record order; a triangle's fourth corner is
// whatever the record holds. The page number drops TR4's triangle flag (bit 15); blending
// mode 2 (TR2 on) makes the texture additive.
std::vector<FaceTexture> ReadLevelObjectTextures(const LevelMap& map, std::span<const std::uint8_t> file);

}  // namespace vosk::render
