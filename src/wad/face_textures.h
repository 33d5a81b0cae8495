#pragma once
// How an object-set face lies on its texture sample. A face's texture word holds the sample
// index in bits 0-11, a triangle's shape (which half of the rectangle, in which corner order:
// 0, 2, 4 or 6) in bits 12-14 and the mirror flag in bit 15. A reader maps the face's corners,
// in the order written, to the sample rectangle's corners by a fixed table; the writer picks
// the shape, mirroring and a rotation of the face's corners so that every corner lands on the
// texel the level gave it.

#include <array>
#include <cstdint>
#include <span>

#include "wad/level_tables.h"
#include "wad/wad_records.h"

namespace vosk {

inline constexpr std::uint16_t kSampleIndexMask = 0x0FFF;
inline constexpr std::uint32_t kMaxSamples = 4096;  // what 12 bits of a texture word address
inline constexpr std::uint16_t kMirrorBit = 0x8000;

struct Texel {
    int x = 0, y = 0;
    friend bool operator==(const Texel&, const Texel&) = default;
};

inline std::uint16_t SampleIndexOf(std::uint16_t word) { return word & kSampleIndexMask; }
inline std::uint16_t ShapeOf(std::uint16_t word) { return (word >> 12) & 7; }

// Whether a reader knows this texture word's shape: quads 0 only, triangles 0, 2, 4 or 6.
bool ReadableShape(bool quad, std::uint16_t word);

// The texels a reader gives the face's corners (4 for a quad, 3 for a triangle; the rest
// unused). The shape must be readable.
std::array<Texel, 4> ReaderTexels(const TextureSample& s, bool quad, std::uint16_t word);

// The level's texel for each corner of the object texture.
std::array<Texel, 4> LevelTexels(const ObjectTexture& t);

// The texture word of a face and how far its corners turn: written corner i is the level's
// corner (i + rotation) mod corners. `exact` is false when the texture is no axis-aligned
// rectangle (or half of one) on its page and the nearest corners were taken.
struct FacePlacement {
    std::uint16_t word = 0;
    int rotation = 0;
    bool exact = true;
};
FacePlacement PlaceFace(const ObjectTexture& t, const TextureSample& s, std::uint16_t index, bool quad);

}  // namespace vosk
