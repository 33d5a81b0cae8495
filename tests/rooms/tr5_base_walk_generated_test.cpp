#include <gtest/gtest.h>

#include "formats/level_map.h"
#include "formats/record_sizes.h"
#include "rooms/tr5_base_walk.h"
#include "tools/levelgen/levelgen.h"

using namespace vosk;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Listed {
    Tr5BaseWalk walk;
    std::uint64_t endsAt = 0;
    Bytes flags;
};

// WriteTr5Flags from the base's flag words, over the walker's map or label by label.
Listed List(const Bytes& bytes, const LevelMap* map, const LevelMap& at) {
    ByteReader in(bytes, "base level");
    in.seek(at.at(section::kTr5Header).offset);
    ByteWriter out;
    Log log;
    Listed l;
    l.walk = WriteTr5Flags(in, out, 3, 1, log, map);
    l.endsAt = in.absolutePos();
    l.flags = out.take();
    return l;
}

}  // namespace

// A generated TR5 base: the listing from the walker's rooms is the listing of the label-by-label
// walk, both end after the room block and the level data end is where the samples begin.
TEST(WriteTr5Flags, ListsGeneratedBasesFromTheWalkersRooms) {
    for (std::uint32_t seed : {2u, 9u}) {
        SCOPED_TRACE(seed);
        const Bytes bytes = gen::GenerateLevel({.version = LevelVersion::Tr5, .seed = seed, .rooms = 3 + int(seed)});
        const LevelMap map = WalkLevel(bytes, "base.trc", "base level");
        const Listed walked = List(bytes, &map, map);
        const Listed labels = List(bytes, nullptr, map);

        EXPECT_FALSE(walked.walk.labelMissing);
        EXPECT_EQ(walked.walk.Tr5NumRooms, map.rooms.size());
        EXPECT_EQ(walked.walk.Rooms3Listing, labels.walk.Rooms3Listing);
        std::string listing;
        for (const RoomInfo& r : map.rooms) listing += SignedDecimal(r.index) + "\t" + SignedDecimal(r.alternateRoom) + "\r\n";
        EXPECT_EQ(walked.walk.Rooms3Listing, listing);
        EXPECT_EQ(walked.walk.BaseDataEnd, map.tr5SampleStart);
        EXPECT_EQ(labels.walk.BaseDataEnd, map.tr5SampleStart);
        EXPECT_EQ(walked.endsAt, map.at(section::kRoomBlock).end());
        EXPECT_EQ(labels.endsAt, walked.endsAt);
        EXPECT_EQ(walked.flags, labels.flags);
    }
}

// Size words that end the level data inside a room: the walker only warns, the flag writer
// refuses the room in its own words, the same with the walker's map as without.
TEST(WriteTr5Flags, ARoomPastTheLevelDataIsRefusedOverTheWalkersMapToo) {
    Bytes bytes = gen::GenerateLevel({.version = LevelVersion::Tr5, .seed = 4, .rooms = 3});
    const LevelMap sound = WalkLevel(bytes, "base.trc", "base level");
    const std::uint64_t headerEnd = sound.at(section::kTr5Header).end();
    const std::uint64_t inRoom1 = sound.rooms.at(1).offset + 10;
    StoreU32(bytes.data() + headerEnd - 4, static_cast<std::uint32_t>(inRoom1 - headerEnd));
    const LevelMap map = WalkLevel(bytes, "base.trc", "base level");
    EXPECT_FALSE(map.warnings.empty());

    std::vector<std::string> errors;
    for (const LevelMap* m : {&map, static_cast<const LevelMap*>(nullptr)}) {
        SCOPED_TRACE(m ? "map" : "labels");
        try {
            List(bytes, m, map);
            ADD_FAILURE() << "accepted";
        } catch (const LevelError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::DamagedData);
            EXPECT_EQ(e.place().section, "rooms (room 1)");
            EXPECT_EQ(e.place().offset, sound.rooms.at(1).offset + 8);
            errors.push_back(e.what());
        }
    }
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], errors[1]);
}
