/*
 * Turns a walked level's sections into renderer input: the texture pages its version draws with,
 * and one FaceTexture per object texture record. Sections are found through the map, and an absent
 * one gives no pages or no textures. Only whole pages and whole records are decoded, so a trailing
 * part of a section is dropped.
 */
#include "render/level_textures.h"

#include <string>

#include "formats/record_sizes.h"
#include "render/pages.h"
#include "support/byte_reader.h"
#include "support/zlib_chunk.h"

namespace vosk::render {

namespace {

std::span<const std::uint8_t> RecordsOf(const LevelMap& map, std::span<const std::uint8_t> file,
                                        std::string_view name) {
    // An absent section reads as an empty span, which callers treat as zero records.
    const SectionInfo* s = map.findAny(name);
    return s ? map.records(*s, file) : std::span<const std::uint8_t>();
}

constexpr std::uint16_t kAdditive = 2;  // the object texture's blending mode

}  // namespace

std::vector<Page> ReadLevelPages(const LevelMap& map, std::span<const std::uint8_t> file) {
    switch (map.version) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub: {
            auto pages = RecordsOf(map, file, section::kPages8);
            auto palette = RecordsOf(map, file, section::kPalette);
            // A palette of any other size decodes nothing, so the level gets no pages.
            if (palette.size() != sizes::kPalette) return {};
            // Only whole pages are decoded: a section holding two and a half pages gives two.
            return DecodePages8(pages.first(pages.size() - pages.size() % sizes::kPage8), palette);
        }
        case LevelVersion::Tr2:
        case LevelVersion::Tr3: {
            auto pages = RecordsOf(map, file, section::kPages16);
            return DecodePages16(pages.first(pages.size() - pages.size() % sizes::kPage16));
        }
        case LevelVersion::Tr4:
        case LevelVersion::Tr5: {
            const SectionInfo* s = map.find(section::kChunk32);
            if (!s) return {};
            const std::string name(section::kChunk32);
            ByteReader in(map.bytes(*s, file), "level", s->offset);
            std::vector<std::uint8_t> raw = UncompressChunk(ReadChunk(in, name.c_str()), "level", name.c_str());
            return DecodePages32(std::span<const std::uint8_t>(raw).first(raw.size() - raw.size() % sizes::kPage32));
        }
    }
    return {};
}

float CornerCoordinate(std::uint8_t fraction, std::uint8_t pixel) {
    // Fraction 200 with pixel 63 gives 64.0, while fraction 127 with pixel 63 gives 63.0.
    return static_cast<float>(pixel) + (fraction >= 128 ? 1.0f : 0.0f);
}

std::vector<FaceTexture> ReadLevelObjectTextures(const LevelMap& map, std::span<const std::uint8_t> file) {
    const std::uint32_t size = sizes::ObjectTexture(map.version);
    // TR4 and TR5 keep a flags word between the page word and the corners.
    const std::uint32_t cornersAt = sizes::IsTr4Family(map.version) ? 6 : 4;
    auto records = RecordsOf(map, file, section::kObjectTextures);
    std::vector<FaceTexture> textures;
    textures.reserve(records.size() / size);
    // The bound drops a trailing partial record, and the reserve above also counts only whole
    // ones.
    for (std::size_t at = 0; at + size <= records.size(); at += size) {
        const std::uint8_t* p = records.data() + at;
        FaceTexture t;
        // Bit 15 of the page word is masked off, so 0x8003 gives page 3.
        t.page = static_cast<std::uint16_t>(LoadU16(p + 2) & 0x7FFF);
        // TR1 has covering and see-through textures only; from TR2 on mode 2 adds its light.
        t.additive = !sizes::IsTr1Family(map.version) && LoadU16(p) == kAdditive;
        for (int k = 0; k < 4; ++k) {
            // Each corner is four bytes: fraction then pixel for U, then the same for V.
            const std::uint8_t* corner = p + cornersAt + 4 * k;
            t.uv[k] = {CornerCoordinate(corner[0], corner[1]), CornerCoordinate(corner[2], corner[3])};
        }
        textures.push_back(t);
    }
    return textures;
}

}  // namespace vosk::render
