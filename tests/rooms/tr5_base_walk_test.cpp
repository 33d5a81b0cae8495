#include <gtest/gtest.h>

#include "rooms/tr5_base_walk.h"
#include "test_support/recorder.h"

using namespace vosk;
using vosk::test::Recorder;

namespace {

// A TR5 header and room block with rooms of the given alternate room numbers; `label`
// replaces the label of the last room.
std::vector<std::uint8_t> Tr5Base(const std::vector<std::int16_t>& alternates, const char* label = "XELA") {
    ByteWriter rooms;
    for (std::size_t i = 0; i < alternates.size(); ++i) {
        rooms.text(i + 1 == alternates.size() ? label : "XELA");
        rooms.u32(100);
        rooms.fill(76, 0xCD);
        rooms.i16(alternates[i]);
        rooms.fill(22, 0);
    }
    ByteWriter w;
    w.u16(3), w.u16(1), w.fill(28, 0x77);  // the base's own flags and filler
    std::uint32_t dataSize = static_cast<std::uint32_t>(4 + 4 + rooms.pos() + 6);
    w.u32(dataSize), w.u32(dataSize);
    w.u32(0x1EAD);
    w.u32(static_cast<std::uint32_t>(alternates.size()));
    w.bytes(rooms.data());
    w.fill(6, 0x11);    // the rest of the level data
    w.fill(10, 0x5A);   // the samples
    return w.take();
}

}  // namespace

TEST(WriteTr5Flags, WritesTheChosenFlagsAndListsTheBaseRooms) {
    auto bytes = Tr5Base({-1, 2, -1});
    ByteReader in(bytes, "base level");
    ByteWriter out;
    Recorder rec;

    Tr5BaseWalk walk = WriteTr5Flags(in, out, 4, 2, rec.log);

    EXPECT_FALSE(walk.labelMissing);
    EXPECT_EQ(walk.Tr5NumRooms, 3u);
    EXPECT_EQ(walk.Rooms3Listing, " 0\t-1\r\n 1\t 2\r\n 2\t-1\r\n");
    EXPECT_EQ(walk.BaseDataEnd, bytes.size() - 10);
    EXPECT_EQ(in.pos(), bytes.size() - 16);
    std::vector<std::uint8_t> flags = {4, 0, 2, 0};
    flags.resize(32, 0);
    EXPECT_EQ(out.data(), flags);
    EXPECT_EQ(rec.sink.messagesOnly(), std::vector<std::string>{"Writing TR5 flags"});
}

TEST(WriteTr5Flags, AMissingLabelStopsTheWalkWithItsLine) {
    auto bytes = Tr5Base({-1, 5}, "XALE");
    ByteReader in(bytes, "base level");
    ByteWriter out;
    Recorder rec;
    Tr5BaseWalk walk = WriteTr5Flags(in, out, 0, 0, rec.log);
    EXPECT_TRUE(walk.labelMissing);
    EXPECT_EQ(walk.Rooms3Listing, " 0\t-1\r\n");
    EXPECT_TRUE(rec.sink.hasLine("ConvertLevel() -> Error while parsing rooms: XELA label not found"));
}

TEST(WriteTr5Flags, ARoomShorterThanItsHeaderIsDamagedData) {
    auto bytes = Tr5Base({-1});
    StoreU32(bytes.data() + 48 + 4, 10);  // the room's size word
    ByteReader in(bytes, "base level");
    ByteWriter out;
    Log log;
    try {
        WriteTr5Flags(in, out, 0, 0, log);
        FAIL() << "accepted";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::DamagedData);
    }
}

// Size words that point outside the file or a room size past the level data: the error names
// the section (the room) and an offset, and nothing is read out of bounds.
TEST(WriteTr5Flags, SizesPastTheLevelDataAreErrorsNamingTheRoom) {
    struct Case {
        const char* name;
        std::size_t at;       // the word changed
        std::uint32_t value;
        ErrorKind kind;
        const char* section;
    };
    const Case cases[] = {
        {"level data size past the file", 36, 1000000, ErrorKind::ReadPastEnd, "TR5 header"},
        {"second room past the level data", 48 + 100 + 8 + 4, 100 + 6 + 1, ErrorKind::DamagedData, "rooms (room 1)"},
        {"room size near 4 GiB", 48 + 4, 0xFFFFFFF0u, ErrorKind::DamagedData, "rooms (room 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = Tr5Base({-1, 0});
        StoreU32(bytes.data() + c.at, c.value);
        ByteReader in(bytes, "base level");
        ByteWriter out;
        Log log;
        try {
            WriteTr5Flags(in, out, 0, 0, log);
            ADD_FAILURE() << "accepted";
        } catch (const LevelError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.place().section, c.section);
            EXPECT_NE(e.place().offset, ErrorPlace::kNoOffset);
        }
    }
}
