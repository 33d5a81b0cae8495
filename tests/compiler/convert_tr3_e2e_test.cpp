// Converts generated TR4 sources with generated TR3 bases and checks the new level section by
// section against where each section comes from: the base, the source, or a conversion.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "compiler/cinematics.h"
#include "convert_fixture.h"
#include "formats/level_map.h"
#include "rooms/room_reader.h"
#include "support/zlib_chunk.h"

using namespace vosk;
using namespace vosk::test;
namespace sec = vosk::section;

namespace {

using Bytes = std::vector<std::uint8_t>;
using View = std::span<const std::uint8_t>;

Bytes ToBytes(View v) { return Bytes(v.begin(), v.end()); }

struct Level {
    Bytes bytes;
    LevelMap map;
    View section(std::string_view name) const { return map.bytes(map.at(name), bytes); }
    View records(std::string_view name) const { return map.records(map.at(name), bytes); }
    std::uint64_t count(std::string_view name) const { return map.at(name).count; }
};

Level Walk(Bytes bytes, const std::string& path) {
    Level l;
    l.bytes = std::move(bytes);
    l.map = WalkLevel(l.bytes, path, path);
    return l;
}

// A source object texture as the TR3 level holds it: triangle flag cleared, page moved past
// the base's pages, corner marker bytes 0 made 1.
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

// Checks that a texture word of the new level points at the new texture made from the source
// texture `sourceWord` pointed at, keeping the double-sided bit.
struct TextureCheck {
    View newTextures;  // the new level's 20-byte records
    std::uint32_t baseCount;
    std::uint32_t basePages;
    const std::vector<gen::ObjectTexture>& sourceTextures;

