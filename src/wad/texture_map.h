#pragma once
// The object set's texture map: every page of the level stacked into one image 256 pixels
// wide, 3 bytes per pixel (red, green, blue, 0-255).

#include <cstdint>
#include <vector>

#include "support/log.h"
#include "wad/level_tables.h"

namespace vosk {

inline constexpr std::uint32_t kMapBytesPerPage = 65536 * 3;

// TR2/TR3: the 16-bit pages, each 5-bit component times 8. TR4/TR5: the 32-bit pages without
// their fourth byte. TR1 and Unfinished Business have no 16-bit pages: a map of zeros, one
// page per 8-bit page. The map's byte count must fit the set's 32-bit size field.
std::vector<std::uint8_t> RebuildTextureMap(const LoadedLevel& level, Reporter& report);

}  // namespace vosk
