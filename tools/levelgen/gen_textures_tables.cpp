// Object textures (rectangles and triangles on the pages, with corner markers in every
// order) and the sprite tables.

#include <algorithm>
#include <array>

#include "formats/record_sizes.h"
#include "tools/levelgen/gen_parts.h"

namespace vosk::gen::detail {

namespace {

enum Corner { TL, TR, BR, BL };
using Order = std::array<Corner, 4>;

// Corner orders, the fourth corner always the one the first three leave out. The first eight go
// around the rectangle (clockwise and counter-clockwise, that is mirrored, from each corner),
// the usual quads; the other sixteen do not, but their first three corners are still half of
// the rectangle, so triangles use them. Quad textures take the orders in turn, triangle
// textures (every fourth) the last six, so 24 textures give triangles every corner order of
// three corners and quads every turn and mirroring.
constexpr std::array<Order, 24> kOrders{{
    {TL, TR, BR, BL}, {TR, BR, BL, TL}, {BR, BL, TL, TR}, {BL, TL, TR, BR},
    {TL, BL, BR, TR}, {TR, TL, BL, BR}, {BR, TR, TL, BL}, {BL, BR, TR, TL},
    {TL, TR, BL, BR}, {TL, BR, TR, BL}, {TL, BR, BL, TR}, {TL, BL, TR, BR},
    {TR, TL, BR, BL}, {TR, BR, TL, BL}, {TR, BL, TL, BR}, {TR, BL, BR, TL},
    {BR, TL, TR, BL}, {BR, TL, BL, TR}, {BR, TR, BL, TL}, {BR, BL, TR, TL},
    {BL, TL, BR, TR}, {BL, TR, TL, BR}, {BL, TR, BR, TL}, {BL, BR, TL, TR},
}};
constexpr std::size_t kQuadOrders = 18;  // the first 18; triangles take the last 6

TextureCorner CornerAt(Corner c, int x0, int y0, int x1, int y1) {
    const bool left = c == TL || c == BL, top = c == TL || c == TR;
    return {static_cast<std::uint8_t>(left ? 0 : 255), static_cast<std::uint8_t>(left ? x0 : x1),
            static_cast<std::uint8_t>(top ? 0 : 255), static_cast<std::uint8_t>(top ? y0 : y1)};
}

}  // namespace

void GenerateObjectTextures(Level& level, const GenOptions& o, Rng rng) {
    const bool modern = sizes::IsTr4Family(level.version);
    const int pages = std::max(1, PageCount(level));
    level.objectTextures.clear();
    for (int i = 0; i < std::max(0, o.objectTextures); ++i) {
        ObjectTexture t;
        static constexpr std::array<std::uint16_t, 5> kAttributes{0, 0, 1, 2, 0};
        t.attribute = kAttributes[static_cast<std::size_t>(rng.irange(0, 4))];
        t.tile = static_cast<std::uint16_t>(rng.irange(0, pages - 1));
        const int size = 16 << rng.irange(0, 2);  // 16, 32 or 64 pixels
        const int cells = 256 / size;
        const int x0 = rng.irange(0, cells - 1) * size, y0 = rng.irange(0, cells - 1) * size;
        const int x1 = x0 + size - 1, y1 = y0 + size - 1;
        // The first texture is a mirrored rectangle (its corners counter-clockwise), so that
        // a quad lies mirrored on texture 0; the rest vary.
        const bool triangle = i % 4 == 3;
        const auto n = static_cast<std::size_t>(i);
        constexpr std::size_t kMirroredFirst = 5;
        const auto& order = triangle ? kOrders[kQuadOrders + (n / 4) % (kOrders.size() - kQuadOrders)]
                            : n == 0 ? kOrders[kMirroredFirst]
                                     : kOrders[(n / 4 * 3 + n % 4) % kQuadOrders];
        for (int c = 0; c < 4; ++c) t.corners[c] = CornerAt(order[c], x0, y0, x1, y1);
        if (triangle) t.corners[3] = {};
        if (modern) {
            if (triangle) t.tile |= 0x8000;  // the triangle flag
            t.flags = static_cast<std::uint16_t>(triangle ? 0x0001 : rng.irange(0, 1) * 0x0002);
            t.uOrigin = static_cast<std::uint32_t>(x0 << 8);
            t.vOrigin = static_cast<std::uint32_t>(y0 << 8);
            t.width = static_cast<std::uint32_t>(size * 256 - 1);
            t.height = static_cast<std::uint32_t>(size * 256 - 1);
        }
        level.objectTextures.push_back(t);
    }
}

void GenerateSpriteTables(Level& level, Rng rng) {
    const int pages = std::max(1, PageCount(level));
    const int count = rng.irange(4, 7);
    level.spriteTextures.clear();
    for (int i = 0; i < count; ++i) {
        SpriteTexture s;
        const int w = 32 << rng.irange(0, 1), h = 32 << rng.irange(0, 1);
        s.tile = static_cast<std::uint16_t>(rng.irange(0, pages - 1));
        s.x = static_cast<std::uint8_t>(rng.irange(0, 3) * 64);
        s.y = static_cast<std::uint8_t>(rng.irange(0, 3) * 64);
        s.width = static_cast<std::uint16_t>(w * 256 - 1);
        s.height = static_cast<std::uint16_t>(h * 256 - 1);
        s.left = static_cast<std::int16_t>(-w * 4);
        s.top = static_cast<std::int16_t>(-h * 8);
        s.right = static_cast<std::int16_t>(w * 4);
        s.bottom = 0;
        level.spriteTextures.push_back(s);
    }
    // Two sequences covering the sprite textures: a single-sprite object and an animated one.
    level.spriteSequences = {
        {rng.irange(150, 170), -1, 0},
        {rng.irange(171, 190), static_cast<std::int16_t>(-(count - 1)), 1},
    };
}

}  // namespace vosk::gen::detail
