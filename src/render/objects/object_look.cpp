#include "render/objects/object_look.h"

#include "formats/level_map.h"
#include "formats/record_sizes.h"
#include "render/level_textures.h"
#include "render/pages.h"

namespace vosk::render {

namespace {

// 6-bit VGA levels (0-63) to 8 bits, the top bits repeated below as the page decoder does,
// so a coloured face and a texel of the same palette entry look alike.
std::array<std::array<std::uint8_t, 3>, 256> PaletteOf(std::span<const std::uint8_t> vga) {
    std::array<std::array<std::uint8_t, 3>, 256> out{};
    for (std::size_t i = 0; i < out.size() && 3 * i + 2 < vga.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            const unsigned level = vga[3 * i + c] & 0x3Fu;
            out[i][c] = static_cast<std::uint8_t>((level << 2) | (level >> 4));
        }
    }
    return out;
}

}  // namespace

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
    if (const SectionInfo* s = map.find(section::kPalette)) look.palette = PaletteOf(map.records(*s, file));
    look.pages = ReadLevelPages(map, file);
    return look;
}

}  // namespace vosk::render
