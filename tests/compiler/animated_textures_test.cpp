/*
 * Tests how the animated texture list is rebuilt and written back. RebuildAnimatedTextures reads
 * the words as a stored count, which it ignores, followed by groups. Each group is a word n
 * followed by n + 1 texture numbers. Every number is added to the TextureNumberList after the ones
 * already listed. BuildTextureTables then maps those numbers to new ids from a start value.
 * RewriteAnimatedTextures overwrites the list in place with the real group count and the new ids,
 * or throws a LevelError when the list is too long, malformed, out of range or past the end of the
 * file.
 */
#include <gtest/gtest.h>

#include <vector>

#include "compiler/animated_textures.h"
#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "support/errors.h"
#include "test_support/recorder.h"

using namespace vosk;
using vosk::test::Recorder;

namespace {

using Words = std::vector<std::uint16_t>;
using Groups = std::vector<std::vector<std::int16_t>>;

// Lays the words out in sequence, each through ByteWriter::u16, as a file holds them.
std::vector<std::uint8_t> Bytes(const Words& words) {
    ByteWriter w;
    for (auto v : words) w.u16(v);
    return w.take();
}

}  // namespace

// The groups must use up the words exactly, with no stored count bounding them: {1, 2, 40, 41, 42}
// gives one group of 2 + 1 numbers.
TEST(RebuildAnimatedTextures, ParsesGroupsByConsumingWordsAndRegistersEveryNumber) {
    struct Case {
        const char* name;
        Words words;
        Groups groups;
    };
    const Case cases[] = {
        {"one group of three", {1, 2, 40, 41, 42}, {{40, 41, 42}}},
        {"two groups end exactly at the last word", {2, 0, 7, 1, 8, 9}, {{7}, {8, 9}}},
        {"stored count is ignored", {9, 0, 7, 1, 8, 9}, {{7}, {8, 9}}},
        {"negative texture numbers are kept", {1, 1, 0xFFFD, 4}, {{-3, 4}}},
    };
    for (const auto& c : cases) {
        Recorder r;
        TextureNumberList numbers;
        numbers.add(500);  // a face number already listed stays
        AnimatedTextures parsed = RebuildAnimatedTextures(c.words, numbers, r.log);
        EXPECT_EQ(parsed.groups, c.groups) << c.name;
        std::vector<std::int32_t> expected = {500};
        // Numbers are appended in group order after the 500 that was already there.
        for (const auto& g : c.groups) expected.insert(expected.end(), g.begin(), g.end());
        EXPECT_EQ(numbers.numbers(), expected) << c.name;
        EXPECT_EQ(r.sink.messagesOnly(), std::vector<std::string>{"Rebuilding animated textures table"}) << c.name;
    }
}

TEST(RebuildAnimatedTextures, FewerThanTwoWordsDoNothing) {
    // Both an empty list and a lone count word leave nothing to parse, and nothing is logged.
    for (const Words& words : {Words{}, Words{3}}) {
        Recorder r;
        TextureNumberList numbers;
        AnimatedTextures parsed = RebuildAnimatedTextures(words, numbers, r.log);
        EXPECT_TRUE(parsed.groups.empty());
        EXPECT_TRUE(numbers.empty());
        EXPECT_TRUE(r.sink.lines.empty());

        RoomTextureIds ids;
        std::vector<std::uint8_t> file = {0x03, 0x00, 0x77};
        // With no groups the rewrite touches no byte, so even a short file stays as it was.
        RewriteAnimatedTextures(file, 0, parsed, ids);
        EXPECT_EQ(file, (std::vector<std::uint8_t>{0x03, 0x00, 0x77}));  // kept as copied
    }
}

TEST(RebuildAnimatedTextures, At255GroupsTheNextGroupIsAnIndexError) {
    Words words = {255};
    // Each group is n = 0 plus one number, so it takes two words.
    for (std::uint16_t g = 0; g < 255; ++g) words.insert(words.end(), {0, g});
    Recorder r;
    TextureNumberList numbers;
    EXPECT_EQ(RebuildAnimatedTextures(words, numbers, r.log).groups.size(), 255u);

    words.insert(words.end(), {0, 999});  // group 256
    TextureNumberList more;
    // The list holds one count word and 255 two-word groups, 511 words in all, so the extra group
    // starts at byte 1022.
    try {
        RebuildAnimatedTextures(words, more, r.log);
        FAIL() << "expected the index error";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::IndexOutOfRange);
        EXPECT_NE(std::string(e.what()).find("255 groups"), std::string::npos) << e.what();
        EXPECT_EQ(e.place().offset, 2u * (1 + 2 * 255));  // the 256th group's first word
    }
}

