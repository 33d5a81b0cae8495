#pragma once
// Small generated levels for the fuzz targets and their seed corpora.

#include <cstdint>
#include <vector>

#include "formats/level_version.h"

namespace vosk::fuzz {

// A small level of `version` from levelgen: `pages` texture pages of one colour, a few rooms,
// objects and samples.
std::vector<std::uint8_t> SmallLevel(LevelVersion version, std::uint32_t seed, int pages = 1);

// The targets the compiler writes, in the order the first input byte picks them, and the base
// level name for each.
inline constexpr LevelVersion kTargets[] = {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2,
                                            LevelVersion::Tr3, LevelVersion::Tr5};
inline constexpr const char* kBaseNames[] = {"base.phd", "base.tub", "base.tr2", "base3.tr2", "base.trc"};
inline constexpr int kTargetCount = 5;

}  // namespace vosk::fuzz