    void word(std::uint16_t newWord, std::uint16_t sourceWord, bool keepsFlag) const {
        if (keepsFlag) {
            EXPECT_EQ(newWord & 0x8000, sourceWord & 0x8000);
        }
        std::uint32_t n = keepsFlag ? newWord & 0x7FFFu : newWord;
        std::uint32_t s = keepsFlag ? sourceWord & 0x7FFFu : sourceWord;
        ASSERT_GE(n, baseCount) << "a room texture points into the base's textures";
        ASSERT_LT(std::size_t{n} * 20, newTextures.size());
        ASSERT_LT(s, sourceTextures.size());
        EXPECT_EQ(ToBytes(newTextures.subspan(std::size_t{n} * 20, 20)), Tr3TextureFrom(sourceTextures[s], basePages))
            << "new texture " << n << " is not source texture " << s;
    }
};

void CheckRoom(const Tr4Room& got, const gen::Room& src, const ConvertOptions& o, const TextureCheck& textures) {
    EXPECT_EQ(got.X, src.x);
    EXPECT_EQ(got.Z, src.z);
    EXPECT_EQ(got.YBottom, src.yBottom);
    EXPECT_EQ(got.YTop, src.yTop);
    EXPECT_EQ(got.NumDataWords, (12 * src.vertices.size() + 10 * src.rectangles.size() + 8 * src.triangles.size() +
                                 4 * src.sprites.size() + 8) / 2);
    ASSERT_EQ(got.Vertices.size(), src.vertices.size());
    for (std::size_t i = 0; i < src.vertices.size(); ++i) {
        const auto& v = src.vertices[i];
        EXPECT_EQ(got.Vertices[i], (RoomVertex{v.x, v.y, v.z, v.lighting, v.attributes, v.colour}));
    }
    ASSERT_EQ(got.Rectangles.size(), src.rectangles.size());
    for (std::size_t i = 0; i < src.rectangles.size(); ++i) {
        EXPECT_EQ(got.Rectangles[i].Vertices, src.rectangles[i].vertices);
        textures.word(got.Rectangles[i].Texture, src.rectangles[i].texture, true);
    }
    ASSERT_EQ(got.Triangles.size(), src.triangles.size());
    for (std::size_t i = 0; i < src.triangles.size(); ++i) {
        EXPECT_EQ(got.Triangles[i].Vertices, src.triangles[i].vertices);
        textures.word(got.Triangles[i].Texture, src.triangles[i].texture, true);
    }
    ASSERT_EQ(got.Sprites.size(), src.sprites.size());
    for (std::size_t i = 0; i < src.sprites.size(); ++i) {
        EXPECT_EQ(got.Sprites[i], (RoomSprite{src.sprites[i].vertex, src.sprites[i].texture}));
    }
    ASSERT_EQ(got.Portals.size(), src.portals.size());
    for (std::size_t i = 0; i < src.portals.size(); ++i) {
        EXPECT_EQ(got.Portals[i].AdjoiningRoom, src.portals[i].adjoiningRoom);
        EXPECT_EQ(got.Portals[i].Normal, src.portals[i].normal);
        EXPECT_EQ(got.Portals[i].Corners, src.portals[i].corners);
    }
    EXPECT_EQ(got.NumZSectors, src.numZSectors);
    EXPECT_EQ(got.NumXSectors, src.numXSectors);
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
            EXPECT_EQ(got.StaticMeshes[i], (RoomStaticMesh{s.x, s.y, s.z, s.rotation, s.shade1, s.shade2, slot}));
        }
    }
    EXPECT_EQ(got.AlternateRoom, src.alternateRoom);
    EXPECT_EQ(got.Flags, src.flags);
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
        WriteBytes(dir / "source.tr4", gen::Serialize(srcModel));
        WriteBytes(dir / "base.tr2", gen::Serialize(baseModel));
        ConvertOptions o;
        o.eraseItems = k.eraseItems;
        o.eraseStaticMeshes = k.eraseStatics;
        o.cutScene = k.cutScene;
        ConversionRun run;
        Convert(run, dir / "source.tr4", dir / "base.tr2", dir / "new.tr2", o);
        ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;

        Level src = Walk(ReadBytes(dir / "source.tr4"), "source.tr4");
        Level base = Walk(ReadBytes(dir / "base.tr2"), "base.tr2");
        Level out = Walk(ReadBytes(dir / "new.tr2"), "new.tr2");
        ASSERT_EQ(out.map.version, LevelVersion::Tr3);
        EXPECT_EQ(LoadU32(out.bytes.data()), k.tr3Word);
        EXPECT_TRUE(fs::exists(dir / "rooms3.dat"));
        EXPECT_EQ(fs::file_size(dir / "rooms3.dat"), 0u);

        // Palettes and pages: every 8-bit page blank, the base's 16-bit pages, then the
        // source's room pages.
        EXPECT_EQ(ToBytes(out.section(sec::kPalette)), ToBytes(base.section(sec::kPalette)));
        EXPECT_EQ(ToBytes(out.section(sec::kPalette16)), ToBytes(base.section(sec::kPalette16)));
        const auto basePages = static_cast<std::uint32_t>(base.count(sec::kPages8));
        ASSERT_EQ(out.count(sec::kPages8), basePages + static_cast<std::uint32_t>(k.pages));
        View pages8 = out.records(sec::kPages8);
        EXPECT_TRUE(std::all_of(pages8.begin(), pages8.end(), [](std::uint8_t b) { return b == 0; }));
        View pages16 = out.records(sec::kPages16);
        View basePages16 = base.records(sec::kPages16);
        EXPECT_EQ(ToBytes(pages16.first(basePages16.size())), ToBytes(basePages16));
        ByteReader chunkIn(src.bytes, "source");
        chunkIn.seek(src.map.at(sec::kChunk16).offset);
        Bytes sourcePages16 = UncompressChunk(ReadChunk(chunkIn, "16-bit"), "source", "16-bit");
        EXPECT_EQ(ToBytes(pages16.subspan(basePages16.size())),
                  ToBytes(View(sourcePages16).first(std::size_t{131072} * static_cast<std::size_t>(k.pages))));

        // Sections taken whole from the base, and from the source.
        EXPECT_EQ(out.map.levelDataLead, base.map.levelDataLead);
        for (auto name : {sec::kMeshData, sec::kMeshPointers, sec::kAnimations, sec::kStateChanges,
                          sec::kAnimDispatches, sec::kAnimCommands, sec::kMeshTrees, sec::kFrames, sec::kMoveables,
                          sec::kStaticMeshes, sec::kSpriteTextures, sec::kSpriteSequences}) {
            EXPECT_EQ(ToBytes(out.section(name)), ToBytes(base.section(name))) << name;
        }
        for (auto name : {sec::kFloorData, sec::kCameras, sec::kSoundSources, sec::kBoxes, sec::kOverlaps,
                          sec::kZones}) {
            EXPECT_EQ(ToBytes(out.section(name)), ToBytes(src.section(name))) << name;
        }

        // Object textures: the base's, then one per distinct source number used by a face or an
        // animated texture.
        View baseTextures = base.records(sec::kObjectTextures);
        View textures = out.records(sec::kObjectTextures);
        const auto baseCount = static_cast<std::uint32_t>(base.count(sec::kObjectTextures));
        EXPECT_EQ(ToBytes(textures.first(baseTextures.size())), ToBytes(baseTextures));
        std::set<std::uint16_t> used;
        for (const auto& r : srcModel.rooms) {
            for (const auto& f : r.rectangles) used.insert(f.texture & 0x7FFF);
            for (const auto& f : r.triangles) used.insert(f.texture & 0x7FFF);
        }
        const auto& anim = srcModel.animatedTextures;
        for (std::size_t i = 1; i < anim.size();) {
            std::size_t n = anim[i] + 1u;
            for (std::size_t j = 0; j < n; ++j) used.insert(anim[i + 1 + j]);
            i += n + 1;
        }
        EXPECT_EQ(out.count(sec::kObjectTextures), baseCount + used.size());
        TextureCheck check{textures, baseCount, basePages, srcModel.objectTextures};

        // Rooms, converted, with every face pointing at its new texture.
        ASSERT_EQ(out.map.rooms.size(), srcModel.rooms.size());
        ByteReader roomsIn(out.bytes, "new level");
        for (std::size_t i = 0; i < srcModel.rooms.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "room " << i);
            roomsIn.seek(out.map.rooms[i].offset);
            CheckRoom(ReadRoom(roomsIn, LevelVersion::Tr3, static_cast<int>(i)), srcModel.rooms[i], o, check);
        }

        // Animated textures: the same groups, each number pointing at its new texture.
        View words = out.records(sec::kAnimatedTextures);
        ASSERT_EQ(words.size(), 2 * anim.size());
        if (anim.size() > 1) {
            std::size_t groups = 0;
            for (std::size_t i = 1; i < anim.size();) {
                std::size_t n = anim[i] + 1u;
                EXPECT_EQ(LoadU16(words.data() + 2 * i), anim[i]);
                for (std::size_t j = 1; j <= n; ++j) check.word(LoadU16(words.data() + 2 * (i + j)), anim[i + j], false);
                i += n + 1;
                ++groups;
            }
            EXPECT_EQ(LoadU16(words.data()), groups);
        }

        // Items: the source's, with the second intensity word set from the first; or only
        // the first player.
        View srcItems = src.records(sec::kItems);
        View items = out.records(sec::kItems);
        Bytes expectedItems;
        gen::Item lara{};
        if (k.eraseItems) {
            for (std::size_t i = 0; i < srcItems.size() && expectedItems.empty(); i += 24) {
                if (LoadU16(srcItems.data() + i) == 0) expectedItems = ToBytes(srcItems.subspan(i, 24));
            }
        } else {
            expectedItems = ToBytes(srcItems);
            for (std::size_t i = 0; i < expectedItems.size(); i += 24) {
                StoreU16(expectedItems.data() + i + 20, LoadU16(expectedItems.data() + i + 18));
            }
        }
        for (const auto& it : srcModel.items) {
            if (it.objectId == 0) {
                lara = it;
                if (k.eraseItems) break;  // the player kept is the first one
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
            Log quiet;
            auto cameras = ReadFlybyCameras(src.records(sec::kFlybyCameras));
            auto frames = BuildCinematicFrames(cameras, {lara.x, lara.y, lara.z}, quiet);
            ByteWriter expected;
            WriteCinematicFrames(expected, frames);
            EXPECT_FALSE(frames.empty());
            EXPECT_EQ(ToBytes(out.section(sec::kCinematicFrames)), expected.data());
            outTail = out.map.at(sec::kCinematicFrames).end();
            baseTail = base.map.at(sec::kCinematicFrames).end();
        }
        EXPECT_EQ(Bytes(out.bytes.begin() + static_cast<std::ptrdiff_t>(outTail), out.bytes.end()),
                  Bytes(base.bytes.begin() + static_cast<std::ptrdiff_t>(baseTail), base.bytes.end()));
        EXPECT_TRUE(out.map.warnings.empty());
    }
}
