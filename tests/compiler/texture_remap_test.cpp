#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "compiler/texture_remap.h"
#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "support/errors.h"
#include "test_support/recorder.h"

using namespace vosk;
using vosk::test::Recorder;

namespace {

// Entries in text order: 12 -> 810, 3 -> 811, 5 -> 812 (5 is entry 2).
RoomTextureIds Table(Log& log) {
    TextureNumberList list;
    for (std::int32_t n : {12, 3, 5}) list.add(n);
    return BuildRoomTextureIds(list, 810, log);
}

// A TR1-TR3 room block in miniature: bytes before the faces, each room's rectangle count,
// rectangles, triangle count, triangles, and bytes after them. Texture word positions are
// collected so that the tests can check that nothing else changes.
struct Tr23Block {
    ByteWriter w;
    std::vector<std::size_t> facePos;
    std::vector<std::size_t> wordPos;

    void filler(std::size_t n) { w.fill(n, 0xAB); }
    void room(std::vector<std::uint16_t> rectWords, std::vector<std::uint16_t> triWords) {
        facePos.push_back(w.pos());
        w.u16(static_cast<std::uint16_t>(rectWords.size()));
        for (std::uint16_t t : rectWords) {
            for (std::uint16_t v : {1, 2, 3, 4}) w.u16(v);
            wordPos.push_back(w.pos());
            w.u16(t);
        }
        w.u16(static_cast<std::uint16_t>(triWords.size()));
        for (std::uint16_t t : triWords) {
            for (std::uint16_t v : {5, 6, 7}) w.u16(v);
            wordPos.push_back(w.pos());
            w.u16(t);
        }
    }
};

std::uint16_t WordAt(const std::vector<std::uint8_t>& b, std::size_t at) { return LoadU16(b.data() + at); }

// Every byte outside the texture words is unchanged.
void ExpectOnlyWordsChanged(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
                            const std::vector<std::size_t>& wordPos) {
    ASSERT_EQ(before.size(), after.size());
    std::set<std::size_t> allowed;
    for (std::size_t p : wordPos) allowed.insert({p, p + 1});
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (!allowed.count(i)) {
            EXPECT_EQ(before[i], after[i]) << "byte " << i;
        }
    }
}

}  // namespace

TEST(RemapTr23, RewritesFaceWordsKeepingTheDoubleSidedBitAndNothingElse) {
    Recorder r;
    RoomTextureIds ids = Table(r.log);
    Tr23Block b;
    b.filler(7);
    b.room({0x8005, 5, 3}, {12, 0x8003});
    b.filler(5);
    b.room({}, {});  // no faces: only the two counts are read past
    b.room({99}, {});  // 99 is in no entry: it takes entry 0's new number
    b.filler(3);
    const std::vector<std::uint8_t> before = b.w.data();
    std::vector<std::uint8_t> level = before;

    const std::size_t end = RemapTr23TextureIds(level, b.facePos, ids, r.log);

    const std::vector<std::uint16_t> expected = {812 + 32768, 812, 811, 810, 811 + 32768, 810};
    ASSERT_EQ(b.wordPos.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(WordAt(level, b.wordPos[k]), expected[k]) << k;
    ExpectOnlyWordsChanged(before, level, b.wordPos);
    EXPECT_EQ(end, level.size() - 3);  // after the last room's triangle count
    EXPECT_EQ(r.sink.messagesOnly().back(), "Remapping TR2/3 texture IDs");
    EXPECT_EQ(ids.newIdTrace, (std::vector<std::string>{"810", "811", "812", "========"}));
}

TEST(RemapTr23, PositionsAndCountsOutsideTheLevelAreErrorsNamingTheNewLevel) {
    Recorder r;
    RoomTextureIds ids = Table(r.log);
    Tr23Block b;
    b.filler(4);
    b.room({5, 5}, {3});
    std::vector<std::uint8_t> level = b.w.data();

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t pos;
        std::uint64_t offset;  // where the error is reported
    };
    std::vector<std::uint8_t> shortTriangles(level.begin(), level.end() - 1);
    std::vector<std::uint8_t> bigCount = level;
    StoreU16(bigCount.data() + 4, 1000);
    const Case cases[] = {
        {"position past the end", level, level.size() + 10, level.size() + 10},
        {"count word cut off", level, level.size() - 1, level.size() - 1},
        {"triangle cut off", shortTriangles, 4, 4 + 2 + 20 + 2},
        {"rectangle count too large", bigCount, 4, 4 + 2},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = c.bytes;
        const std::size_t pos[] = {c.pos};
        try {
            RemapTr23TextureIds(bytes, pos, ids, r.log);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const LevelError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::ReadPastEnd) << c.name;
            EXPECT_EQ(e.place().file, "new level") << c.name;
            EXPECT_EQ(e.place().section, "rooms") << c.name;
            EXPECT_EQ(e.place().offset, c.offset) << c.name;
        }
    }
}

