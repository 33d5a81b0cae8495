// Texture pages that look like pictures (gradients, checkers, stripes, rings, tiled atlases),
// so that packing them behaves as on real levels; and the palettes the 8-bit pages index.

#include <algorithm>
#include <cstdlib>

#include "formats/record_sizes.h"
#include "tools/levelgen/gen_parts.h"
#include "tools/levelgen/page_pixels.h"

namespace vosk::gen::detail {

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;  // 0-31 each
};

Rgb RandomColour(Rng& rng) { return {rng.irange(0, 31), rng.irange(0, 31), rng.irange(0, 31)}; }

Rgb Mix(Rgb a, Rgb b, int t, int span) {  // t in [0, span]
    return {a.r + (b.r - a.r) * t / span, a.g + (b.g - a.g) * t / span, a.b + (b.b - a.b) * t / span};
}

std::uint16_t Word(Rgb c) {
    auto clamp = [](int v) { return std::clamp(v, 0, 31); };
    return static_cast<std::uint16_t>(0x8000 | (clamp(c.r) << 10) | (clamp(c.g) << 5) | clamp(c.b));
}

Rgb PixelOf(int style, int x, int y, const Rgb& a, const Rgb& b, int period, int dir) {
    switch (style) {
        case 0: {  // gradient
            const int t = dir == 0 ? x : dir == 1 ? y : (x + y) / 2;
            return Mix(a, b, t, 255);
        }
        case 1: {  // checker, shaded from top to bottom
            const bool odd = ((x / period) + (y / period)) % 2 != 0;
            return Mix(odd ? a : b, Rgb{}, y / 16, 31);
        }
        case 2: {  // stripes
            const int t = dir == 0 ? x : dir == 1 ? y : x + y;
            return (t / period) % 2 != 0 ? a : Mix(a, b, t % 256, 255);
        }
        case 3: {  // rings around the centre
            const int dx = x - 128, dy = y - 128;
            const int d = std::abs(dx) + std::abs(dy);
            return Mix(a, b, (d / period) % 2 != 0 ? d % 128 : 127 - d % 128, 127);
        }
        default: {  // an atlas of 64 x 64 tiles, each with its own gradient
            const int tile = (y / 64) * 4 + x / 64;
            const Rgb ta = Mix(a, b, (tile * 5) % 16, 15), tb = Mix(b, a, (tile * 3) % 16, 15);
            return Mix(ta, tb, (tile % 2 != 0) ? x % 64 : y % 64, 63);
        }
    }
}

TexturePage MakePage(Rng& rng) {
    TexturePage page;
    page.pixels.resize(kPagePixels);
    const int style = rng.irange(0, 4);
    const Rgb a = RandomColour(rng), b = RandomColour(rng);
    const int period = 4 << rng.irange(0, 3);
    const int dir = rng.irange(0, 2);
    // Grain of one or two steps, as painted and scanned textures have; without it the pages
    // would pack far tighter than real ones.
    const int grain = rng.irange(1, 2);
    std::uint64_t noise = rng.next();
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            Rgb c = PixelOf(style, x, y, a, b, period, dir);
            noise = noise * 6364136223846793005ull + 1442695040888963407ull;
            const int n = static_cast<int>((noise >> 40) % static_cast<std::uint64_t>(2 * grain + 1)) - grain;
            const int m = static_cast<int>((noise >> 50) % 3) - 1;
            c = {c.r + n, c.g + n + m, c.b + n - m};
            page.pixels[static_cast<std::size_t>(y) * 256 + x] = Word(c);
        }
    return page;
}

}  // namespace

void GenerateTextures(Level& level, const GenOptions& o, Rng rng) {
    const bool modern = sizes::IsTr4Family(level.version);
    const int roomPages = std::max(0, o.pages);
    const int objectPages = modern ? 1 : 0;
    const int bumpPages = modern ? 1 : 0;
    const int total = roomPages + objectPages + bumpPages;
    level.pages.clear();
    for (int i = 0; i < total; ++i) level.pages.push_back(MakePage(rng));
    if (modern) {
        level.roomPages = static_cast<std::uint16_t>(roomPages);
        level.objectPages = static_cast<std::uint16_t>(objectPages);
        level.bumpPages = static_cast<std::uint16_t>(bumpPages);
        level.miscPages.clear();
        for (int i = 0; i < 2; ++i) level.miscPages.push_back(MakePage(rng));
        return;
    }
    // The 3-3-2 palette that the 8-bit page form indexes: 6-bit colour values (0-63) in the
    // 768-byte palette, 8-bit values in the 1024-byte one.
    level.palette.resize(sizes::kPalette);
    level.palette16.resize(sizes::kPalette16);
    for (int i = 0; i < 256; ++i) {
        const int r = (i >> 5) & 7, g = (i >> 2) & 7, b = i & 3;
        level.palette[3 * i] = static_cast<std::uint8_t>(r * 9);
        level.palette[3 * i + 1] = static_cast<std::uint8_t>(g * 9);
        level.palette[3 * i + 2] = static_cast<std::uint8_t>(b * 21);
        level.palette16[4 * i] = static_cast<std::uint8_t>(r * 36);
        level.palette16[4 * i + 1] = static_cast<std::uint8_t>(g * 36);
        level.palette16[4 * i + 2] = static_cast<std::uint8_t>(b * 85);
        level.palette16[4 * i + 3] = 0;
    }
}

}  // namespace vosk::gen::detail
