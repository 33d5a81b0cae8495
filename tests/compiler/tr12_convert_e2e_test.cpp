// Converts generated TR4 sources with generated TR1, Unfinished Business and TR2 bases and
// checks the new level section by section against where each section comes from: the base,
// the source, or a conversion.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "convert_fixture.h"
#include "e2e_checks.h"
#include "formats/record_sizes.h"
#include "rooms/room_reader.h"
#include "rooms/shade_scale.h"

using namespace vosk;
using namespace vosk::test;
namespace sec = vosk::section;

namespace {

bool Tr1Family(LevelVersion v) { return v == LevelVersion::Tr1 || v == LevelVersion::Tub; }

// A source object texture as a TR1 or TR2 level holds it: attribute 2 written as 1, the tile
// without the triangle flag moved past the base's pages, the corners as they are (page and
// texel bytes are compared by what they draw).
Bytes Tr12TextureFrom(const gen::ObjectTexture& t, std::uint32_t basePages) {
    ByteWriter w;
    w.u16(t.attribute == 2 ? 1 : t.attribute);
    w.u16(static_cast<std::uint16_t>((t.tile & 0x7FFF) + basePages));
    for (const auto& c : t.corners) {
        w.u8(c.xCoordinate);
        w.u8(c.xPixel);
        w.u8(c.yCoordinate);
        w.u8(c.yPixel);
    }
    return w.take();
}

std::uint16_t BoxWordTr2(std::uint16_t w) { return w == 0x7FF6 ? 0xFFFF : static_cast<std::uint16_t>((w >> 4) & 0x7FF); }
// A shade or ambient of TR1 and TR2: 0 (brightest) to 8191.
void ExpectShadeInRange(std::int32_t shade, const char* what) {
    EXPECT_GE(shade, 0) << what;
    EXPECT_LE(shade, 8191) << what;
}

Tr4Light Tr4LightOf(const gen::RoomLight& l) {
    Tr4Light t;
    t.Red = l.red, t.Green = l.green, t.Blue = l.blue;
    t.LightType = l.type;
    t.Intensity = l.intensity;
    return t;
}

void CheckRoom(const Tr4Room& got, const gen::Room& src, LevelVersion target, const TextureCheck& textures) {
    const bool tr1 = Tr1Family(target);
    CheckKeptRoomFields(got, src, textures);
    EXPECT_EQ(got.NumDataWords, ((tr1 ? 8 : 12) * src.vertices.size() + 10 * src.rectangles.size() +
                                 8 * src.triangles.size() + 4 * src.sprites.size() + 8) / 2);
    ASSERT_EQ(got.Vertices.size(), src.vertices.size());
    for (std::size_t i = 0; i < src.vertices.size(); ++i) {
        const auto& v = src.vertices[i];
        // Both targets: the colour's shade, 0 brightest (the TR1 vertex has no attributes or colour).
        std::int16_t shade = VertexShadeOfColour(static_cast<std::uint16_t>(v.lighting));
        RoomVertex want = tr1 ? RoomVertex{v.x, v.y, v.z, shade, 0, 0}
                              : RoomVertex{v.x, v.y, v.z, shade, v.attributes, static_cast<std::uint16_t>(shade)};
        EXPECT_EQ(got.Vertices[i], want) << "vertex " << i;
        ExpectShadeInRange(got.Vertices[i].Lighting, "vertex shade");
    }
    ASSERT_EQ(got.Sectors.size(), src.sectors.size());
    for (std::size_t i = 0; i < src.sectors.size(); ++i) {
        const auto& s = src.sectors[i];
        // Both targets read a plain box number, 0xFFFF none.
        std::uint16_t box = BoxWordTr2(s.boxIndex);
        EXPECT_EQ(got.Sectors[i], (RoomSector{s.floorDataIndex, box, s.roomBelow, s.floor, s.roomAbove, s.ceiling}));
    }
    ExpectShadeInRange(got.Ambient1, "ambient");
    if (tr1) {
        EXPECT_EQ(got.Ambient1, Tr1AmbientOfRoomColour(static_cast<std::int16_t>(src.ambient1),
                                                       static_cast<std::int16_t>(src.ambient2)));
    } else {
        std::int16_t ambient = static_cast<std::int16_t>(8191 - 32 * static_cast<std::int16_t>(src.ambient2));
        EXPECT_EQ(got.Ambient1, ambient);
        EXPECT_EQ(got.Ambient2, ambient);
        EXPECT_EQ(got.LightMode, 0);
    }
    const std::size_t lights = tr1 ? got.Tr1Lights.size() : got.Tr2Lights.size();
    ASSERT_EQ(lights, src.lights.size());
    for (std::size_t i = 0; i < src.lights.size(); ++i) {
        const auto& l = src.lights[i];
        if (tr1) {
            // Intensity on TR1's scale, fade from Out alone.
            EXPECT_EQ(got.Tr1Lights[i], (Tr1Light{l.x, l.y, l.z, Tr1LightIntensity(Tr4LightOf(l)),
                                                  static_cast<std::uint32_t>(std::nearbyint(l.out))}));
            EXPECT_LE(got.Tr1Lights[i].Intensity, 8191);
        } else {
            auto intensity = static_cast<std::int16_t>(l.type == 3 ? -l.intensity : l.intensity);
            std::int32_t fade = l.type == 1 ? static_cast<std::int32_t>(std::nearbyint(l.out - l.in)) : 0;
            EXPECT_EQ(got.Tr2Lights[i], (Tr2Light{l.x, l.y, l.z, intensity, intensity, fade, fade}));
        }
    }
    // Statics keep their place and slot (no slot check); their colour becomes a shade, in both
    // of TR2's words. TR1 has no second shade. (How bright they are drawn has its own test.)
    ASSERT_EQ(got.StaticMeshes.size(), src.staticMeshes.size());
    for (std::size_t i = 0; i < src.staticMeshes.size(); ++i) {
        const auto& s = src.staticMeshes[i];
        const auto shade = static_cast<std::uint16_t>(StaticShadeOfColour(s.shade1));
        EXPECT_EQ(got.StaticMeshes[i], (RoomStaticMesh{s.x, s.y, s.z, s.rotation, shade,
                                                       static_cast<std::uint16_t>(tr1 ? 0 : shade), s.meshId}));
    }
}

// TR1 boxes hold world units; TR1 zones six of the ten source words per box.
void CheckTr1PathFinding(const WalkedLevel& out, const WalkedLevel& src) {
    View srcBoxes = src.records(sec::kBoxes), boxes = out.records(sec::kBoxes);
    const std::size_t n = srcBoxes.size() / 8;
    ASSERT_EQ(out.count(sec::kBoxes), n);
    ASSERT_EQ(boxes.size(), 20 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* s = srcBoxes.data() + 8 * i;
        const std::uint8_t* b = boxes.data() + 20 * i;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(LoadU32(b + 4 * k), s[k] * 1024u) << "box " << i << " bound " << k;
        EXPECT_EQ(LoadU16(b + 16), LoadU16(s + 4)) << "box " << i << " floor";
        EXPECT_EQ(LoadU16(b + 18), LoadU16(s + 6)) << "box " << i << " overlap index";
    }
    View srcZones = src.section(sec::kZones), zones = out.section(sec::kZones);
    ASSERT_EQ(zones.size(), 12 * n);
    for (std::size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 6; ++k) {
            static constexpr int kFrom[] = {0, 1, 4, 5, 6, 9};
            EXPECT_EQ(LoadU16(zones.data() + 12 * i + 2 * k), LoadU16(srcZones.data() + 20 * i + 2 * kFrom[k]))
                << "box " << i << " zone word " << k;
        }
    }
}

