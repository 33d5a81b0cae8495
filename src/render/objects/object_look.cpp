#include "render/objects/object_look.h"

#include "formats/level_map.h"
#include "formats/record_sizes.h"
#include "render/level_textures.h"
#include "render/pages.h"

namespace vosk::render {

ObjectLook LoadObjectLook(std::span<const std::uint8_t> file, const std::string& path, const LoadedLevel& level) {
    ObjectLook look;
    if (sizes::IsTr4Family(level.version)) {
        look.pages = DecodePages32(level.pages32);
        return look;
    }
    // The loader keeps no 8-bit pages or palettes: TR1-TR3 levels are walked for them.
    WalkOptions options;
    options.checkTextureChunks = false;
    const LevelMap map = WalkLevel(file, path, "level", options);
    if (const SectionInfo* s = map.find(section::kPalette)) look.palette = DecodePalette(map.records(*s, file));
    look.pages = ReadLevelPages(map, file);
    return look;
}

}  // namespace vosk::render
