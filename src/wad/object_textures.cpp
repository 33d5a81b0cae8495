#include "wad/object_textures.h"

#include <algorithm>

#include "formats/record_sizes.h"

namespace vosk {

bool IsTriangleTexture(const ObjectTexture& t, LevelVersion v) {
    if (sizes::IsTr4Family(v) && (t.tile & 0x8000) != 0) return true;
    const TextureCorner& c4 = t.corners[3];
    return c4.xCoordinate == 0 && c4.xPixel == 0 && c4.yCoordinate == 0 && c4.yPixel == 0;
}

TextureSample SampleOf(const ObjectTexture& t, LevelVersion v) {
    // The corner pixels alone decide: the marker bytes differ between games (TR5 levels store
    // 127 in all of them) and mirroring is the faces' business.
    const int corners = IsTriangleTexture(t, v) ? 3 : 4;
    std::uint8_t x0 = 255, y0 = 255, x1 = 0, y1 = 0;
    for (int i = 0; i < corners; ++i) {
        x0 = std::min(x0, t.corners[i].xPixel);
        x1 = std::max(x1, t.corners[i].xPixel);
        y0 = std::min(y0, t.corners[i].yPixel);
        y1 = std::max(y1, t.corners[i].yPixel);
    }
    TextureSample s;
    s.x = x0;
    s.y = y0;
    s.width = static_cast<std::uint8_t>(x1 - x0);
    s.height = static_cast<std::uint8_t>(y1 - y0);
    // A negative tile word carries a flag in bit 15; the page is the rest.
    s.page = static_cast<std::uint16_t>(t.tile & 0x7FFF);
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