// Items: TR1 and Unfinished Business records are 22 bytes (the flags right after the one
// intensity word); TR2 keeps 24 with the second intensity set from the first, except for the
// one player kept by "Erase items", which is written as read. Items the game has no slot for
// are left out.
Bytes ExpectedItems(View allSrcItems, LevelVersion target, bool erase) {
    const Bytes srcItems = erase ? ToBytes(allSrcItems) : ItemsWithSlots(allSrcItems, target);
    Bytes out;
    for (std::size_t i = 0; i < srcItems.size(); i += 24) {
        View item = View(srcItems).subspan(i, 24);
        if (erase && LoadU16(item.data()) != 0) continue;
        if (Tr1Family(target)) {
            out.insert(out.end(), item.begin(), item.begin() + 20);
            out.insert(out.end(), item.begin() + 22, item.end());
        } else {
            Bytes b = ToBytes(item);
            if (!erase) StoreU16(b.data() + 20, LoadU16(b.data() + 18));
            out.insert(out.end(), b.begin(), b.end());
        }
        if (erase) break;  // only the first player is kept
    }
    return out;
}

std::vector<std::string> ExpectedLines(LevelVersion target) {
    std::vector<std::string> l;
    auto add = [&](std::initializer_list<const char*> more) { l.insert(l.end(), more.begin(), more.end()); };
    const bool tr1 = Tr1Family(target);
    add({target == LevelVersion::Tr1   ? "New level version: Tomb Raider"
         : target == LevelVersion::Tub ? "New level version: Tomb Raider Unfinished Bussiness"
                                       : "New level version: Tomb Raider 2"});
    if (!tr1) add({"Copying 8 bit palette", "Copying 16 bit palette"});
    add({"Copying textures", "Uncompressing geometry", "Reading rooms", "Parsing base level rooms", "Converting rooms"});
    if (!tr1) add({"Converting rooms in TR2 format"});
    add({"Saving converted rooms", "Copying floordata", "Copying objects data", "Copying animations data",
         "Copying moveables & static meshes data", "Copying TR1/2 object textures", "Copying sprites"});
    if (target == LevelVersion::Tub) add({"Copying Tomb Raider Unfinished Business 8 bit palette"});
    add({"Copying cameras", "ConvertLevel() -> Error: Flyby cameras not supported in this Tomb Raider version!",
         "Copying sound sources", "Copying boxes, overlaps and zones"});
    if (tr1) add({"Rebuilding TR1 box data"});
    add({"Copying animated textures", "Copying TR1/2 object textures", "Building room texture IDs",
         "Remapping TR2/3 texture IDs", "Copying items", "Copying color map"});
    if (target == LevelVersion::Tr1) add({"Copying TR1 8 bit palette"});
    add({"Conversion done"});
    return l;
}

