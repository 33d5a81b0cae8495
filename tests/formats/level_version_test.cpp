/*
 * Checks the level version enum: its fixed numbering, detection from a header word plus a file
 * path, and round trips through names and usual extensions. The DetectVersion cases show that the
 * extension is compared without regard to case and that only the last extension counts.
 */
#include <gtest/gtest.h>

#include "formats/level_version.h"

using namespace vosk;

TEST(LevelVersion, NumberingIsFixed) {
    EXPECT_EQ(static_cast<int>(LevelVersion::Tr1), 1);
    EXPECT_EQ(static_cast<int>(LevelVersion::Tub), 2);
    EXPECT_EQ(static_cast<int>(LevelVersion::Tr2), 3);
    EXPECT_EQ(static_cast<int>(LevelVersion::Tr3), 4);
    EXPECT_EQ(static_cast<int>(LevelVersion::Tr4), 5);
    EXPECT_EQ(static_cast<int>(LevelVersion::Tr5), 6);
}

TEST(LevelVersion, DetectionByWordAndExtension) {
    struct Case {
        std::uint32_t word;
        const char* path;
        std::optional<LevelVersion> expected;
    } cases[] = {
        {0x20, "levels/gym.phd", LevelVersion::Tr1},
        {0x20, "levels/egypt.TuB", LevelVersion::Tub},
        {0x20, "tub", LevelVersion::Tub},
        {0x20, "ub", LevelVersion::Tr1},  // shorter than three characters: compared whole
        {0x2D, "wall.tr2", LevelVersion::Tr2},
        {0xFF080038, "jungle.tr2", LevelVersion::Tr3},
        {0xFF180038, "jungle.tr2", LevelVersion::Tr3},
        {0x00345254, "coastal.tr4", LevelVersion::Tr4},
        {0x00345254, "rome.TRC", LevelVersion::Tr5},
        {0x00345254, "rome.trc.bak", LevelVersion::Tr4},
        {0xFFFFFFF0, "odd.tr4", std::nullopt},
        {0x12345678, "junk.tr4", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectVersion(c.word, c.path), c.expected) << c.path << " " << std::hex << c.word;
    }
    // By default 0xFFFFFFF0 is refused even with a .tr4 path. Passing AltTr4Word::AcceptAsTr4
    // turns it into TR4.
    EXPECT_EQ(DetectVersion(0xFFFFFFF0, "odd.tr4", AltTr4Word::AcceptAsTr4), LevelVersion::Tr4);
}

TEST(LevelVersion, NamesRoundTrip) {
    for (int i = 1; i <= 6; ++i) {
        auto v = static_cast<LevelVersion>(i);
        EXPECT_EQ(ParseVersionName(VersionName(v)), v);
        // Prefixing "x" makes a minimal path, so each version's own word and usual extension must
        // detect back to that version.
        EXPECT_EQ(DetectVersion(VersionWord(v), std::string("x") + UsualExtension(v)), v);
    }
    EXPECT_EQ(ParseVersionName("tr3"), LevelVersion::Tr3);
    // ParseVersionName accepts lower case, and it returns nullopt for a name outside the six.
    EXPECT_FALSE(ParseVersionName("tr6").has_value());
}
