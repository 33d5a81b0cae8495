// Converts generated TR4 sources with generated TR3 bases and checks the new level section by
// section against where each section comes from: the base, the source, or a conversion.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "convert_fixture.h"
#include "e2e_checks.h"
#include "rooms/room_reader.h"

using namespace vosk;
using namespace vosk::test;
namespace sec = vosk::section;

namespace {

// A source object texture as the TR3 level holds it: triangle flag cleared, page moved past
// the base's pages, corner marker bytes 0 made 1 (page and texel bytes are compared by what
// they draw).
Bytes Tr3TextureFrom(const gen::ObjectTexture& t, std::uint32_t basePages) {
    ByteWriter w;
    w.u16(t.attribute);
    w.u16(static_cast<std::uint16_t>((t.tile & 0x7FFF) + basePages));
    for (const auto& c : t.corners) {
        w.u8(c.xCoordinate == 0 ? 1 : c.xCoordinate);
        w.u8(c.xPixel);
        w.u8(c.yCoordinate == 0 ? 1 : c.yCoordinate);
        w.u8(c.yPixel);
    }
    return w.take();
}

// The TR3 game draws a light colour at half TR4's strength: each 5-bit channel is doubled and
// held at 31, bit 15 untouched.
std::uint16_t OnTr3Scale(std::uint16_t w) {
    const unsigned red = (w >> 10) & 31, green = (w >> 5) & 31, blue = w & 31;
    auto twice = [](unsigned c) { return std::min(2 * c, 31u); };
    return static_cast<std::uint16_t>((w & 0x8000) | (twice(red) << 10) | (twice(green) << 5) | twice(blue));
}

void CheckRoom(const Tr4Room& got, const gen::Room& src, const ConvertOptions& o, const TextureCheck& textures) {
    CheckKeptRoomFields(got, src, textures);
    EXPECT_EQ(got.NumDataWords, (12 * src.vertices.size() + 10 * src.rectangles.size() + 8 * src.triangles.size() +
                                 4 * src.sprites.size() + 8) / 2);
    ASSERT_EQ(got.Vertices.size(), src.vertices.size());
    for (std::size_t i = 0; i < src.vertices.size(); ++i) {
        const auto& v = src.vertices[i];
        const std::uint16_t colour = OnTr3Scale(v.colour);
        EXPECT_EQ(got.Vertices[i],
                  (RoomVertex{v.x, v.y, v.z, static_cast<std::int16_t>(colour), v.attributes, colour}));
    }
    ASSERT_EQ(got.Sectors.size(), src.sectors.size());
    for (std::size_t i = 0; i < src.sectors.size(); ++i) {
        const auto& s = src.sectors[i];
        EXPECT_EQ(got.Sectors[i], (RoomSector{s.floorDataIndex, s.boxIndex, s.roomBelow, s.floor, s.roomAbove,
                                              s.ceiling}));
    }
    EXPECT_EQ(got.Ambient1, 8191 - 32 * static_cast<std::int16_t>(src.ambient2));
    EXPECT_EQ(got.Ambient2, 0);
    ASSERT_EQ(got.Tr3Lights.size(), src.lights.size());
    for (std::size_t i = 0; i < src.lights.size(); ++i) {
        const auto& l = src.lights[i];
        const Tr3Light& t = got.Tr3Lights[i];
        EXPECT_EQ(t.X, l.x);
        EXPECT_EQ(t.Y, l.y);
        EXPECT_EQ(t.Z, l.z);
        EXPECT_EQ(t.Colour, (std::array<std::uint8_t, 4>{l.red, l.green, l.blue, 0}));
        EXPECT_EQ(t.Intensity, l.type == 3 ? -l.intensity : l.intensity);
        EXPECT_EQ(t.Fade, l.type == 1 ? static_cast<std::int32_t>(std::nearbyint(l.out - l.in)) : 0);
    }
    if (o.eraseStaticMeshes) {
        EXPECT_TRUE(got.StaticMeshes.empty());
    } else {
        ASSERT_EQ(got.StaticMeshes.size(), src.staticMeshes.size());
        for (std::size_t i = 0; i < src.staticMeshes.size(); ++i) {
            const auto& s = src.staticMeshes[i];
            std::uint16_t slot = static_cast<std::int16_t>(s.meshId) > 49 ? 0 : s.meshId;
            EXPECT_EQ(got.StaticMeshes[i],
                      (RoomStaticMesh{s.x, s.y, s.z, s.rotation, OnTr3Scale(s.shade1), s.shade2, slot}));
        }
    }
    EXPECT_EQ(got.WaterScheme, src.waterScheme);
    EXPECT_EQ(got.ReverbInfo, src.reverbInfo);
    EXPECT_EQ(got.AlternateGroup, src.alternateGroup);
}

struct Case {
    std::uint32_t seed;
    int rooms;
    int pages;
    std::uint32_t tr3Word;
    bool eraseItems, eraseStatics, cutScene;
};

const Case kCases[] = {
    {1, 3, 2, kVersionWordTr3b, false, false, false},
    {2, 5, 1, kVersionWordTr3a, true, false, false},
    {3, 1, 3, kVersionWordTr3b, false, true, true},
    {4, 8, 4, kVersionWordTr3a, false, true, false},
    {6, 4, 2, kVersionWordTr3a, true, false, true},
    {5, 2, 0, kVersionWordTr3b, false, false, true},
};

}  // namespace

