#include "wad/face_textures.h"

#include <cstdlib>
#include <limits>

namespace vosk {

namespace {

enum RectCorner : std::uint8_t { kNw, kNe, kSe, kSw };
using Order = std::array<RectCorner, 4>;

// The reader's corner orders: [shape / 2][mirrored]. Quads use the first row's orders as
// four-cornered ones.
constexpr Order kQuad[2] = {{kNw, kNe, kSe, kSw}, {kNe, kNw, kSw, kSe}};
constexpr Order kTriangle[4][2] = {
    {{kNw, kNe, kSw}, {kNe, kNw, kSe}},
    {{kNe, kSe, kNw}, {kNw, kSw, kNe}},
    {{kSe, kSw, kNe}, {kSw, kSe, kNw}},
    {{kSw, kNw, kSe}, {kSe, kNe, kSw}},
};

const Order& OrderOf(bool quad, std::uint16_t shape, bool mirrored) {
    return quad ? kQuad[mirrored] : kTriangle[shape / 2][mirrored];
}

Texel CornerTexel(const TextureSample& s, RectCorner c) {
    const bool east = c == kNe || c == kSe, south = c == kSe || c == kSw;
    return {s.x + (east ? s.width : 0), s.y + (south ? s.height : 0)};
}

}  // namespace

bool ReadableShape(bool quad, std::uint16_t word) {
    const std::uint16_t shape = ShapeOf(word);
    return quad ? shape == 0 : shape % 2 == 0;
}

std::array<Texel, 4> ReaderTexels(const TextureSample& s, bool quad, std::uint16_t word) {
    const Order& order = OrderOf(quad, ShapeOf(word), (word & kMirrorBit) != 0);
    std::array<Texel, 4> texels{};
    for (int i = 0; i < (quad ? 4 : 3); ++i) texels[i] = CornerTexel(s, order[i]);
    return texels;
}

std::array<Texel, 4> LevelTexels(const ObjectTexture& t) {
    std::array<Texel, 4> texels{};
    for (int i = 0; i < 4; ++i) texels[i] = {t.corners[i].xPixel, t.corners[i].yPixel};
    return texels;
}

FacePlacement PlaceFace(const ObjectTexture& t, const TextureSample& s, std::uint16_t index, bool quad) {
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
                    const Texel want = level[(i + rotation) % corners];
                    const Texel got = CornerTexel(s, order[i]);
                    cost += std::abs(want.x - got.x) + std::abs(want.y - got.y);
                }
                if (cost < bestCost) {
                    bestCost = cost;
                    best.word = static_cast<std::uint16_t>(index | (shape << 12) | (mirrored ? kMirrorBit : 0));
                    best.rotation = rotation;
                    if (cost == 0) return best;
                }
            }
        }
    }
    best.exact = false;
    return best;
}

}  // namespace vosk
