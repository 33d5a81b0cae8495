#pragma once
// Object textures as texture samples: how a level's quadrilateral lies on its page, and the
// axis-aligned rectangle with mirror flags that the object set stores instead.

#include <cstdint>
#include <span>
#include <vector>

#include "formats/level_version.h"
#include "support/log.h"
#include "wad/level_tables.h"
#include "wad/wad_records.h"

namespace vosk {

// How a TR5 object texture lies: 0, 2, 4, 6 or 7, from the X markers and X pixels of its
// first three corners. Levels of other versions always answer 0 without looking.
std::uint16_t ClassifyObjectTexture(const ObjectTexture& t, LevelVersion v);

// The same for the texture with this index; an index outside the table is an error
// (IndexOutOfRange) wherever the table is looked at.
std::uint16_t ClassifyObjectTexture(std::span<const ObjectTexture> table, LevelVersion v, std::uint16_t index);

// The texture sample of one object texture.
TextureSample SampleOf(const ObjectTexture& t, LevelVersion v);

// One sample per object texture of the level, in table order.
std::vector<TextureSample> RebuildObjectTextures(const LoadedLevel& level, Reporter& report);

}  // namespace vosk