TEST(ConvertLevelTr3, GeneratedLevelsConvertSectionBySection) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(testing::Message() << "seed " << k.seed << " rooms " << k.rooms << " pages " << k.pages);
        ScratchFolder dir("e2e");
        gen::Level srcModel = gen::Generate({.version = LevelVersion::Tr4, .seed = k.seed, .rooms = k.rooms,
                                             .pages = k.pages});
        gen::Level baseModel = gen::Generate({.version = LevelVersion::Tr3, .tr3Word = k.tr3Word,
                                              .seed = k.seed + 100, .rooms = 2 + k.rooms % 3});
        PlaceBaseStatics(srcModel, baseModel);
        HoldSourceObjects(baseModel, srcModel);
        WriteBytes(dir / "source.tr4", gen::Serialize(srcModel));
        WriteBytes(dir / "base.tr2", gen::Serialize(baseModel));
        ConvertOptions o;
        o.eraseItems = k.eraseItems;
        o.eraseStaticMeshes = k.eraseStatics;
        o.cutScene = k.cutScene;
        ConversionRun run;
        Convert(run, dir / "source.tr4", dir / "base.tr2", dir / "new.tr2", o);
        ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;

        WalkedLevel src = WalkBytes(ReadBytes(dir / "source.tr4"), "source.tr4");
        WalkedLevel base = WalkBytes(ReadBytes(dir / "base.tr2"), "base.tr2");
        WalkedLevel out = WalkBytes(ReadBytes(dir / "new.tr2"), "new.tr2");
        ASSERT_EQ(out.map.version, LevelVersion::Tr3);
        EXPECT_EQ(LoadU32(out.bytes.data()), k.tr3Word);
        EXPECT_TRUE(fs::exists(dir / "rooms3.dat"));
        EXPECT_EQ(fs::file_size(dir / "rooms3.dat"), 0u);

        // Palettes and pages: the base's 8-bit pages, the packed source texels in the base's
        // palette, the base's 16-bit pages, then the packed source texels (what each texture
        // draws is checked with the textures).
        EXPECT_EQ(ToBytes(out.section(sec::kPalette)), ToBytes(base.section(sec::kPalette)));
        EXPECT_EQ(ToBytes(out.section(sec::kPalette16)), ToBytes(base.section(sec::kPalette16)));
        const std::uint32_t basePages = CheckBasePagesFirst(out, base);
        EXPECT_EQ(out.count(sec::kPages8), basePages + PackedPagesLogged(run.rec.messagesOnly()));
        const Bytes sourcePages16 = src.inflated(sec::kChunk16);

        // Sections taken whole from the base, and from the source.
        EXPECT_EQ(out.map.levelDataLead, base.map.levelDataLead);
        ExpectSectionsAsIn(out, base,
                           {sec::kMeshData, sec::kMeshPointers, sec::kAnimations, sec::kStateChanges,
                            sec::kAnimDispatches, sec::kAnimCommands, sec::kMeshTrees, sec::kFrames, sec::kMoveables,
                            sec::kStaticMeshes, sec::kSpriteTextures, sec::kSpriteSequences});
        ExpectSectionsAsIn(out, src,
                           {sec::kFloorData, sec::kCameras, sec::kSoundSources, sec::kBoxes, sec::kOverlaps, sec::kZones});

        // Object textures: the base's, then one per distinct source number used by a face or an
        // animated texture.
        const std::uint32_t baseCount = CheckObjectTextureCounts(out, base, srcModel);
        const auto& sourceTextures = srcModel.objectTextures;
        TextureCheck check{out.records(sec::kObjectTextures), 20, baseCount, sourceTextures.size(),
                           [&](std::size_t s) { return Tr3TextureFrom(sourceTextures[s], basePages); },
                           SameTexelsCheck(out, basePages, srcModel, sourcePages16)};

        // Rooms, converted, with every face pointing at its new texture.
        ASSERT_EQ(out.map.rooms.size(), srcModel.rooms.size());
        ByteReader roomsIn(out.bytes, "new level");
        for (std::size_t i = 0; i < srcModel.rooms.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "room " << i);
            roomsIn.seek(out.map.rooms[i].offset);
            CheckRoom(ReadRoom(roomsIn, LevelVersion::Tr3, static_cast<int>(i)), srcModel.rooms[i], o, check);
        }

        // Animated textures: the same groups, each number pointing at its new texture; word 0
        // counts the groups.
        const auto& anim = srcModel.animatedTextures;
        View words = out.records(sec::kAnimatedTextures);
        CheckAnimatedTextures(words, anim, check);
        if (anim.size() > 1 && words.size() == 2 * anim.size()) {
            std::size_t groups = 0;
            ForEachAnimatedTextureGroup(anim, [&](std::size_t, std::size_t) { ++groups; });
            EXPECT_EQ(LoadU16(words.data()), groups);
        }

        // Items: the source's the game has a slot for, with the second intensity word set from
        // the first; or only the first player.
        View srcItems = src.records(sec::kItems);
        View items = out.records(sec::kItems);
        Bytes expectedItems;
        if (k.eraseItems) {
            expectedItems = FirstPlayerItem(srcItems);
        } else {
            expectedItems = ItemsWithSlots(srcItems, LevelVersion::Tr3);
            for (std::size_t i = 0; i < expectedItems.size(); i += 24) {
                StoreU16(expectedItems.data() + i + 20, LoadU16(expectedItems.data() + i + 18));
            }
        }
        EXPECT_EQ(ToBytes(items), expectedItems);
        EXPECT_EQ(out.count(sec::kItems), expectedItems.size() / 24);

        // The end: the base's colour map, the cinematic frames (rebuilt from the flyby cameras
        // when asked), then the base's tail to its last byte.
        EXPECT_EQ(ToBytes(out.section(sec::kColourMap)), ToBytes(base.section(sec::kColourMap)));
        std::size_t outTail = out.map.at(sec::kCinematicFrames).offset;
        std::size_t baseTail = base.map.at(sec::kCinematicFrames).offset;
        if (k.cutScene) {
            CheckCinematicFrames(out, src, CinematicPlayer(srcModel, k.eraseItems));
            outTail = out.map.at(sec::kCinematicFrames).end();
            baseTail = base.map.at(sec::kCinematicFrames).end();
        }
        EXPECT_EQ(out.from(outTail), base.from(baseTail));
        EXPECT_TRUE(out.map.warnings.empty());
    }
}
