#include <gtest/gtest.h>

#include "formats/level_map.h"
#include "rooms/base_rooms.h"
#include "tools/levelgen/levelgen.h"

using namespace vosk;

// Generated bases of every older layout, read at the walker's places and, as for a base the
// walker could not read, room after room: either way the reader ends exactly where the section
// walker says the room block ends, with the walker's element counts for every room.
TEST(ParseBaseRooms, WalksGeneratedBasesOfEveryOlderLayout) {
    for (LevelVersion v : {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2, LevelVersion::Tr3}) {
        for (std::uint32_t seed : {3u, 8u}) {
          for (bool withMap : {true, false}) {
            SCOPED_TRACE(testing::Message() << VersionName(v) << " seed " << seed << (withMap ? " map" : " no map"));
            auto bytes = gen::GenerateLevel({.version = v, .seed = seed, .rooms = 2 + static_cast<int>(seed)});
            LevelMap map = WalkLevel(bytes, gen::DefaultFileName(v, seed), "base level");
            const SectionInfo& block = map.at(section::kRoomBlock);
            ByteReader in(bytes, "base level");
            in.seek(block.offset);
            Log log;

            BaseRooms parsed = ParseBaseRooms(in, v, log, withMap ? &map : nullptr);

            EXPECT_EQ(in.pos(), block.end());
            EXPECT_EQ(parsed.LevelDataLead, map.levelDataLead);
            ASSERT_EQ(parsed.Rooms.size(), map.rooms.size());
            for (std::size_t i = 0; i < map.rooms.size(); ++i) {
                const RoomInfo& want = map.rooms[i];
                const Tr4Room& got = parsed.Rooms[i];
                EXPECT_EQ(got.Vertices.size(), want.vertices);
                EXPECT_EQ(got.Rectangles.size(), want.rectangles);
                EXPECT_EQ(got.Triangles.size(), want.triangles);
                EXPECT_EQ(got.Sprites.size(), want.sprites);
                EXPECT_EQ(got.Portals.size(), want.portals);
                EXPECT_EQ(got.Sectors.size(), std::size_t{want.zSectors} * want.xSectors);
                EXPECT_EQ(got.Tr1Lights.size() + got.Tr2Lights.size() + got.Tr3Lights.size(), want.lights);
                EXPECT_EQ(got.StaticMeshes.size(), want.staticMeshes);
                EXPECT_EQ(got.AlternateRoom, want.alternateRoom);
                EXPECT_EQ(got.Flags, want.flags);
                EXPECT_EQ(got.AlternateGroup, want.alternateGroup);
                EXPECT_EQ(got.X, want.x);
                EXPECT_EQ(got.YTop, want.yTop);
            }
          }
        }
    }
}
