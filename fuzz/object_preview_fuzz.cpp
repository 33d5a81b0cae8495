// The object previews on any level the loader accepts: the first byte picks the level's name
// (and so its version with the first word), the rest is the level. Every moveable and static
// mesh (the first few of each) must draw or raise a LevelError.

#include <algorithm>

#include "fuzz/fuzz_common.h"
#include "render/objects/object_look.h"
#include "render/objects/object_preview.h"
#include "support/log.h"
#include "wad/level_loader.h"

namespace {

// Enough objects to reach every kind of mesh tree a level holds, few enough for many runs.
constexpr std::size_t kObjectsPerKind = 16;

void Draw(const vosk::LoadedLevel& level, const vosk::render::ObjectLook& look, vosk::render::ObjectKind kind,
          std::size_t index) {
    try {
        (void)vosk::render::RenderObject(level, look, kind, index, vosk::render::kPreviewCamera, 32, 24);
    } catch (const vosk::LevelError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    const std::string name = vosk::fuzz::LevelName(data[0]);
    vosk::Log quiet;
    const std::optional<vosk::LoadedLevel> level = vosk::LoadLevel(file, name, {}, quiet);
    if (!level) return 0;
    vosk::render::ObjectLook look;
    try {
        look = vosk::render::LoadObjectLook(file, name, *level);
    } catch (const vosk::LevelError&) {
        return 0;
    }
    for (std::size_t i = 0; i < std::min(level->moveables.size(), kObjectsPerKind); ++i) {
        Draw(*level, look, vosk::render::ObjectKind::Moveable, i);
    }
    for (std::size_t i = 0; i < std::min(level->staticMeshes.size(), kObjectsPerKind); ++i) {
        Draw(*level, look, vosk::render::ObjectKind::StaticMesh, i);
    }
    return 0;
}
