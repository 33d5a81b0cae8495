#pragma once
// The source texels a TR1 to TR3 level takes: only the rectangles its object textures cover,
// each with a border, packed onto as few 256 x 256 pages as a skyline packer finds. Decided
// from the object texture records alone, so the compatibility check counts the same pages the
// conversion writes.
//
// The older games read an object texture's corners as 16-bit coordinates, the texel in the
// high byte and a flag in the low byte: 0x80 or more takes the far edge of the texel (tomb3
// specific/file.cpp LoadAnimatedTextures: `if (uv[j] & 0x80) uv[j] |= 0xFF; else uv[j] &=
// 0xFF00`). A texture therefore draws from the texels between its corners' pixel bytes, both
// included. Their hardware renderers filter bilinearly, which reads the texel next to an edge
// as well, so one texel more on each side is carried as the source page has it (where the page
// has one): the face's edge then blends with the same colours as in the source.

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "formats/level_records.h"
#include "formats/level_version.h"
#include "formats/object_records.h"

namespace vosk {

inline constexpr int kPageSide = 256;

// Texels of one page, both ends included.
struct TexelRect {
    std::uint32_t page = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
    bool contains(const TexelRect& r) const {
        return page == r.page && x0 <= r.x0 && y0 <= r.y0 && r.x1 <= x1 && r.y1 <= y1;
    }
    friend bool operator==(const TexelRect&, const TexelRect&) = default;
};

// The texels a texture draws from (page bits of its tile word, corners' pixel bytes). A
// triangle's unused fourth corner (all zero) does not count.
TexelRect TextureTexels(const ObjectTexture& t, bool triangle);

// Where a texture's texels go: page `page` of the packed ones, moved by `dx`, `dy`.
struct PackedMove {
    std::uint32_t page = 0;
    int dx = 0, dy = 0;
};

struct TexturePacking {
    std::uint32_t sourcePages = 0;  // the source's pages, every kind
    std::uint32_t pages = 0;        // the packed pages
    // The rectangles carried (border included), each once, and where each lands (its x0, y0).
    std::vector<TexelRect> rects;
    std::vector<TexelRect> placed;
    std::map<std::uint32_t, PackedMove> moves;  // by source object texture number
    std::uint64_t usedTexels = 0;  // source texels the textures draw from, each counted once

    // The move of a texture; the index error when the texture was not packed.
    PackedMove moveOf(std::uint32_t texture) const;
    // "Texture pages: 9 from the base, 6 packed from the source's 15 (74 % of their texels unused)"
    std::string line(std::uint64_t basePages) const;
};

// TR1, Unfinished Business, TR2 and TR3 take their source texels packed; TR5 its pages whole.
bool PacksSourcePages(LevelVersion target);

// Packs the textures numbered in `used` out of the source's `textures`; numbers past the table
// are left out. Deterministic: the same records give the same packing.
TexturePacking PackTextures(std::span<const ObjectTexture> textures, const std::set<std::uint16_t>& used,
                            std::uint32_t sourcePages);

// The packing of the source textures a TR1 to TR3 level holds: its rooms' faces', its animated
// textures' and those of the meshes it carries (`meshTextures`: carried statics and scenery).
TexturePacking PackSourceTextures(const LevelMap& source, LevelBytes file, std::span<const std::uint16_t> meshTextures);

}  // namespace vosk