TEST(RemapTr23, NewIdAbove32767Overflows) {
    Recorder r;
    TextureNumberList list;
    list.add(1);
    list.add(2);
    RoomTextureIds ids = BuildRoomTextureIds(list, 32767, r.log);  // 2 -> 32768
    Tr23Block b;
    b.room({1, 2}, {});
    std::vector<std::uint8_t> level = b.w.data();
    try {
        RemapTr23TextureIds(level, b.facePos, ids, r.log);
        FAIL() << "expected the overflow error";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Overflow);
        EXPECT_EQ(e.place().offset, b.wordPos[1]);
    }
}

namespace {

// A TR5 face list: 12-byte rectangles (texture word at 8, flags word at 10), 10-byte
// triangles (texture word at 6, flags word at 8), 0xCD 0xCD after an odd triangle count.
struct Tr5Block {
    ByteWriter w;
    std::vector<Tr5RoomFaces> rooms;
    std::vector<std::size_t> wordPos;

    void room(std::vector<std::uint16_t> rectWords, std::vector<std::uint16_t> triWords) {
        w.fill(6, 0x11);  // stands for the rest of the room before its faces
        rooms.push_back({w.pos(), static_cast<std::uint32_t>(rectWords.size()),
                         static_cast<std::uint32_t>(triWords.size())});
        for (std::uint16_t t : rectWords) {
            for (std::uint16_t v : {1, 2, 3, 4}) w.u16(v);
            wordPos.push_back(w.pos());
            w.u16(t);
            w.u16(0x0F0F);
        }
        for (std::uint16_t t : triWords) {
            for (std::uint16_t v : {5, 6, 7}) w.u16(v);
            wordPos.push_back(w.pos());
            w.u16(t);
            w.u16(0x0E0E);
        }
        if (triWords.size() % 2 == 1) w.fill(2, 0xCD);
        w.fill(4, 0x22);  // vertices and what follows
    }
};

}  // namespace

TEST(RemapTr5, RewritesFaceWordsAndLeavesFlagsAndOddTriangleFillerAlone) {
    Recorder r;
    RoomTextureIds ids = Table(r.log);
    Tr5Block b;
    b.room({0x8005, 12}, {3, 5, 0x8063});  // three triangles: two filler bytes follow; 99 is missing
    b.room({}, {});
    b.room({}, {0x8003, 5});
    const std::vector<std::uint8_t> before = b.w.data();
    std::vector<std::uint8_t> level = before;

    const std::size_t end = RemapTr5TextureIds(level, b.rooms, ids, r.log);

    const std::vector<std::uint16_t> expected = {812 + 32768, 810, 811, 812, 810 + 32768, 811 + 32768, 812};
    ASSERT_EQ(b.wordPos.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(WordAt(level, b.wordPos[k]), expected[k]) << k;
    ExpectOnlyWordsChanged(before, level, b.wordPos);
    EXPECT_EQ(end, b.wordPos.back() + 4);
    EXPECT_EQ(r.sink.messagesOnly().back(), "Remapping TR5 texture IDs");
    EXPECT_EQ(ids.newIdTrace.back(), "========");
}

TEST(RemapTr5, FaceListsPastTheEndAreErrors) {
    Recorder r;
    RoomTextureIds ids = Table(r.log);
    Tr5Block b;
    b.room({5}, {3});
    std::vector<std::uint8_t> level = b.w.data();
    Tr5RoomFaces tooMany = b.rooms[0];
    tooMany.numTriangles = 0xFFFFFFFFu;  // would reach far past the level
    const Tr5RoomFaces rooms[] = {tooMany};
    try {
        RemapTr5TextureIds(level, rooms, ids, r.log);
        FAIL() << "expected an error";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::ReadPastEnd);
        EXPECT_EQ(e.place().file, "new level");
        EXPECT_EQ(e.place().offset, b.rooms[0].firstRectanglePos + 12);
    }
    EXPECT_EQ(WordAt(level, b.wordPos[0]), 812);  // rooms are rewritten list by list, in order
}
