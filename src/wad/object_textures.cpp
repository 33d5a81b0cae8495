#include "wad/object_textures.h"

#include <cstdlib>
#include <string>

namespace vosk {

namespace {

std::uint8_t Extent(int a, int b) { return static_cast<std::uint8_t>(std::abs(a - b)); }

}  // namespace

std::uint16_t ClassifyObjectTexture(const ObjectTexture& t, LevelVersion v) {
    if (v != LevelVersion::Tr5) return 0;
    const auto& c1 = t.corners[0];
    const auto& c2 = t.corners[1];
    const auto& c3 = t.corners[2];
    // Later matches win: a texture that passes tests 1 and 4 is code 6.
    std::uint16_t code = 7;
    if (c1.xCoordinate == 0 && c1.xPixel == c3.xPixel && c3.xCoordinate == 0) code = 0;
    if (c1.xCoordinate == 255 && c1.xPixel == c3.xPixel && c3.xCoordinate == 255) code = 4;
    if (c1.xCoordinate == 255 && c1.xPixel == c2.xPixel && c2.xCoordinate == 255) code = 2;
    if (c1.xCoordinate == 0 && c1.xPixel == c2.xPixel && c2.xCoordinate == 0) code = 6;
    return code;
}

std::uint16_t ClassifyObjectTexture(std::span<const ObjectTexture> table, LevelVersion v, std::uint16_t index) {
    if (v != LevelVersion::Tr5) return 0;
    if (index >= table.size()) {
        throw LevelError(ErrorKind::IndexOutOfRange,
                         "texture index " + std::to_string(index) + " lies outside the " +
                             std::to_string(table.size()) + " object textures",
                         {"level", "object textures", ErrorPlace::kNoOffset});
    }
    return ClassifyObjectTexture(table[index], v);
}

TextureSample SampleOf(const ObjectTexture& t, LevelVersion v) {
    const auto& c1 = t.corners[0];
    const auto& c2 = t.corners[1];
    const auto& c3 = t.corners[2];
    TextureSample s;
    // Every code measures the height between corners 2 and 3.
    s.height = Extent(c3.yPixel, c2.yPixel);
    const std::uint16_t code = ClassifyObjectTexture(t, v);
    switch (code) {
        case 0:
        case 4:  // the same rectangle, mirrored top to bottom
            s.x = c1.xPixel;
            s.y = c2.yPixel;
            s.width = Extent(c2.xPixel, c1.xPixel);
            s.flipY = code == 4 ? 255 : 0;
            break;
        case 2:
            s.x = c3.xPixel;
            s.y = c3.yPixel;
            s.width = Extent(c2.xPixel, c3.xPixel);
            s.flipX = 255;
            break;
        case 6:
            s.x = c2.xPixel;
            s.y = c2.yPixel;
            s.width = Extent(c3.xPixel, c2.xPixel);
            break;
        default:  // 7
            s.x = c1.xCoordinate != 0 ? c2.xPixel : c1.xPixel;
            s.y = c2.yCoordinate != 0 ? c3.yPixel : c2.yPixel;
            s.width = Extent(c2.xPixel, c1.xPixel);
            s.flipX = c1.xCoordinate != 0 ? 255 : 0;
            s.flipY = c2.yCoordinate != 0 ? 255 : 0;
            break;
    }
    // A negative tile word carries a flag in bit 15; the page is the rest.
    s.page = static_cast<std::int16_t>(t.tile) >= 0 ? t.tile : static_cast<std::uint16_t>(t.tile & 0x7FFF);
    return s;
}

std::vector<TextureSample> RebuildObjectTextures(const LoadedLevel& level, Reporter& report) {
    report.WriteLog("Rebuilding object textures table");
    // Textures are taken by a 16-bit index: the last one must have one.
    if (!level.objectTextures.empty()) {
        CheckedI16(static_cast<std::int64_t>(level.objectTextures.size()) - 1, "object texture index",
                   {"level", "object textures", ErrorPlace::kNoOffset});
    }
    std::vector<TextureSample> samples;
    samples.reserve(level.objectTextures.size());
    for (const auto& t : level.objectTextures) samples.push_back(SampleOf(t, level.version));
    return samples;
}

}  // namespace vosk
