// The typed records read from a walked level, held against the generator's model of the level
// that was written: every version, every kind of record the readers return.
#include <gtest/gtest.h>

#include "formats/level_map.h"
#include "formats/level_records.h"
#include "tools/levelgen/levelgen.h"

using namespace vosk;

namespace {

// The six versions in the order of their enum values, 1 to 6. Each test loops over all of them so
// that every reader meets every record layout.
constexpr LevelVersion kAllVersions[] = {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2,
                                         LevelVersion::Tr3, LevelVersion::Tr4, LevelVersion::Tr5};

// The readers take the map and the bytes together. The map is walked over this same byte vector,
// and the model is what the bytes were serialized from.
struct Sample {
    gen::Level model;
    std::vector<std::uint8_t> bytes;
    LevelMap map;
};

// Seed 11 and 4 rooms are fixed, so each version gives the same level on every run. WalkLevel gets
// the file name the generator gives for that version and seed.
Sample Make(LevelVersion v) {
    Sample s;
    s.model = gen::Generate({.version = v, .seed = 11, .rooms = 4});
    s.bytes = gen::Serialize(s.model);
    s.map = WalkLevel(s.bytes, gen::DefaultFileName(v, 11));
    return s;
}

}  // namespace

TEST(LevelRecords, RoomSectorsAndStaticsAreTheRoomsAsWritten) {
    for (LevelVersion v : kAllVersions) {
        SCOPED_TRACE(VersionName(v));
        const Sample s = Make(v);
        const bool tr1 = v == LevelVersion::Tr1 || v == LevelVersion::Tub;

        std::vector<PlacedSector> sectors = ReadSectors(s.map, s.bytes);
        std::vector<PlacedStatic> statics = ReadRoomStatics(s.map, s.bytes);
        // ReadSectors and ReadRoomStatics return one flat list across all rooms. These cursors
        // step through it in room order, so the test also checks that room 0's records come first,
        // then room 1's, and so on.
        std::size_t nextSector = 0, nextStatic = 0;
        for (std::size_t r = 0; r < s.model.rooms.size(); ++r) {
            const gen::Room& room = s.model.rooms[r];
            for (std::size_t k = 0; k < room.sectors.size(); ++k, ++nextSector) {
                ASSERT_LT(nextSector, sectors.size());
                const PlacedSector& got = sectors[nextSector];
                const gen::RoomSector& want = room.sectors[k];
                EXPECT_EQ(got.room, r);
                // Sectors are stored x-major, with k = x * numZSectors + z. For example,
                // numZSectors 3 and k 7 give x 2 and z 1.
                EXPECT_EQ(got.x, k / room.numZSectors);
                EXPECT_EQ(got.z, k % room.numZSectors);
                // The reader's RoomSector is compared whole, with the model's six fields in
                // declaration order.
                EXPECT_EQ(got.sector, (RoomSector{want.floorDataIndex, want.boxIndex, want.roomBelow, want.floor,
                                                  want.roomAbove, want.ceiling}));
            }
            for (std::size_t k = 0; k < room.staticMeshes.size(); ++k, ++nextStatic) {
                ASSERT_LT(nextStatic, statics.size());
                const PlacedStatic& got = statics[nextStatic];
                const gen::RoomStaticMesh& want = room.staticMeshes[k];
                EXPECT_EQ(got.room, r);
                EXPECT_EQ(got.index, k);
                EXPECT_EQ(got.mesh, (RoomStaticMesh{want.x, want.y, want.z, want.rotation, want.shade1,
                                                    static_cast<std::uint16_t>(tr1 ? 0 : want.shade2), want.meshId}));
            }
        }
        // Once every model record has been matched, the cursors must equal the list sizes, or the
        // readers returned records the model lacks.
        EXPECT_EQ(nextSector, sectors.size());
        EXPECT_EQ(nextStatic, statics.size());
        // Without these, a level with no sectors or statics would pass every check above.
        EXPECT_FALSE(sectors.empty());
        EXPECT_FALSE(statics.empty());
    }
}

