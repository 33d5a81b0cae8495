/*
 * Converts between 16-bit face texture words and their sample, shape and mirroring, and finds the
 * word whose corners match the level's own. Triangle words pack the sample in the low bits and the
 * shape in bits 12–14. Rectangle words are signed, and a negative value means mirrored.
 * ReaderTexels gives the sample-rectangle corners a reader takes for a word. PlaceFace searches
 * over shape, mirroring and corner rotation and compares the results against LevelTexels.
 */
#include "wad/face_textures.h"

#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace vosk {

namespace {

// These are the corners of a sample rectangle in order around it, with x growing east and y
// growing south.
enum RectCorner : std::uint8_t { kNw, kNe, kSe, kSw };
using Order = std::array<RectCorner, 4>;

// The reader's corner orders: [shape / 2][mirrored]. Quads use the first row's orders as
// four-cornered ones.
constexpr Order kQuad[2] = {{kNw, kNe, kSe, kSw}, {kNe, kNw, kSw, kSe}};
// Indexed by shape / 2, so an odd shape would share the row of the even shape below it.
// ReadableShape rejects odd shapes.
constexpr Order kTriangle[4][2] = {
    {{kNw, kNe, kSw}, {kNe, kNw, kSe}},
    {{kNe, kSe, kNw}, {kNw, kSw, kNe}},
    {{kSe, kSw, kNe}, {kSw, kSe, kNw}},
    {{kSw, kNw, kSe}, {kSe, kNe, kSw}},
};

const Order& OrderOf(bool quad, std::uint16_t shape, bool mirrored) {
    // The shape is ignored for quads.
    return quad ? kQuad[mirrored] : kTriangle[shape / 2][mirrored];
}

Texel CornerTexel(const TextureSample& s, RectCorner c) {
    const bool east = c == kNe || c == kSe, south = c == kSe || c == kSw;
    // East corners add the width and south corners add the height. For a sample at (64, 0) of size
    // 32×16, kSe is (96, 16).
    return {s.x + (east ? s.width : 0), s.y + (south ? s.height : 0)};
}

}  // namespace

std::optional<FaceWord> ReadFaceWord(bool quad, std::uint16_t word) {
    const bool mirrored = (word & kMirrorBit) != 0;
    if (!quad) {
        return FaceWord{static_cast<std::uint16_t>(word & kSampleIndexMask), static_cast<std::uint16_t>((word >> 12) & 7),
                        mirrored};
    }
    // This word is -32768 as a signed value, which has no positive 16-bit counterpart as a sample,
    // so no face word is read.
    if (word == 0x8000) return std::nullopt;
    const int value = static_cast<std::int16_t>(word);
    // The sample is the magnitude. For example, word 0xFFFB reads as -5, which gives sample 5.
    return FaceWord{static_cast<std::uint16_t>(std::abs(value)), 0, mirrored};
}

std::uint16_t FaceWordOf(bool quad, const FaceWord& f) {
    if (!quad) {
        if (f.sample >= kMaxSamples || f.shape > 7) throw std::invalid_argument("no triangle texture word holds these");
        return static_cast<std::uint16_t>(f.sample | (f.shape << 12) | (f.mirrored ? kMirrorBit : 0));
    }
    // A mirrored sample 0 cannot be written, because minus zero is zero and would read back as
    // unmirrored.
    if (f.sample > kMaxRectangleSample || f.shape != 0 || (f.mirrored && f.sample == 0)) {
        throw std::invalid_argument("no rectangle texture word holds these");
    }
    // Two's complement: minus the sample, read back as a negative number.
    return f.mirrored ? static_cast<std::uint16_t>(0x10000 - f.sample) : f.sample;
}

bool ReadableShape(bool quad, std::uint16_t word) {
    const auto f = ReadFaceWord(quad, word);
    // Words with odd shapes, and rectangle words that read as nothing, count as unreadable.
    return f && f->shape % 2 == 0;
}

std::array<Texel, 4> ReaderTexels(const TextureSample& s, bool quad, std::uint16_t word) {
    // The word must be readable: value() throws std::bad_optional_access for the rectangle word
    // 0x8000.
    const FaceWord f = ReadFaceWord(quad, word).value();
    const Order& order = OrderOf(quad, f.shape, f.mirrored);
    std::array<Texel, 4> texels{};
    // Triangles leave the fourth texel at {0, 0}.
    for (int i = 0; i < (quad ? 4 : 3); ++i) texels[i] = CornerTexel(s, order[i]);
    return texels;
}

std::array<Texel, 4> LevelTexels(const ObjectTexture& t) {
    std::array<Texel, 4> texels{};
    for (int i = 0; i < 4; ++i) texels[i] = {t.corners[i].xPixel, t.corners[i].yPixel};
    return texels;
}

FacePlacement PlaceFace(const ObjectTexture& t, const TextureSample& s, bool quad) {
    const int corners = quad ? 4 : 3;
    const std::array<Texel, 4> level = LevelTexels(t);
    FacePlacement best;
    int bestCost = std::numeric_limits<int>::max();
    // Every shape, mirroring and turn of the corners; the first exact one wins, else the
    // nearest. Turning the corners keeps the face's winding, so it faces the same way.
    for (std::uint16_t shape = 0; shape <= (quad ? 0 : 6); shape += 2) {
        for (bool mirrored : {false, true}) {
            const Order& order = OrderOf(quad, shape, mirrored);
            for (int rotation = 0; rotation < corners; ++rotation) {
                int cost = 0;
                for (int i = 0; i < corners; ++i) {
                    // Rotation r pairs reader corner i with level corner (i + r) mod corners. The
                    // cost is the sum of their Manhattan distances.
                    const Texel want = level[(i + rotation) % corners];
                    const Texel got = CornerTexel(s, order[i]);
                    cost += std::abs(want.x - got.x) + std::abs(want.y - got.y);
                }
                // Because the comparison is strict, the earliest candidate wins a tie. The search
                // order is shape first, then unmirrored before mirrored, then lower rotation.
                if (cost < bestCost) {
                    bestCost = cost;
                    best = {shape, mirrored, rotation, true};
                    if (cost == 0) return best;
                }
            }
        }
    }
    // This is reached only when no candidate cost 0, so the best match found is marked as not
    // exact.
    best.exact = false;
    return best;
}

}  // namespace vosk
