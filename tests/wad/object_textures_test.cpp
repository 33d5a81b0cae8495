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

struct ClassifyCase {
    const char* what;
    std::array<TextureCorner, 4> corners;
    std::uint16_t code;
    TextureSample sample;  // x, y, page, flipX, width, flipY, height
};

const ClassifyCase kCases[] = {
    {"corner 1 and 3 share a column, markers 0",
     {{{0, 10, 0, 20}, {255, 50, 0, 20}, {0, 10, 255, 60}, {255, 50, 255, 60}}},
     0, {10, 20, 0, 0, 40, 0, 40}},
    {"corner 1 and 3 share a column, markers 255",
     {{{255, 50, 0, 20}, {0, 10, 0, 30}, {255, 50, 255, 70}, {0, 10, 255, 70}}},
     4, {50, 30, 0, 0, 40, 255, 40}},
    {"corner 1 and 2 share a column, markers 255",
     {{{255, 50, 0, 20}, {255, 50, 255, 60}, {0, 10, 255, 60}, {0, 10, 0, 20}}},
     2, {10, 60, 0, 255, 40, 0, 0}},
    {"corners 1, 2 and 3 share a column, markers 0: the later test wins",
     {{{0, 10, 0, 20}, {0, 10, 255, 60}, {0, 10, 255, 90}, {0, 0, 0, 0}}},
     6, {10, 60, 0, 0, 0, 0, 30}},
    {"no test matches, marker 1 not 0, marker 2y not 0",
     {{{255, 10, 0, 20}, {0, 50, 255, 30}, {0, 90, 255, 80}, {0, 0, 0, 0}}},
     7, {50, 80, 0, 255, 40, 255, 50}},
    {"no test matches, markers 0",
     {{{0, 10, 0, 20}, {255, 50, 0, 30}, {255, 90, 255, 80}, {0, 0, 0, 0}}},
     7, {10, 30, 0, 0, 40, 0, 50}},
};

}  // namespace

TEST(ObjectTextures, Tr5ClassificationAndSamples) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ObjectTexture t = Texture(c.corners);
        EXPECT_EQ(ClassifyObjectTexture(t, LevelVersion::Tr5), c.code);
        EXPECT_EQ(SampleOf(t, LevelVersion::Tr5), c.sample);
    }
}

TEST(ObjectTextures, OtherVersionsAlwaysTakeTheFirstRow) {
    // The code-4 texture above: every version but TR5 answers 0 and takes the code-0 sample.
    ObjectTexture t = Texture(kCases[1].corners);
    for (auto v : {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2, LevelVersion::Tr3, LevelVersion::Tr4}) {
        EXPECT_EQ(ClassifyObjectTexture(t, v), 0);
        EXPECT_EQ(SampleOf(t, v), (TextureSample{50, 30, 0, 0, 40, 0, 40}));
    }
}

TEST(ObjectTextures, PageDropsBit15OfANegativeTile) {
    for (auto [tile, page] : {std::pair{0x8003, 3}, {0x0003, 3}, {0x7FFF, 0x7FFF}, {0xFFFF, 0x7FFF}}) {
        EXPECT_EQ(SampleOf(Texture({}, static_cast<std::uint16_t>(tile)), LevelVersion::Tr4).page, page);
    }
}

TEST(ObjectTextures, IndexOutsideTheTableIsAnErrorOnlyWhereTheTableIsRead) {
    std::vector<ObjectTexture> table(2);
    EXPECT_EQ(ClassifyObjectTexture(table, LevelVersion::Tr3, 7), 0);
    try {
        ClassifyObjectTexture(table, LevelVersion::Tr5, 2);
        FAIL() << "index 2 of 2 textures was accepted";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::IndexOutOfRange);
    }
}

TEST(ObjectTextures, RebuildGivesOneSamplePerTextureAndLogs) {
    LoadedLevel level;
    level.version = LevelVersion::Tr5;
    for (const auto& c : kCases) level.objectTextures.push_back(Texture(c.corners));
    Log log;
    RecordingSink rec;
    log.addSink(rec);
    auto samples = RebuildObjectTextures(level, log);
    ASSERT_EQ(samples.size(), std::size(kCases));
    EXPECT_EQ(samples[2], kCases[2].sample);
    EXPECT_EQ(rec.messagesOnly(), std::vector<std::string>{"Rebuilding object textures table"});
}

TEST(ObjectTextures, IndexPastSixteenBitsIsAnOverflow) {
    // Each texture is taken by a 16-bit index: 32768 textures (indices up to 32767) fit, one more does not.
    LoadedLevel level;
    level.version = LevelVersion::Tr5;
    level.objectTextures.resize(32768, Texture(kCases[0].corners));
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
