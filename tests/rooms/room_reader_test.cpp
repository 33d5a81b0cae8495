#include <gtest/gtest.h>

#include "room_fixture.h"
#include "rooms/room_reader.h"
#include "rooms/source_rooms.h"
#include "test_support/recorder.h"

using namespace vosk;
using vosk::test::Recorder;

namespace {

// The start of an unpacked TR4 level: lead word, room count, rooms, then a floor data count.
std::vector<std::uint8_t> Tr4RoomBlock(const std::vector<Tr4Room>& rooms) {
    ByteWriter w;
    w.u32(0xABCD0001);
    w.u16(static_cast<std::uint16_t>(rooms.size()));
    for (const auto& r : rooms) test::WriteRoomLayout(w, r, LevelVersion::Tr4);
    w.u32(0xF1F1F1F1);  // the floor data count that follows the rooms
    return w.take();
}

}  // namespace

TEST(ReadSourceRooms, ReadsEveryFieldAndStopsAtTheFloorData) {
    std::vector<Tr4Room> rooms = {test::MakeRoom(1), test::MakeRoom(2)};
    rooms[1].Rectangles.clear();  // an empty list: the next count follows at once
    rooms[1].Lights.clear();
    auto bytes = Tr4RoomBlock(rooms);
    ByteReader in(bytes, "source level geometry");
    Recorder rec;

    SourceRooms read = ReadSourceRooms(in, rec.log);

    EXPECT_EQ(read.LevelDataLead, 0xABCD0001u);
    ASSERT_EQ(read.NumRooms(), 2);
    EXPECT_EQ(read.Rooms[0], test::AsReadIn(rooms[0], LevelVersion::Tr4));
    EXPECT_EQ(read.Rooms[1], test::AsReadIn(rooms[1], LevelVersion::Tr4));
    EXPECT_EQ(in.u32(), 0xF1F1F1F1u);
    EXPECT_EQ(rec.sink.messagesOnly(), (std::vector<std::string>{"Reading rooms", "   Number of rooms: 2"}));
    EXPECT_EQ(rec.sink.progress, (std::vector<std::int16_t>{50, 60}));
}

TEST(ReadSourceRooms, NoRoomsIsADivisionByZeroAfterTheCountIsLogged) {
    auto bytes = Tr4RoomBlock({});
    ByteReader in(bytes, "source level geometry");
    Recorder rec;
    try {
        ReadSourceRooms(in, rec.log);
        FAIL() << "a level without rooms was accepted";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::DivisionByZero);
    }
    EXPECT_TRUE(rec.sink.hasLine("   Number of rooms: 0"));
}

// Damaged rooms: each must end in a typed error at the field that is wrong, never a crash or
// a huge allocation.
TEST(ReadRoom, DamagedRoomsRaiseTypedErrorsAtTheirOffset) {
    struct Case {
        const char* name;
        void (*damage)(std::vector<std::uint8_t>&);
        ErrorKind kind;
        std::uint64_t offset;  // where the error points; the vertex count sits at 20
    };
    const Case cases[] = {
        {"vertex count negative as a 16-bit number",
         [](std::vector<std::uint8_t>& b) { StoreU16(b.data() + 20, 0x8000); }, ErrorKind::Overflow, 20},
        {"vertex count larger than the file",
         [](std::vector<std::uint8_t>& b) { StoreU16(b.data() + 20, 30000); }, ErrorKind::ReadPastEnd, 22},
        {"truncated inside the last field", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 1); },
         ErrorKind::ReadPastEnd, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteWriter w;
        test::WriteRoomLayout(w, test::MakeRoom(1), LevelVersion::Tr4);
        auto bytes = w.take();
        c.damage(bytes);
        ByteReader in(bytes, "source level geometry");
        try {
            ReadRoom(in, LevelVersion::Tr4, 0);
            FAIL() << "damage not detected";
        } catch (const LevelError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.place().file, "source level geometry");
            EXPECT_EQ(e.place().section, "rooms (room 0)");
            if (c.offset) {
                EXPECT_EQ(e.place().offset, c.offset);
            }
        }
    }
}

TEST(ReadRoom, SectorProductAbove32767Overflows) {
    Tr4Room r = test::MakeRoom(1);
    r.NumZSectors = 200;
    r.NumXSectors = 200;  // 40000 sectors: no 16-bit count holds them
    ByteWriter w;
    test::WriteRoomLayout(w, r, LevelVersion::Tr4);
    ByteReader in(w.data(), "source level geometry");
    EXPECT_THROW(
        try { ReadRoom(in, LevelVersion::Tr4, 0); } catch (const LevelError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Overflow);
            throw;
        },
        LevelError);
}
