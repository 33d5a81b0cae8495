#include "render/objects/object_look.h"

#include "formats/level_map.h"
#include "formats/record_sizes.h"
#include "render/level_textures.h"
#include "render/pages.h"

namespace vosk::render {

ObjectLook LoadObjectLook(std::span<const std::uint8_t> file, const std::string& path, const LoadedLevel& level) {
    ObjectLook look;
    if (sizes::IsTr4Family(level.version)) {
        // The walk only warns of a chunk that ends in part of a page; that part is left out.
        const std::span<const std::uint8_t> pages(level.pages32);
        look.pages = DecodePages32(pages.first(pages.size() - pages.size() % sizes::kPage32));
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
