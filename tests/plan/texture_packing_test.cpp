// The packing of the source texels a TR1 to TR3 level draws: rectangles read from the corners
// as the games read them, each carried once with its border, placed without overlap inside the
// pages, and the same packing every time.

#include <gtest/gtest.h>

#include <random>

#include "plan/texture_packing.h"

using namespace vosk;

namespace {

// A quad texture over texels x0..x1, y0..y1 of `page`, corners in the usual order with the far
// edge flag on the right and bottom ones.
ObjectTexture Quad(std::uint16_t page, int x0, int y0, int x1, int y1) {
    ObjectTexture t;
    t.tile = page;
    auto corner = [](int x, int y, bool farX, bool farY) {
        return TextureCorner{static_cast<std::uint8_t>(farX ? 0xFF : 0), static_cast<std::uint8_t>(x),
                             static_cast<std::uint8_t>(farY ? 0xFF : 0), static_cast<std::uint8_t>(y)};
    };
    t.corners = {corner(x0, y0, false, false), corner(x1, y0, true, false), corner(x1, y1, true, true),
                 corner(x0, y1, false, true)};
    return t;
}

std::set<std::uint16_t> All(std::size_t n) {
    std::set<std::uint16_t> s;
    for (std::size_t i = 0; i < n; ++i) s.insert(static_cast<std::uint16_t>(i));
    return s;
}

bool Overlap(const TexelRect& a, const TexelRect& b) {
    return a.page == b.page && a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Each texture's texels land, moved, inside its placed rectangle, and no two rectangles share a texel.
void ExpectSoundPacking(const TexturePacking& p, const std::vector<ObjectTexture>& textures) {
    ASSERT_EQ(p.rects.size(), p.placed.size());
    for (std::size_t i = 0; i < p.placed.size(); ++i) {
        const TexelRect& r = p.placed[i];
        EXPECT_LT(r.page, p.pages);
        EXPECT_GE(r.x0, 0);
        EXPECT_GE(r.y0, 0);
        EXPECT_LT(r.x1, kPageSide);
        EXPECT_LT(r.y1, kPageSide);
        EXPECT_EQ(r.width(), p.rects[i].width());
        EXPECT_EQ(r.height(), p.rects[i].height());
        for (std::size_t k = i + 1; k < p.placed.size(); ++k) EXPECT_FALSE(Overlap(r, p.placed[k])) << i << " " << k;
    }
    for (const auto& [number, move] : p.moves) {
        const TexelRect from = TextureTexels(textures[number], false);
        const TexelRect to{move.page, from.x0 + move.dx, from.y0 + move.dy, from.x1 + move.dx, from.y1 + move.dy};
        EXPECT_TRUE(std::any_of(p.placed.begin(), p.placed.end(), [&](const TexelRect& r) { return r.contains(to); }))
            << "texture " << number;
    }
}

}  // namespace

TEST(TexturePacking, CornersReadAsTheGamesReadThem) {
    ObjectTexture quad = Quad(3, 10, 20, 41, 35);
    quad.tile |= 0x8000;
    EXPECT_EQ(TextureTexels(quad, false), (TexelRect{3, 10, 20, 41, 35}));
    // A triangle's fourth corner (all zero) does not widen it.
    quad.corners[3] = {};
    EXPECT_EQ(TextureTexels(quad, true), (TexelRect{3, 10, 20, 41, 35}));
    EXPECT_EQ(TextureTexels(quad, false), (TexelRect{3, 0, 0, 41, 35}));
}

TEST(TexturePacking, EachRectangleOnceWithItsBorderClampedToThePage) {
    struct Case {
        const char* what;
        std::vector<ObjectTexture> textures;
        std::vector<TexelRect> carried;  // the rectangles carried, border included, in any order
    };
    const Case cases[] = {
        {"two textures on the same texels", {Quad(0, 10, 10, 19, 19), Quad(0, 10, 10, 19, 19)}, {{0, 9, 9, 20, 20}}},
        {"one inside another", {Quad(1, 0, 0, 63, 63), Quad(1, 8, 8, 15, 15)}, {{1, 0, 0, 64, 64}}},
        {"the same texels on two pages", {Quad(0, 5, 5, 6, 6), Quad(2, 5, 5, 6, 6)}, {{0, 4, 4, 7, 7}, {2, 4, 4, 7, 7}}},
        {"a whole page", {Quad(4, 0, 0, 255, 255)}, {{4, 0, 0, 255, 255}}},
        {"at the far corner", {Quad(0, 250, 240, 255, 255)}, {{0, 249, 239, 255, 255}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const TexturePacking p = PackTextures(k.textures, All(k.textures.size()), 5);
        std::vector<TexelRect> got = p.rects, want = k.carried;
        auto order = [](const TexelRect& a, const TexelRect& b) {
            return std::tie(a.page, a.x0, a.y0, a.x1, a.y1) < std::tie(b.page, b.x0, b.y0, b.x1, b.y1);
        };
        std::sort(got.begin(), got.end(), order);
        std::sort(want.begin(), want.end(), order);
        EXPECT_EQ(got, want);
        EXPECT_EQ(p.pages, 1u);
        ExpectSoundPacking(p, k.textures);
    }
}

// Textures sharing texels are carried as one rectangle where their bounding box is no larger
// than the two apart; a slight overlap whose box would waste texels keeps them apart.
TEST(TexturePacking, TexturesSharingTexelsAreCarriedTogetherWhereThatSavesTexels) {
    struct Case {
        const char* what;
        std::vector<ObjectTexture> textures;
        std::size_t rects;
    };
    const Case cases[] = {
        {"two halves overlapping by most of their width", {Quad(0, 0, 0, 63, 31), Quad(0, 8, 0, 71, 31)}, 1},
        {"a chain of three, each overlapping the next", {Quad(1, 0, 0, 31, 31), Quad(1, 16, 0, 47, 31), Quad(1, 32, 0, 63, 31)}, 1},
        {"an L: corners touching, the box mostly empty", {Quad(2, 0, 0, 63, 7), Quad(2, 56, 0, 63, 63)}, 2},
        {"the same texels on two pages", {Quad(3, 0, 0, 31, 31), Quad(4, 0, 0, 31, 31)}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TexturePacking p = PackTextures(c.textures, All(c.textures.size()), 8);
        EXPECT_EQ(p.rects.size(), c.rects);
        ExpectSoundPacking(p, c.textures);
    }
}

TEST(TexturePacking, ManyRectanglesFillFewPagesWithoutOverlapAndTheSameWayEachTime) {
    std::mt19937 rng(7);
    std::vector<ObjectTexture> textures;
    std::uint64_t area = 0;
    for (int i = 0; i < 600; ++i) {
        const int w = 8 << (rng() % 4), h = 8 << (rng() % 4);  // 8 to 64 texels
        const int x = static_cast<int>(rng() % static_cast<unsigned>(kPageSide - w + 1));
        const int y = static_cast<int>(rng() % static_cast<unsigned>(kPageSide - h + 1));
        textures.push_back(Quad(static_cast<std::uint16_t>(rng() % 40), x, y, x + w - 1, y + h - 1));
        area += static_cast<std::uint64_t>(w + 2) * static_cast<std::uint64_t>(h + 2);
    }
    std::set<std::uint16_t> used = All(textures.size());
    used.insert(9999);  // past the table: left to the writers' own error
    const TexturePacking p = PackTextures(textures, used, 40);
    ExpectSoundPacking(p, textures);
    EXPECT_EQ(p.moves.size(), textures.size());
    // No more pages than the carried texels need, with a page's worth of slack for the packer.
    EXPECT_LE(p.pages, area / (kPageSide * kPageSide) + 2);
    EXPECT_LT(p.pages, 40u);

    const TexturePacking again = PackTextures(textures, used, 40);
    EXPECT_EQ(again.placed, p.placed);
    EXPECT_EQ(again.pages, p.pages);
}

TEST(TexturePacking, TheLogLineCountsTheSourcesTexelsLeftBehind) {
    // One quarter of one of four pages drawn: 1 - 16384 / 262144 = 93.75 %, said as 94.
    const std::vector<ObjectTexture> textures{Quad(2, 0, 0, 127, 127)};
    const TexturePacking p = PackTextures(textures, All(1), 4);
    EXPECT_EQ(p.usedTexels, 16384u);
    EXPECT_EQ(p.line(9), "Texture pages: 9 from the base, 1 packed from the source's 4 (94 % of their texels unused)");
    EXPECT_THROW(p.moveOf(1), LevelError);
}
