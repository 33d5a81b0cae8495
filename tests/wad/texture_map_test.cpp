#include <gtest/gtest.h>

#include "support/log_sinks.h"
#include "wad/texture_map.h"

using namespace vosk;

namespace {

struct Recorded {
    Log log;
    RecordingSink rec;
    Recorded() { log.addSink(rec); }
};

}  // namespace

TEST(TextureMap, SixteenBitPagesScaleEachComponentByEight) {
    LoadedLevel level;
    level.version = LevelVersion::Tr2;
    level.pageCount = 2;
    level.pages16.assign(2 * 131072, 0);
    // Page 0 pixel 0: pure red; page 1 pixel 1: bit 15 set with green 1 and blue 31.
    level.pages16[0] = 0x00;
    level.pages16[1] = 0x7C;
    const std::size_t page1pixel1 = 131072 + 2;
    level.pages16[page1pixel1] = 0x3F;      // 1000 0000 0011 1111: green 1, blue 31
    level.pages16[page1pixel1 + 1] = 0x80;
    Recorded r;
    auto map = RebuildTextureMap(level, r.log);
    ASSERT_EQ(map.size(), 393216u);
    EXPECT_EQ((std::vector<std::uint8_t>(map.begin(), map.begin() + 3)), (std::vector<std::uint8_t>{248, 0, 0}));
    const std::size_t at = 3 * (65536 + 1);
    EXPECT_EQ((std::vector<std::uint8_t>(map.begin() + at, map.begin() + at + 3)),
              (std::vector<std::uint8_t>{0, 8, 248}));
    EXPECT_EQ(r.rec.messagesOnly(), std::vector<std::string>{"Rebuilding texture map"});
    EXPECT_EQ(r.rec.progress, (std::vector<std::int16_t>{0, 100, 0}));
}

TEST(TextureMap, ThirtyTwoBitPixelsDropTheFourthByteAndSwapRedAndBlue) {
    LoadedLevel level;
    level.version = LevelVersion::Tr5;
    level.pages32 = {10, 20, 30, 40, 1, 2, 3, 4};
    Recorded r;
    auto map = RebuildTextureMap(level, r.log);
    EXPECT_EQ(map, (std::vector<std::uint8_t>{30, 20, 10, 3, 2, 1}));
    EXPECT_EQ(r.rec.progress, (std::vector<std::int16_t>{0, 50, 100, 0}));
}

TEST(TextureMap, VersionsWithoutSixteenBitPagesGiveZerosOfTheRightSize) {
    for (auto v : {LevelVersion::Tr1, LevelVersion::Tub}) {
        LoadedLevel level;
        level.version = v;
        level.pageCount = 3;
        Recorded r;
        auto map = RebuildTextureMap(level, r.log);
        EXPECT_EQ(map.size(), 3u * 196608u);
        EXPECT_EQ(std::count(map.begin(), map.end(), 0), static_cast<std::ptrdiff_t>(map.size()));
    }
}