TEST(LevelRecords, MoveablesStaticMeshesAndObjectTexturesAreTheLevelsAsWritten) {
    for (LevelVersion v : kAllVersions) {
        SCOPED_TRACE(VersionName(v));
        const Sample s = Make(v);

        std::vector<MoveableRecord> moveables = ReadMoveables(s.map, s.bytes);
        std::vector<std::uint32_t> moveableIds = ReadMoveableIds(s.map, s.bytes);
        // This is an ASSERT because the loop indexes the model by the reader's count.
        ASSERT_EQ(moveables.size(), s.model.moveables.size());
        ASSERT_EQ(moveableIds.size(), moveables.size());
        for (std::size_t i = 0; i < moveables.size(); ++i) {
            const gen::Moveable& want = s.model.moveables[i];
            EXPECT_EQ(moveables[i].objectId, want.objectId);
            // The id list must agree with the full record at the same index.
            EXPECT_EQ(moveableIds[i], want.objectId);
            EXPECT_EQ(moveables[i].meshCount, want.meshCount);
            EXPECT_EQ(moveables[i].firstMesh, want.firstMesh);
            EXPECT_EQ(moveables[i].meshTree, want.meshTree);
            EXPECT_EQ(moveables[i].frameOffset, want.frameOffset);
            EXPECT_EQ(moveables[i].animation, want.animation);
        }

        std::vector<StaticMeshRecord> statics = ReadStaticMeshes(s.map, s.bytes);
        std::vector<std::uint32_t> staticIds = ReadStaticIds(s.map, s.bytes);
        ASSERT_EQ(statics.size(), s.model.staticMeshes.size());
        ASSERT_EQ(staticIds.size(), statics.size());
        for (std::size_t i = 0; i < statics.size(); ++i) {
            const gen::StaticMesh& want = s.model.staticMeshes[i];
            EXPECT_EQ(statics[i].staticId, want.staticId);
            EXPECT_EQ(staticIds[i], want.staticId);
            EXPECT_EQ(statics[i].mesh, want.mesh);
            EXPECT_EQ(statics[i].visibilityBox, want.visibilityBox);
            EXPECT_EQ(statics[i].collisionBox, want.collisionBox);
            EXPECT_EQ(statics[i].flags, want.flags);
        }

        // The fields a version's record does not hold read as 0.
        const bool packed = v == LevelVersion::Tr4 || v == LevelVersion::Tr5;
        // TR4 and TR5 records hold flags, width and vOrigin, and only TR5 holds filler. Every
        // other version must read those fields as 0.
        std::vector<ObjectTexture> textures = ReadObjectTextures(s.map, s.bytes);
        ASSERT_EQ(textures.size(), s.model.objectTextures.size());
        for (std::size_t i = 0; i < textures.size(); ++i) {
            const gen::ObjectTexture& want = s.model.objectTextures[i];
            EXPECT_EQ(textures[i].attribute, want.attribute);
            EXPECT_EQ(textures[i].tile, want.tile);
            EXPECT_EQ(textures[i].flags, packed ? want.flags : 0);
            // All four corners are checked, each with its coordinate and pixel parts kept apart.
            for (std::size_t c = 0; c < 4; ++c) {
                EXPECT_EQ(textures[i].corners[c].xCoordinate, want.corners[c].xCoordinate);
                EXPECT_EQ(textures[i].corners[c].xPixel, want.corners[c].xPixel);
                EXPECT_EQ(textures[i].corners[c].yCoordinate, want.corners[c].yCoordinate);
                EXPECT_EQ(textures[i].corners[c].yPixel, want.corners[c].yPixel);
            }
            EXPECT_EQ(textures[i].width, packed ? want.width : 0u);
            EXPECT_EQ(textures[i].vOrigin, packed ? want.vOrigin : 0u);
            EXPECT_EQ(textures[i].filler, v == LevelVersion::Tr5 ? want.filler : 0);
        }
    }
}