struct Case {
    LevelVersion target;
    const char* baseName;  // the extension tells Unfinished Business from TR1, in any case
    const char* newName;
    std::uint32_t seed;
    int rooms, pages;
    bool eraseItems, cutScene;
};

const Case kCases[] = {
    {LevelVersion::Tr2, "base.tr2", "new.tr2", 1, 3, 2, false, false},
    {LevelVersion::Tr2, "base.tr2", "new.tr2", 2, 5, 1, true, true},
    {LevelVersion::Tr2, "base.tr2", "new.tr2", 3, 2, 0, false, true},
    {LevelVersion::Tr1, "base.phd", "new.phd", 4, 4, 3, false, false},
    {LevelVersion::Tr1, "base.phd", "new.phd", 5, 1, 2, true, true},
    {LevelVersion::Tub, "base.tub", "new.tub", 6, 3, 2, false, true},
    {LevelVersion::Tub, "BASE.TUB", "new.TUB", 7, 2, 1, true, false},
    {LevelVersion::Tub, "base.tUb", "new.tub", 8, 6, 0, false, false},
};

}  // namespace

TEST(ConvertLevelTr12, GeneratedLevelsConvertSectionBySection) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(testing::Message() << VersionName(k.target) << " seed " << k.seed << " base " << k.baseName);
        const bool tr1 = Tr1Family(k.target);
        ScratchFolder dir("tr12");
        gen::Level srcModel = gen::Generate({.version = LevelVersion::Tr4, .seed = k.seed, .rooms = k.rooms,
                                             .pages = k.pages});
        auto& flybys = srcModel.flybyCameras;
        if (k.cutScene) {
            // Level builders leave most timers at 0, and a camera may look straight along X.
            ASSERT_GE(flybys.size(), 3u);
            flybys[0].timer = 0;
            flybys[1].targetZ = flybys[1].z;
            flybys[2].timer = 0;
            flybys[2].targetZ = flybys[2].z;
        }
        gen::Level baseModel = gen::Generate({.version = k.target, .seed = k.seed + 100, .rooms = 2 + k.rooms % 3});
        PlaceBaseStatics(srcModel, baseModel);
        HoldSourceObjects(baseModel, srcModel);
        WriteBytes(dir / "source.tr4", gen::Serialize(srcModel));
        WriteBytes(dir / k.baseName, gen::Serialize(baseModel));
        ConvertOptions o;
        o.eraseItems = k.eraseItems;
        o.cutScene = k.cutScene;
        ConversionRun run;
        Convert(run, dir / "source.tr4", dir / k.baseName, dir / k.newName, o);
        ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;

        std::string missing;
        EXPECT_TRUE(HasInOrder(run.rec.messagesOnly(), ExpectedLines(k.target), &missing)) << "missing: " << missing;

        WalkedLevel src = WalkBytes(ReadBytes(dir / "source.tr4"), "source.tr4");
        WalkedLevel base = WalkBytes(ReadBytes(dir / k.baseName), k.baseName);
        WalkedLevel out = WalkBytes(ReadBytes(dir / k.newName), k.newName);
        ASSERT_EQ(base.map.version, k.target);
        ASSERT_EQ(out.map.version, k.target);
        EXPECT_EQ(LoadU32(out.bytes.data()), LoadU32(base.bytes.data()));
        EXPECT_TRUE(out.map.warnings.empty());

        // Pages: the base's 8-bit pages, then the packed source texels in the base's palette;
        // TR2 also both runs of 16-bit pages (what each texture draws is checked with the
        // textures).
        const std::uint32_t basePages = CheckBasePagesFirst(out, base);
        EXPECT_EQ(out.count(sec::kPages8), basePages + PackedPagesLogged(run.rec.messagesOnly()));
        const Bytes sourcePages16 = src.inflated(sec::kChunk16);
        if (tr1) {
            EXPECT_EQ(out.map.find(sec::kPages16), nullptr);
        } else {
            EXPECT_EQ(ToBytes(out.section(sec::kPalette16)), ToBytes(base.section(sec::kPalette16)));
        }
        // The one palette of TR1 (after the colour map) and of Unfinished Business (after the
        // sprite sequences), or TR2's first.
        EXPECT_EQ(ToBytes(out.section(sec::kPalette)), ToBytes(base.section(sec::kPalette)));

        // Sections taken whole from the base, and from the source.
        EXPECT_EQ(out.map.levelDataLead, base.map.levelDataLead);
        ExpectSectionsAsIn(out, base,
                           {sec::kMeshData, sec::kMeshPointers, sec::kAnimations, sec::kStateChanges,
                            sec::kAnimDispatches, sec::kAnimCommands, sec::kMeshTrees, sec::kFrames, sec::kMoveables,
                            sec::kStaticMeshes, sec::kSpriteTextures, sec::kSpriteSequences, sec::kColourMap});
        ExpectSectionsAsIn(out, src, {sec::kFloorData, sec::kCameras, sec::kSoundSources, sec::kOverlaps});
        if (tr1) {
            CheckTr1PathFinding(out, src);
        } else {
            ExpectSectionsAsIn(out, src, {sec::kBoxes, sec::kZones});
        }

        // Object textures, before the sprites: the base's, then one per distinct source number
        // used by a face or an animated texture.
        EXPECT_LT(out.map.at(sec::kObjectTextures).offset, out.map.at(sec::kSpriteTextures).offset);
        const std::uint32_t baseCount = CheckObjectTextureCounts(out, base, srcModel);
        const auto& sourceTextures = srcModel.objectTextures;
        TextureCheck check{out.records(sec::kObjectTextures), 20, baseCount, sourceTextures.size(),
                           [&](std::size_t s) { return Tr12TextureFrom(sourceTextures[s], basePages); },
                           SameTexelsCheck(out, basePages, srcModel, sourcePages16)};
        // No page word keeps the TR4 triangle flag (the older engines take it for a page).
        View newTextures = out.records(sec::kObjectTextures);
        for (std::size_t at = 0; at + 20 <= newTextures.size(); at += 20) {
            EXPECT_EQ(LoadU16(newTextures.data() + at + 2) & 0x8000, 0) << "object texture " << at / 20;
        }

        // Rooms in the target's layout, every face pointing at its new texture.
        ASSERT_EQ(out.map.rooms.size(), srcModel.rooms.size());
        ByteReader roomsIn(out.bytes, "new level");
        for (std::size_t i = 0; i < srcModel.rooms.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "room " << i);
            roomsIn.seek(out.map.rooms[i].offset);
            Tr4Room got = ReadRoom(roomsIn, k.target, static_cast<int>(i));
            EXPECT_EQ(roomsIn.pos(), out.map.rooms[i].offset + out.map.rooms[i].size);
            CheckRoom(got, srcModel.rooms[i], k.target, check);
        }

        // Animated textures: the same groups, each number pointing at its new texture.
        CheckAnimatedTextures(out.records(sec::kAnimatedTextures), srcModel.animatedTextures, check);

        // "temp.tr2" holds what was assembled while the object textures waited: sprites up to
        // the animated textures, renumbered.
        std::uint64_t detourStart = out.map.at(sec::kSpriteTextures).offset;
        std::uint64_t detourEnd = out.map.at(sec::kAnimatedTextures).end();
        EXPECT_EQ(ReadBytes(dir / "temp.tr2"), Bytes(out.bytes.begin() + static_cast<std::ptrdiff_t>(detourStart),
                                                     out.bytes.begin() + static_cast<std::ptrdiff_t>(detourEnd)));

        // Items.
        Bytes expectedItems = ExpectedItems(src.records(sec::kItems), k.target, k.eraseItems);
        EXPECT_EQ(ToBytes(out.records(sec::kItems)), expectedItems);
        EXPECT_EQ(out.count(sec::kItems), expectedItems.size() / sizes::Item(k.target));

        // The end: cinematic frames rebuilt from the flyby cameras when asked (after the TR1
        // palette, where TR1 keeps them), then the base's bytes to its last one.
        std::uint64_t outTail = out.map.at(sec::kCinematicFrames).offset;
        std::uint64_t baseTail = base.map.at(sec::kCinematicFrames).offset;
        if (k.cutScene) {
            CheckCinematicFrames(out, src, CinematicPlayer(srcModel, k.eraseItems));
            std::uint64_t frames = 0;  // the timer-0 cameras make none
            for (const auto& c : flybys) frames += static_cast<std::uint64_t>(std::max<int>(c.timer, 0));
            EXPECT_EQ(out.count(sec::kCinematicFrames), frames);
            outTail = out.map.at(sec::kCinematicFrames).end();
            baseTail = base.map.at(sec::kCinematicFrames).end();
        }
        EXPECT_EQ(out.from(outTail), base.from(baseTail));
    }
}
