// The room scene with its static meshes and its picture on any level the walker accepts: the first byte picks the
// level's name (and so its version with the first word), the rest is the level. Building the
// scene must end in a scene or a LevelError, and any scene must draw.

#include "formats/level_map.h"
#include "fuzz/fuzz_common.h"
#include "render/objects/level_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::span<const std::uint8_t> level(data + 1, size - 1);
    try {
        const std::string name = vosk::fuzz::LevelName(data[0]);
        const vosk::LevelMap map = vosk::WalkLevel(level, name, "level");
        (void)vosk::render::RenderLevelPicture(map, level, name, std::nullopt, 64, 48);
    } catch (const vosk::LevelError&) {
    }
    return 0;
}
