#pragma once
// Small generated levels for the fuzz targets and their seed corpora.

#include <cstdint>
#include <span>
#include <vector>

#include "formats/level_version.h"

namespace vosk::fuzz {

// A small level of `version` from levelgen: `pages` texture pages of one colour, a few rooms,
// objects and samples.
std::vector<std::uint8_t> SmallLevel(LevelVersion version, std::uint32_t seed, int pages = 1);

// As a level built with TRNG: a sound map longer than the game's (TR4 and TR5) and, for TR4,
// the block TRNG ends the file with.
std::vector<std::uint8_t> SmallTrngLevel(LevelVersion version, std::uint32_t seed);

// The same for TR4, split: the inflated geometry stream, and the level around it.
struct Tr4Parts {
    std::vector<std::uint8_t> geometry;  // room block to sample indices, before packing
    std::vector<std::uint8_t> before;    // version word, page counts, the three texture chunks
    std::vector<std::uint8_t> after;     // the samples
};
// With `trng`, the level is built as SmallTrngLevel builds it.
Tr4Parts SmallTr4Parts(std::uint32_t seed, bool trng = false);
inline constexpr std::uint32_t kTr4Seed = 5;  // of the TR4 level the geometry targets wrap

// A TR4 level around a geometry stream: the stream is packed into the geometry chunk, so that
// a fuzzer's changes to it reach the rooms and sections instead of failing the zlib check.
std::vector<std::uint8_t> PackTr4(const Tr4Parts& around, std::span<const std::uint8_t> geometry);

// The targets the compiler writes, in the order the first input byte picks them, and the base
// level name for each.
inline constexpr LevelVersion kTargets[] = {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2,
                                            LevelVersion::Tr3, LevelVersion::Tr5};
inline constexpr const char* kBaseNames[] = {"base.phd", "base.tub", "base.tr2", "base3.tr2", "base.trc"};
inline constexpr int kTargetCount = 5;

}  // namespace vosk::fuzz
