// The section walker on any bytes: the first byte picks the level's name (and so its version
// with the first word), the rest is the level. It must end in a map or a LevelError.

#include "formats/level_map.h"
#include "fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::span<const std::uint8_t> level(data + 1, size - 1);
    try {
        vosk::WalkLevel(level, vosk::fuzz::LevelName(data[0]), "level", {.walkMeshes = true});
    } catch (const vosk::LevelError&) {
    }
    return 0;
}
