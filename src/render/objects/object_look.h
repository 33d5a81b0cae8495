#pragma once
// The pages and palette an object preview draws with, taken from the level file: TR1 and
// Unfinished Business keep 8-bit pages and their palette, TR2 and TR3 16-bit pages (and the
// 8-bit palette their coloured faces use), TR4 and TR5 the 32-bit pages the loader inflated.

#include <cstdint>
#include <span>
#include <string>

#include "render/objects/object_scene.h"
#include "wad/level_tables.h"

namespace vosk::render {

// `file` holds the bytes `level` was loaded from, `path` names it (its extension tells TR1
// from Unfinished Business). A damaged file raises LevelError.
ObjectLook LoadObjectLook(std::span<const std::uint8_t> file, const std::string& path, const LoadedLevel& level);

}  // namespace vosk::render
