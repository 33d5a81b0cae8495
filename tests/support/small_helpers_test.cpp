#include <gtest/gtest.h>

#include <cmath>

#include "support/colour.h"
#include "support/errors.h"
#include "support/numeric.h"
#include "support/text.h"

using namespace vosk;

TEST(Text, IsAllDigits) {
    EXPECT_FALSE(IsAllDigits(""));
    EXPECT_FALSE(IsAllDigits("12a"));
    EXPECT_FALSE(IsAllDigits("-1"));
    EXPECT_FALSE(IsAllDigits(" 1"));
    EXPECT_TRUE(IsAllDigits("0"));
    EXPECT_TRUE(IsAllDigits("255"));
}

TEST(Text, FolderOfAcceptsBothSeparators) {
    EXPECT_EQ(FolderOf("C:\\level.tom"), "C:");
    EXPECT_EQ(FolderOf("C:\\trle\\maps\\a.tom"), "C:\\trle\\maps");
    EXPECT_EQ(FolderOf("/home/u/trle/maps/a.tom"), "/home/u/trle/maps");
    EXPECT_EQ(FolderOf("/home/u\\mixed/a.tom"), "/home/u\\mixed");
    EXPECT_EQ(FolderOf("a.tom"), "");
}

TEST(Colour, SplitsFiveBitComponentsUnscaled) {
    struct Case {
        std::uint16_t word;
        std::uint8_t b0, red, green, blue;
    } cases[] = {
        {0x7FFF, 0, 31, 31, 31},
        {0x8000, 0, 0, 0, 0},
        {0x001F, 0, 0, 0, 31},
        {0x7C00, 0, 31, 0, 0},
        {0x03E0, 0, 0, 31, 0},
        {0xFFFF, 0, 31, 31, 31},
    };
    for (const auto& c : cases) {
        std::uint32_t v = Color16To32(c.word);
        EXPECT_EQ(v & 0xFF, c.b0) << std::hex << c.word;
        EXPECT_EQ((v >> 8) & 0xFF, c.red) << std::hex << c.word;
        EXPECT_EQ((v >> 16) & 0xFF, c.green) << std::hex << c.word;
        EXPECT_EQ(v >> 24, c.blue) << std::hex << c.word;
    }
}

TEST(Colour, Tr4ColourOnTr3ScaleDoublesEachChannelAndClamps) {
    struct Case {
        unsigned in, out;
    } channels[] = {{0, 0}, {1, 2}, {8, 16}, {15, 30}, {16, 31}, {20, 31}, {31, 31}};
    for (int shift : {0, 5, 10}) {
        for (const auto& c : channels) {
            for (std::uint16_t bit15 : {0x0000, 0x8000}) {
                const auto word = static_cast<std::uint16_t>(bit15 | (c.in << shift));
                EXPECT_EQ(Tr4ColourOnTr3Scale(word), bit15 | (c.out << shift))
                    << "channel at bit " << shift << ", value " << c.in << ", bit 15 " << bit15;
            }
        }
    }
    // Channels are independent: each keeps its own value.
    EXPECT_EQ(Tr4ColourOnTr3Scale((3u << 10) | (16u << 5) | 31u), (6u << 10) | (31u << 5) | 31u);
}

TEST(Numeric, RoundsHalvesToEvenAndChecksRange) {
    EXPECT_EQ(RoundHalfEvenI32(1024.5, "fade"), 1024);
    EXPECT_EQ(RoundHalfEvenI32(1025.5, "fade"), 1026);
    EXPECT_EQ(RoundHalfEvenI32(-2.5, "fade"), -2);
    EXPECT_EQ(RoundHalfEvenI32(2.4999, "fade"), 2);
    EXPECT_THROW(RoundHalfEvenI32(3e9, "fade"), LevelError);
    EXPECT_THROW(RoundHalfEvenI32(std::nan(""), "fade"), LevelError);
    EXPECT_EQ(RoundHalfEvenI16(32767.4, "x"), 32767);
    EXPECT_THROW(RoundHalfEvenI16(32767.5, "x"), LevelError);  // rounds to 32768
}

TEST(Numeric, CheckedI16RaisesTheOverflowError) {
    EXPECT_EQ(CheckedI16(-32768, "sectors"), -32768);
    try {
        CheckedI16(180 * 200, "sector count");
        FAIL();
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Overflow);
        EXPECT_EQ(e.number(), 6);
        EXPECT_NE(std::string(e.what()).find("36000"), std::string::npos);
    }
}
