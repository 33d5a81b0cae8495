// The section walker on any bytes: a first byte below 128 picks the level's name (and so its
// version with the first word) and the rest is the level; from 128 on, the rest is a TR4
// geometry stream, packed into a TR4 level built as with TRNG (its samples followed by a TRNG
// block), so that changes reach the sections in the stream (the sound map among them) instead
// of failing the zlib check. It must end in a map or a LevelError.

#include <vector>

#include "formats/level_map.h"
#include "fuzz/fuzz_common.h"
#include "fuzz/fuzz_levels.h"

namespace {

// First bytes from here on mean a TR4 geometry stream.
constexpr std::uint8_t kGeometryPick = 128;
constexpr std::uint8_t kTr4Name = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const vosk::fuzz::Tr4Parts around = vosk::fuzz::SmallTr4Parts(vosk::fuzz::kTr4Seed, true);
    const bool geometry = data[0] >= kGeometryPick;
    const std::vector<std::uint8_t> packed =
        geometry ? vosk::fuzz::PackTr4(around, {data + 1, size - 1}) : std::vector<std::uint8_t>{};
    const std::span<const std::uint8_t> level =
        geometry ? std::span<const std::uint8_t>(packed) : std::span<const std::uint8_t>(data + 1, size - 1);
    try {
        vosk::WalkLevel(level, vosk::fuzz::LevelName(geometry ? kTr4Name : data[0]), "level", {.walkMeshes = true});
    } catch (const vosk::LevelError&) {
    }
    return 0;
}
