#include <gtest/gtest.h>

#include "support/log_sinks.h"
#include "wad/object_textures.h"

using namespace vosk;

namespace {

// Corners as {Xcoordinate, Xpixel, Ycoordinate, Ypixel}.
ObjectTexture Texture(std::array<TextureCorner, 4> corners, std::uint16_t tile = 0) {
    ObjectTexture t;
    t.tile = tile;
    t.corners = corners;
    return t;
}

struct SampleCase {
    const char* what;
    LevelVersion version;
    ObjectTexture texture;
    TextureSample sample;  // x, y, page, flipX, width, flipY, height
};

}  // namespace

TEST(ObjectTextures, SampleIsThePixelRectangleWithoutMirrorBytes) {
    const SampleCase cases[] = {
        {"a quad in the usual order", LevelVersion::Tr3,
         Texture({{{0, 10, 0, 20}, {255, 50, 0, 20}, {255, 50, 255, 60}, {0, 10, 255, 60}}}),
         {10, 20, 0, 0, 40, 0, 40}},
        {"mirrored left to right: x is still the left column", LevelVersion::Tr2,
         Texture({{{255, 50, 0, 20}, {0, 10, 0, 20}, {0, 10, 255, 60}, {255, 50, 255, 60}}}),
         {10, 20, 0, 0, 40, 0, 40}},
        {"the right edge on the page's last column stays inside the page", LevelVersion::Tr1,
         Texture({{{255, 255, 0, 0}, {0, 229, 0, 0}, {0, 229, 255, 25}, {255, 255, 255, 25}}}),
         {229, 0, 0, 0, 26, 0, 25}},
        {"TR5 markers all 127: the pixels decide", LevelVersion::Tr5,
         Texture({{{127, 90, 127, 80}, {127, 60, 127, 80}, {127, 60, 127, 30}, {127, 90, 127, 30}}}, 2),
         {60, 30, 2, 0, 30, 0, 50}},
        {"a TR1-TR3 triangle: fourth corner all zero, left out", LevelVersion::Tr3,
         Texture({{{0, 100, 0, 100}, {255, 131, 0, 100}, {0, 100, 255, 131}, {}}}),
         {100, 100, 0, 0, 31, 0, 31}},
        {"a TR4 triangle: flagged in the tile word, fourth corner left out", LevelVersion::Tr4,
         Texture({{{0, 100, 0, 100}, {255, 131, 0, 100}, {0, 100, 255, 131}, {255, 200, 255, 200}}}, 0x8003),
         {100, 100, 3, 0, 31, 0, 31}},
        {"a TR1-TR3 quad whose fourth corner is at pixel 0, 0 with marker 0", LevelVersion::Tr2,
         Texture({{{255, 15, 0, 0}, {255, 15, 255, 15}, {0, 0, 255, 15}, {0, 0, 0, 0}}}),
         {0, 0, 0, 0, 15, 0, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SampleOf(c.texture, c.version), c.sample);
    }
}

TEST(ObjectTextures, PageDropsBit15OfANegativeTile) {
    for (auto [tile, page] : {std::pair{0x8003, 3}, {0x0003, 3}, {0x7FFF, 0x7FFF}, {0xFFFF, 0x7FFF}}) {
        EXPECT_EQ(SampleOf(Texture({}, static_cast<std::uint16_t>(tile)), LevelVersion::Tr4).page, page);
    }
}

TEST(ObjectTextures, RebuildGivesOneSamplePerTextureAndLogs) {
    LoadedLevel level;
    level.version = LevelVersion::Tr5;
    level.objectTextures = {Texture({{{0, 1, 0, 2}, {0, 9, 0, 2}, {0, 9, 0, 8}, {0, 1, 0, 8}}}), Texture({})};
    Log log;
    RecordingSink rec;
    log.addSink(rec);
    auto samples = RebuildObjectTextures(level, log);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0], (TextureSample{1, 2, 0, 0, 8, 0, 6}));
    EXPECT_EQ(rec.messagesOnly(), std::vector<std::string>{"Rebuilding object textures table"});
}

TEST(ObjectTextures, IndexPastSixteenBitsIsAnOverflow) {
    // Each texture is taken by a 16-bit index: 32768 textures (indices up to 32767) fit, one more does not.
    LoadedLevel level;
    level.version = LevelVersion::Tr5;
    level.objectTextures.resize(32768);
    Log log;
    EXPECT_EQ(RebuildObjectTextures(level, log).size(), 32768u);
    level.objectTextures.emplace_back();
    try {
        RebuildObjectTextures(level, log);
        FAIL() << "32769 object textures accepted";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Overflow);
    }
}
