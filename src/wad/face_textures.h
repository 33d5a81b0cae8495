#pragma once
// How an object-set face lies on its texture sample, as the format's readers take a face's
// texture word:
//
//     triangle (shape 8): sample = word & 0x0FFF, corners = (word >> 12) & 7 (0, 2, 4 or 6),
//                         mirrored = bit 15
//     rectangle (shape 9): sample = |word as a signed 16-bit number|, mirrored = negative;
//                          0x8000 has no absolute value and cannot be read
//
// A reader maps the face's corners, in the order written, to the sample rectangle's corners by
// a fixed table; the writer picks the shape, mirroring and a rotation of the face's corners so
// that every corner lands on the texel the level gave it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "wad/level_tables.h"
#include "wad/wad_records.h"

namespace vosk {

inline constexpr std::uint16_t kSampleIndexMask = 0x0FFF;
inline constexpr std::uint32_t kMaxSamples = 4096;  // what 12 bits of a triangle's word address
inline constexpr std::uint32_t kMaxRectangleSample = 32767;  // the largest |signed 16-bit word|
inline constexpr std::uint16_t kMirrorBit = 0x8000;

struct Texel {
    int x = 0, y = 0;
    friend bool operator==(const Texel&, const Texel&) = default;
};

// A texture word as a reader takes it apart.
struct FaceWord {
    std::uint16_t sample = 0;
    std::uint16_t shape = 0;  // triangles: 0-7 (readers know 0, 2, 4, 6); rectangles: 0
    bool mirrored = false;
};

// Nothing for a rectangle's 0x8000, which no reader can take.
std::optional<FaceWord> ReadFaceWord(bool quad, std::uint16_t word);

// The word a reader takes apart into these fields. A mirrored rectangle cannot be on sample 0
// (minus 0 is 0); a triangle's sample has 12 bits, a rectangle's 15. Throws
// std::invalid_argument when the fields have no word.
std::uint16_t FaceWordOf(bool quad, const FaceWord& fields);

// Whether a reader can take this texture word: triangles shapes 0, 2, 4 or 6, rectangles any
// word but 0x8000.
bool ReadableShape(bool quad, std::uint16_t word);

// The texels a reader gives the face's corners (4 for a quad, 3 for a triangle; the rest
// unused). The word must be readable.
std::array<Texel, 4> ReaderTexels(const TextureSample& s, bool quad, std::uint16_t word);

// The level's texel for each corner of the object texture.
std::array<Texel, 4> LevelTexels(const ObjectTexture& t);

// How a face lies on its sample and how far its corners turn: written corner i is the level's
// corner (i + rotation) mod corners. `exact` is false when the texture is no axis-aligned
// rectangle (or half of one) on its page and the nearest corners were taken.
struct FacePlacement {
    std::uint16_t shape = 0;
    bool mirrored = false;
    int rotation = 0;
    bool exact = true;
};
FacePlacement PlaceFace(const ObjectTexture& t, const TextureSample& s, bool quad);

}  // namespace vosk