TEST(RebuildAnimatedTextures, GroupsThatDoNotEndAtTheLastWordAreIndexErrors) {
    const Words cases[] = {
        {1, 3, 40, 41},        // the group wants four numbers; two words are left
        {2, 0, 7, 1, 8},       // the second group is cut off
        {1, 0xFFFF, 5},        // n = -1: a group cannot end before it starts
        {1, 0x7FFF, 1, 2, 3},  // a huge n reads nothing past the words
    };
    // Each of these lists is either not used up exactly by whole groups or runs past its end.
    for (const auto& words : cases) {
        Recorder r;
        TextureNumberList numbers;
        try {
            RebuildAnimatedTextures(words, numbers, r.log);
            ADD_FAILURE() << "no error for a list of " << words.size() << " words";
        } catch (const LevelError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::IndexOutOfRange);
            EXPECT_EQ(e.place().section, "animated textures");
        }
    }
}

TEST(AnimatedTextures, RewriteWritesTheGroupCountFoundAndTheNewNumbersInPlace) {
    Recorder r;
    TextureNumberList numbers;
    numbers.add(8);   // a face uses texture 8
    numbers.add(77);  // and 77, which no group uses
    const Words words = {5, 1, 9, 8, 0, 9};  // stored count 5, groups {9, 8} and {9}
    TextureTables tables = BuildTextureTables(numbers, words, 100, r.log);

    EXPECT_EQ(r.sink.messagesOnly(),
              (std::vector<std::string>{"Building room texture IDs", "Rebuilding animated textures table"}));
    // Text order of 8, 77, 9, 8, 9: 77 -> 100, 8 -> 101, 9 -> 102.
    ASSERT_EQ(tables.ids.count(), 3);
    EXPECT_EQ(tables.ids.entries[0].sourceId, 77);
    // The first word becomes 2, the number of groups found rather than the stored 5; each n word
    // stays the same and only the numbers are remapped.
    EXPECT_EQ(RewrittenAnimatedTextureWords(tables.animated, tables.ids), (Words{2, 1, 102, 101, 0, 102}));

    // The list sits after its word count in a bigger file; only the list changes.
    ByteWriter file;
    file.fill(3, 0xEE);
    file.u32(static_cast<std::uint32_t>(words.size()));
    // The list's words begin right after the three filler bytes and the u32 count.
    const std::size_t animTexPos = file.pos();
    file.bytes(Bytes(words));
    file.fill(2, 0xEE);
    std::vector<std::uint8_t> bytes = file.take();
    RewriteAnimatedTextures(bytes, animTexPos, tables.animated, tables.ids, "temp.tr2");

    ByteWriter want;
    want.fill(3, 0xEE);
    want.u32(6);
    want.bytes(Bytes({2, 1, 102, 101, 0, 102}));
    want.fill(2, 0xEE);
    EXPECT_EQ(bytes, want.data());
}

TEST(AnimatedTextures, RewriteRangeErrors) {
    Recorder r;
    TextureNumberList numbers;
    const Words words = {1, 1, 3, 4};
    TextureTables tables = BuildTextureTables(numbers, words, 32767, r.log);  // 3 -> 32767, 4 -> 32768

    // The four words fit in eight bytes, so only the 32768 that is out of int16 range can fail
    // here.
    std::vector<std::uint8_t> room(8, 0);
    EXPECT_THROW(RewriteAnimatedTextures(room, 0, tables.animated, tables.ids), LevelError);  // 32768

    TextureTables fine = BuildTextureTables(numbers, words, 0, r.log);
    // Seven bytes is one byte short of the four words.
    std::vector<std::uint8_t> shortFile(7, 0);
    try {
        RewriteAnimatedTextures(shortFile, 0, fine.animated, fine.ids, "temp.tr2");
        FAIL() << "expected an error";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::ReadPastEnd);
        EXPECT_EQ(e.place().file, "temp.tr2");
    }
    // The failed rewrite left no byte partly written.
    EXPECT_EQ(shortFile, std::vector<std::uint8_t>(7, 0));
}
