#pragma once
// Object textures as texture samples: the axis-aligned pixel rectangle on its page that a
// level's quadrilateral (or triangle) covers. Mirroring is not stored in the sample: it
// travels in each face's texture word (face_textures.h).

#include <cstdint>
#include <vector>

#include "formats/level_version.h"
#include "support/log.h"
#include "wad/level_tables.h"
#include "wad/wad_records.h"

namespace vosk {

// A three-cornered object texture: TR4/TR5 flag it in bit 15 of the tile word, TR1-TR3 leave
// its fourth corner all zero.
bool IsTriangleTexture(const ObjectTexture& t, LevelVersion v);

// The texture sample of one object texture: x and y its top-left texel, width and height the
// pixel extent - 1 (corner texel to corner texel), so it stays inside its 256 x 256 page; the
// mirror bytes 0.
TextureSample SampleOf(const ObjectTexture& t, LevelVersion v);

// One sample per object texture of the level, in table order.
std::vector<TextureSample> RebuildObjectTextures(const LoadedLevel& level, Reporter& report);

}  // namespace vosk
