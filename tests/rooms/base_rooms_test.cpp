#include <gtest/gtest.h>

#include "room_fixture.h"
#include "rooms/base_rooms.h"
#include "test_support/recorder.h"

using namespace vosk;
using vosk::test::Recorder;

namespace {

std::vector<std::uint8_t> BaseRoomBlock(LevelVersion layout, const std::vector<Tr4Room>& rooms, std::uint16_t count) {
    ByteWriter w;
    w.u32(0x00C0FFEE);
    w.u16(count);
    for (const auto& r : rooms) test::WriteRoomLayout(w, r, layout);
    w.u32(0x5EC7104D);  // what follows the rooms: the base's floor data count
    return w.take();
}

}  // namespace

// Each older layout has its own vertex, light and static sizes and its own trailing words;
// a walk in the wrong layout would stop anywhere but at the floor data.
TEST(ParseBaseRooms, WalksEveryOlderLayoutToItsFloorData) {
    for (LevelVersion v : {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2, LevelVersion::Tr3}) {
        SCOPED_TRACE(VersionName(v));
        std::vector<Tr4Room> rooms = {test::MakeRoom(3), test::MakeRoom(4), test::MakeRoom(5)};
        auto bytes = BaseRoomBlock(v, rooms, 3);
        ByteReader in(bytes, "base level");
        Recorder rec;

        BaseRooms parsed = ParseBaseRooms(in, v, rec.log);

        EXPECT_EQ(parsed.LevelDataLead, 0x00C0FFEEu);
        ASSERT_EQ(parsed.Rooms.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(parsed.Rooms[i], test::AsReadIn(rooms[i], v));
        EXPECT_EQ(in.u32(), 0x5EC7104Du);
        EXPECT_EQ(rec.sink.messagesOnly(), std::vector<std::string>{"Parsing base level rooms"});
        EXPECT_EQ(rec.sink.progress, (std::vector<std::int16_t>{63, 66, 70}));
    }
}

TEST(ParseBaseRooms, RoomCountsOutsideTheTableAreErrors) {
    struct Case {
        std::uint16_t count;
        ErrorKind kind;
    };
    for (const Case c : {Case{0, ErrorKind::DivisionByZero}, Case{257, ErrorKind::IndexOutOfRange}}) {
        SCOPED_TRACE(c.count);
        // 257 rooms all present: the first 256 are parsed, then the table is full.
        std::vector<Tr4Room> rooms(c.count == 0 ? 0 : c.count, test::MakeRoom(1));
        auto bytes = BaseRoomBlock(LevelVersion::Tr2, rooms, c.count);
        ByteReader in(bytes, "base level");
        Recorder rec;
        try {
            ParseBaseRooms(in, LevelVersion::Tr2, rec.log);
            FAIL() << "accepted";
        } catch (const LevelError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.place().file, "base level");
        }
        if (c.count == 257) {
            // The bar moved over the parsed rooms before the limit stopped the walk.
            ASSERT_EQ(rec.sink.progress.size(), 256u);
            EXPECT_EQ(rec.sink.progress.back(), 69);
        }
    }
}
