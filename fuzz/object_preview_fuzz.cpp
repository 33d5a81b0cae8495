// The object previews on any level the loader accepts: a first byte below 128 picks the
// level's name (and so its version with the first word) and the rest is the level; from 128
// on, the rest is a TR4 geometry stream, packed into a TR4 level so that changes reach its
// meshes instead of failing the zlib check. Every moveable and static mesh (the first few of
// each) must draw or raise a LevelError.

#include <algorithm>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "fuzz/fuzz_levels.h"
#include "render/objects/object_look.h"
#include "render/objects/object_preview.h"
#include "support/log.h"
#include "wad/level_loader.h"

namespace {

// Enough objects to reach every kind of mesh tree a level holds, few enough for many runs.
constexpr std::size_t kObjectsPerKind = 16;
// First bytes from here on mean a TR4 geometry stream.
constexpr std::uint8_t kGeometryPick = 128;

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
    static const vosk::fuzz::Tr4Parts around = vosk::fuzz::SmallTr4Parts(vosk::fuzz::kTr4Seed);
    const bool geometry = data[0] >= kGeometryPick;
    const std::vector<std::uint8_t> packed =
        geometry ? vosk::fuzz::PackTr4(around, {data + 1, size - 1}) : std::vector<std::uint8_t>{};
    const std::span<const std::uint8_t> file =
        geometry ? std::span<const std::uint8_t>(packed) : std::span<const std::uint8_t>(data + 1, size - 1);
    const std::string name = geometry ? "level.tr4" : vosk::fuzz::LevelName(data[0]);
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
