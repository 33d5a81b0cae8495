#include "compiler/source_object_textures.h"

#include <algorithm>
#include <string>

#include "compiler/conversion.h"
#include "formats/record_sizes.h"

namespace vosk {

namespace {

constexpr std::size_t kCornersAt = 6;  // after the attribute, tile and flags words

}  // namespace

std::span<const std::uint8_t> ReadSourceObjectTextureRecords(ByteReader& src) {
    src.setSection("animated texture UV");
    src.u8();
    ExpectMarker(src, "TEX", "texture marker");
    src.setSection("object textures");
    std::uint32_t count = src.u32();
    return src.bytes(SectionBytes(src, count, sizes::ObjectTexture(LevelVersion::Tr4), "object textures"));
}

std::vector<SourceObjectTexture> ReadSourceObjectTextures(ByteReader& src) {
    const std::span<const std::uint8_t> records = ReadSourceObjectTextureRecords(src);
    const std::size_t size = sizes::ObjectTexture(LevelVersion::Tr4);
    std::vector<SourceObjectTexture> textures(records.size() / size);
    for (std::size_t i = 0; i < textures.size(); ++i) {
        const std::uint8_t* r = records.data() + i * size;
        SourceObjectTexture& t = textures[i];
        t.attribute = LoadU16(r);
        t.tile = LoadU16(r + 2);
        // The flags word and, after the corners, the U and V origin, width and height are dropped.
        std::copy_n(r + kCornersAt, t.corners.size(), t.corners.begin());
    }
    return textures;
}

void CheckSourceTextureNumber(std::int32_t id, std::size_t count) {
    if (id >= 0 && static_cast<std::size_t>(id) < count) return;
    throw LevelError(ErrorKind::IndexOutOfRange,
                     "texture number " + std::to_string(id) + " is used by the rooms, but the source has " +
                         std::to_string(count) + " object textures",
                     {kGeometryRole, "object textures"});
}

}  // namespace vosk
