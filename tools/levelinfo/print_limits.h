#pragma once
// levelinfo --limits: a level's counts against the fixed limits of its own version's game.

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

#include "formats/level_map.h"

namespace vosk::levelinfo {

// Returns the number of counts past a limit.
std::size_t PrintLimits(std::ostream& out, std::string_view path, const LevelMap& map,
                        std::span<const std::uint8_t> file);

}  // namespace vosk::levelinfo
