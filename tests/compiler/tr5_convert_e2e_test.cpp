// Converts generated TR4 sources with generated TR5 bases and checks the new level with the
// section walker: which sections come from the base, which from the source, and every
// converted room (header, lights and fog bulbs, layer, vertices, faces) against its source room.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "convert_fixture.h"
#include "e2e_checks.h"

using namespace vosk;
using namespace vosk::test;
namespace sec = vosk::section;

namespace {

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// ---- The lights as a TR5 level must hold them, from the source's TR4 light ----------------

struct Slot {
    std::array<float, 6> position_colour{};  // X, Y, Z, red, green, blue
    std::int32_t separator = 0;
    std::array<float, 8> cone{};  // In, Out, RadIn, RadOut, Range, DirX, DirY, DirZ
    std::array<std::int32_t, 6> ints{};  // IntX, IntY, IntZ, IntDirX, IntDirY, IntDirZ
    std::uint8_t type = 0;
};

Slot ReadSlot(ByteReader& in) {
    Slot s;
    for (auto& f : s.position_colour) f = in.f32();
    s.separator = in.i32();
    for (auto& f : s.cone) f = in.f32();
    for (auto& v : s.ints) v = in.i32();
    s.type = in.u8();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(in.u8(), 0xCD);
    return s;
}

// What a light slot holds for the source light `l`.
Slot ExpectedSlot(const gen::RoomLight& l, bool convert) {
    Slot s;
    if (l.type == 4) {  // a fog bulb leaves filler in its slot
        const float f = std::bit_cast<float>(0xCE48C8C9u);
        s.position_colour.fill(f);
        s.cone.fill(f);
        s.separator = static_cast<std::int32_t>(0xCDCDCDCDu);
        s.ints.fill(static_cast<std::int32_t>(0xCDCDCDCDu));
        s.type = 0xCD;
        return s;
    }
    const float k = static_cast<float>(8192.0 / (l.intensity + 1e-16));
    s.position_colour = {float(l.x), float(l.y), float(l.z), l.red / k / 255, l.green / k / 255, l.blue / k / 255};
    const bool directed = (l.type == 0 || l.type == 2) && !convert;
    if (directed) {
        s.cone = {l.in, l.out, float(l.in * 3.14 / 180), float(l.out * 3.14 / 180), l.length - l.cutOff,
                  l.dirX, l.dirY, l.dirZ};
        s.ints[3] = static_cast<std::int32_t>(std::nearbyint(l.dirX * 16384.0));
        s.ints[4] = static_cast<std::int32_t>(std::nearbyint(l.dirY * 16384.0));
        s.ints[5] = static_cast<std::int32_t>(std::nearbyint(l.dirZ * 16384.0));
        s.type = l.type;
    } else if (l.type == 0 || l.type == 2) {  // converted into a plain light
        if (l.type == 0) s.position_colour[0] = 1024, s.position_colour[1] = 0, s.position_colour[2] = 1024;
        s.cone[0] = 1024, s.cone[1] = 2048;
        s.type = 1;
    } else if (l.type == 1) {
        s.cone[0] = l.in, s.cone[1] = l.out;
        s.type = 1;
    } else if (l.type == 3) {
        s.cone[0] = l.in, s.cone[1] = l.out, s.cone[7] = -1.0f;
        s.ints[5] = -16384;
        s.separator = static_cast<std::int32_t>(std::floor(l.intensity / 64.0));
        s.type = 3;
    }
    for (int i = 0; i < 3; ++i) s.ints[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(s.position_colour[static_cast<std::size_t>(i)]);
    return s;
}

void ExpectSlot(const Slot& got, const Slot& want) {
    for (std::size_t i = 0; i < 6; ++i) {
        if (i < 3 || want.type == 0xCD) EXPECT_EQ(Bits(got.position_colour[i]), Bits(want.position_colour[i])) << i;
        else EXPECT_FLOAT_EQ(got.position_colour[i], want.position_colour[i]) << i;
    }
    EXPECT_EQ(got.separator, want.separator);
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == 2 || i == 3) EXPECT_FLOAT_EQ(got.cone[i], want.cone[i]) << i;  // RadIn, RadOut
        else EXPECT_EQ(Bits(got.cone[i]), Bits(want.cone[i])) << i;
    }
    EXPECT_EQ(got.ints, want.ints);
    EXPECT_EQ(got.type, want.type);
}

// ---- Texture words -------------------------------------------------------------------------

// A source object texture as the new level holds it: page moved past the base's pages, a
// filler word added.
Bytes Tr5TextureFrom(View sourceRecords, std::size_t s, std::uint32_t basePages) {
    Bytes r = ToBytes(sourceRecords.subspan(s * 38, 38));
    StoreU16(r.data() + 2, static_cast<std::uint16_t>(LoadU16(r.data() + 2) + basePages));
    r.push_back(0);
    r.push_back(0);
    return r;
}

// ---- Rooms ---------------------------------------------------------------------------------

void CheckRoom(const WalkedLevel& out, const RoomInfo& info, const gen::Room& src, const ConvertOptions& o,
               const TextureCheck& textures) {
    ByteReader in(out.bytes, "new level");
    const auto& h = info.tr5;
    in.seek(info.offset + 28);
    EXPECT_EQ(in.i32(), src.x);
    EXPECT_EQ(in.i32(), 0);
    EXPECT_EQ(in.i32(), src.z);
    EXPECT_EQ(in.i32(), src.yBottom);
    EXPECT_EQ(in.i32(), src.yTop);
    EXPECT_EQ(info.zSectors, src.numZSectors);
    EXPECT_EQ(info.xSectors, src.numXSectors);
    in.seek(info.offset + 52);  // the room colour words, byte for byte
    EXPECT_EQ(in.u16(), src.ambient1);
    EXPECT_EQ(in.u16(), src.ambient2);
    EXPECT_EQ(h.alternateGroupWord, src.alternateGroup << 8);
    EXPECT_EQ(info.alternateRoom, src.alternateRoom);
    EXPECT_EQ(info.flags, src.flags);
    EXPECT_EQ(info.size, 8 + std::uint64_t{h.roomDataSize});

    // Lights, one slot per source light, and a fog bulb record per fog bulb.
    ASSERT_EQ(info.lights, src.lights.size());
    std::size_t fogBulbs = 0;
    in.seek(h.dataStart);
    for (const auto& l : src.lights) {
        SCOPED_TRACE(testing::Message() << "light type " << int{l.type});
        ExpectSlot(ReadSlot(in), ExpectedSlot(l, o.convertTr5Lights));
        fogBulbs += l.type == 4;
    }
    ASSERT_EQ(info.fogBulbs, fogBulbs);
    for (const auto& l : src.lights) {
        if (l.type != 4) continue;
        EXPECT_EQ(in.f32(), float(l.x));
        EXPECT_EQ(in.f32(), float(l.y));
        EXPECT_EQ(in.f32(), float(l.z));
        for (std::uint32_t bits : {0x44B40000u, 0x40FD2000u, 0x43B00000u, 0x3F3FBFC0u, 0x3F0F8F90u, 0x3F6FEFF1u}) {
            EXPECT_EQ(in.u32(), bits);
        }
    }
    EXPECT_EQ(in.absolutePos(), h.dataStart + h.startSDOffset);

    // Sectors and portals unchanged; static meshes with the second shade 1, or none.
    for (const auto& s : src.sectors) {
        EXPECT_EQ(in.u16(), s.floorDataIndex);
        EXPECT_EQ(in.u16(), s.boxIndex);
        EXPECT_EQ(in.u8(), s.roomBelow);
        EXPECT_EQ(in.i8(), s.floor);
        EXPECT_EQ(in.u8(), s.roomAbove);
        EXPECT_EQ(in.i8(), s.ceiling);
    }
    ASSERT_EQ(in.u16(), src.portals.size());
    for (const auto& p : src.portals) {
        EXPECT_EQ(in.u16(), p.adjoiningRoom);
        for (auto n : p.normal) EXPECT_EQ(in.i16(), n);
        for (const auto& corner : p.corners)
            for (auto c : corner) EXPECT_EQ(in.i16(), c);
    }
    EXPECT_EQ(in.u16(), 0xCDCD);
    const std::size_t statics = o.eraseStaticMeshes ? 0 : src.staticMeshes.size();
    ASSERT_EQ(info.staticMeshes, statics);
    for (std::size_t i = 0; i < statics; ++i) {
        const auto& s = src.staticMeshes[i];
        EXPECT_EQ(in.i32(), s.x);
        EXPECT_EQ(in.i32(), s.y);
        EXPECT_EQ(in.i32(), s.z);
        EXPECT_EQ(in.u16(), s.rotation);
        EXPECT_EQ(in.u16(), s.shade1);
        EXPECT_EQ(in.u16(), 1);
        EXPECT_EQ(in.u16(), s.meshId);
    }

    // The layer's bounds.
    in.seek(h.dataStart + h.layerOffset + 16);
    EXPECT_EQ(in.f32(), 0.0f);
    EXPECT_EQ(in.f32(), float(src.yTop));
    EXPECT_EQ(in.f32(), 0.0f);
    EXPECT_EQ(in.f32(), float(src.numXSectors * 1024));
    EXPECT_EQ(in.f32(), float(src.yBottom));
    EXPECT_EQ(in.f32(), float(src.numZSectors * 1024));

    // Faces: vertices kept, texture word remapped with its double-sided bit, flags 0.
    ASSERT_EQ(info.rectangles, src.rectangles.size());
    ASSERT_EQ(info.triangles, src.triangles.size());
    in.seek(h.dataStart + h.polyOffset);
    for (const auto& f : src.rectangles) {
        for (auto v : f.vertices) EXPECT_EQ(in.u16(), v);
        textures.word(in.u16(), f.texture, true);
        EXPECT_EQ(in.u16(), 0);
    }
    for (const auto& f : src.triangles) {
        for (auto v : f.vertices) EXPECT_EQ(in.u16(), v);
        textures.word(in.u16(), f.texture, true);
        EXPECT_EQ(in.u16(), 0);
    }

    // Vertices: floats, a zero normal, the lighting word's channels x 8, alpha 255.
    ASSERT_EQ(info.vertices, src.vertices.size());
    // As in the game's own levels: 28 bytes a vertex and nothing after them, so the vertices
    // end the room.
    EXPECT_EQ(h.vertexDataSize, 28 * src.vertices.size());
    EXPECT_EQ(h.dataStart + h.verticesOffset + h.vertexDataSize, info.offset + info.size);
    in.seek(h.dataStart + h.verticesOffset);
    for (const auto& v : src.vertices) {
        EXPECT_EQ(in.f32(), float(v.x));
        EXPECT_EQ(in.f32(), float(v.y));
        EXPECT_EQ(in.f32(), float(v.z));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(in.f32(), 0.0f);
        const auto w = static_cast<std::uint16_t>(v.lighting);
        EXPECT_EQ(in.u8(), (w & 31) * 8);
        EXPECT_EQ(in.u8(), ((w >> 5) & 31) * 8);
        EXPECT_EQ(in.u8(), ((w >> 10) & 31) * 8);
        EXPECT_EQ(in.u8(), 255);
    }
}

struct Case {
    std::uint32_t seed;
    int rooms;
    int pages;
    ConvertOptions options;
    int extraLevelData;  // bytes the base carries between its sample indices and its samples
};

Case MakeCase(std::uint32_t seed, int rooms, int pages, bool lights, bool statics, bool items, const char* uv,
              std::uint16_t lara, std::uint16_t weather, int extra) {
    ConvertOptions o;
    o.convertTr5Lights = lights;
    o.eraseStaticMeshes = statics;
    o.eraseItems = items;
    o.uvRange = uv;
    o.laraType = lara;
    o.weatherType = weather;
    return {seed, rooms, pages, o, extra};
}

// The base's level data grown by `extra` bytes in front of its sample block.
Bytes WithExtraLevelData(Bytes base, int extra) {
    if (extra == 0) return base;
    LevelMap map = WalkLevel(base, "base.trc");
    const std::size_t samples = map.at(sec::kSampleBlock).offset;
    base.insert(base.begin() + static_cast<std::ptrdiff_t>(samples), static_cast<std::size_t>(extra), 0x5C);
    const std::size_t sizeAt = map.at(sec::kTr5Header).offset + 32;
    for (std::size_t at : {sizeAt, sizeAt + 4}) StoreU32(base.data() + at, LoadU32(base.data() + at) + extra);
    return base;
}

}  // namespace

TEST(ConvertLevelTr5, GeneratedLevelsConvertSectionBySection) {
    const Case cases[] = {
        MakeCase(1, 3, 2, false, false, false, "3", 4, 2, 0),
        MakeCase(1, 3, 2, true, false, false, "", 0, 0, 0),  // the same source, lights converted
        MakeCase(2, 5, 1, false, true, true, "255", 1, 1, 6),
        MakeCase(3, 1, 0, true, false, false, "abc", 3, 0, 0),
        MakeCase(4, 6, 3, false, false, false, "2.5", 2, 2, 0),
    };
    for (const Case& k : cases) {
        const ConvertOptions& o = k.options;
        SCOPED_TRACE(testing::Message() << "seed " << k.seed << " rooms " << k.rooms << " pages " << k.pages
                                        << (o.convertTr5Lights ? " lights converted" : ""));
        ScratchFolder dir("tr5_e2e");
        gen::Level srcModel =
            gen::Generate({.version = LevelVersion::Tr4, .seed = k.seed, .rooms = k.rooms, .pages = k.pages});
        gen::Level baseModel = gen::Generate({.version = LevelVersion::Tr5, .seed = k.seed + 50,
                                                    .rooms = 2 + k.rooms % 3, .pages = 1 + k.pages % 2});
        PlaceBaseStatics(srcModel, baseModel);
        HoldSourceObjects(baseModel, srcModel);
        WriteBytes(dir / "source.tr4", gen::Serialize(srcModel));
        WriteBytes(dir / "base.trc", WithExtraLevelData(gen::Serialize(baseModel), k.extraLevelData));
        ConversionRun run;
        Convert(run, dir / "source.tr4", dir / "base.trc", dir / "new.trc", o);
        ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;

        WalkedLevel src = WalkBytes(ReadBytes(dir / "source.tr4"), "source.tr4");
        WalkedLevel base = WalkBytes(ReadBytes(dir / "base.trc"), "base.trc");
        WalkedLevel out = WalkBytes(ReadBytes(dir / "new.trc"), "new.trc");
        ASSERT_EQ(out.map.version, LevelVersion::Tr5);
        // None, or as for the base: the walk ends before the level data size words say.
        EXPECT_EQ(out.map.warnings.size(), base.map.warnings.size());

        // Pages: the base's, then the source's room pages; the misc chunk is the base's.
        View counts = out.section(sec::kPageCounts), baseCounts = base.section(sec::kPageCounts);
        EXPECT_EQ(LoadU16(counts.data()), LoadU16(baseCounts.data()) + k.pages);
        EXPECT_EQ(ToBytes(counts.subspan(2)), ToBytes(baseCounts.subspan(2)));
        for (auto [chunk, page] : {std::pair{sec::kChunk32, 262144u}, {sec::kChunk16, 131072u}}) {
            Bytes merged = base.inflated(chunk);
            Bytes sourcePages = src.inflated(chunk);
            merged.insert(merged.end(), sourcePages.begin(), sourcePages.begin() + std::ptrdiff_t{page} * k.pages);
            EXPECT_EQ(out.inflated(chunk), merged) << chunk;
        }
        EXPECT_EQ(ToBytes(out.section(sec::kChunkMisc)), ToBytes(base.section(sec::kChunkMisc)));
        const auto basePages = static_cast<std::uint32_t>(base.count(sec::kChunk32) / 262144);

        // The header: the chosen flags, 28 zero bytes, the level data size twice, counting
        // exactly the bytes up to the sample block; the sample block is the base's.
        View header = out.section(sec::kTr5Header);
        EXPECT_EQ(LoadU16(header.data()), o.laraType);
        EXPECT_EQ(LoadU16(header.data() + 2), o.weatherType);
        EXPECT_TRUE(std::all_of(header.begin() + 4, header.begin() + 32, [](std::uint8_t b) { return b == 0; }));
        EXPECT_EQ(LoadU32(header.data() + 32), LoadU32(header.data() + 36));
        const auto indicesEnd = static_cast<std::ptrdiff_t>(out.map.at(sec::kSampleIndices).end());
        const auto samples = static_cast<std::ptrdiff_t>(out.map.tr5SampleStart);
        ASSERT_EQ(samples - indicesEnd, k.extraLevelData);
        EXPECT_EQ(Bytes(out.bytes.begin() + indicesEnd, out.bytes.begin() + samples),
                  Bytes(static_cast<std::size_t>(k.extraLevelData), 0x5C));
        EXPECT_EQ(out.from(out.map.tr5SampleStart), base.from(base.map.tr5SampleStart));

        // The base's room walk listing.
        std::string listing;
        for (const RoomInfo& r : base.map.rooms) {
            listing += " " + std::to_string(r.index) + "\t" + (r.alternateRoom < 0 ? "" : " ") +
                       std::to_string(r.alternateRoom) + "\r\n";
        }
        Bytes rooms3 = ReadBytes(dir / "rooms3.dat");
        EXPECT_EQ(std::string(rooms3.begin(), rooms3.end()), listing);

        // Sections taken whole from the base, and from the source.
        EXPECT_EQ(out.map.levelDataLead, srcModel.levelDataLead);
        ExpectSectionsAsIn(out, base,
                           {sec::kMeshData, sec::kMeshPointers, sec::kAnimations, sec::kStateChanges,
                            sec::kAnimDispatches, sec::kAnimCommands, sec::kMeshTrees, sec::kFrames, sec::kMoveables,
                            sec::kStaticMeshes, sec::kSpriteTextures, sec::kSpriteSequences, sec::kSoundMap,
                            sec::kSoundDetails, sec::kSampleIndices});
        ExpectSectionsAsIn(out, src,
                           {sec::kFloorData, sec::kCameras, sec::kFlybyCameras, sec::kSoundSources, sec::kBoxes,
                            sec::kOverlaps, sec::kZones, sec::kAiObjects});
        EXPECT_EQ(ToBytes(out.section(sec::kSpriteMarker)), (Bytes{'S', 'P', 'R', 0}));
        EXPECT_EQ(out.count(sec::kDemoData), 0u);

        // The UV value before and after the texture marker.
        const std::uint8_t uv = o.uvRange == "3" ? 3 : o.uvRange == "255" ? 255 : o.uvRange == "2.5" ? 2 : 0;
        EXPECT_EQ(ToBytes(out.section(sec::kAnimatedTextureUv)), Bytes{uv});
        EXPECT_EQ(ToBytes(out.section(sec::kTextureMarker)), (Bytes{'T', 'E', 'X', uv}));

        // Object textures: the base's, then one per distinct source number used by a face or
        // an animated texture.
        const std::uint32_t baseCount = CheckObjectTextureCounts(out, base, srcModel);
        const View sourceTextures = src.records(sec::kObjectTextures);
        TextureCheck check{out.records(sec::kObjectTextures), 40, baseCount, sourceTextures.size() / 38,
                           [&](std::size_t s) { return Tr5TextureFrom(sourceTextures, s, basePages); }};

        ASSERT_EQ(out.map.rooms.size(), srcModel.rooms.size());
        for (std::size_t i = 0; i < srcModel.rooms.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "room " << i);
            CheckRoom(out, out.map.rooms[i], srcModel.rooms[i], o, check);
        }

        CheckAnimatedTextures(out.records(sec::kAnimatedTextures), srcModel.animatedTextures, check);

        // Items: the source's the game has a slot for, as they are (TR5 keeps the code bits), or
        // only the first player.
        View srcItems = src.records(sec::kItems);
        Bytes expectedItems = o.eraseItems ? FirstPlayerItem(srcItems) : ItemsWithSlots(srcItems, LevelVersion::Tr5);
        EXPECT_EQ(ToBytes(out.records(sec::kItems)), expectedItems);
        EXPECT_EQ(out.count(sec::kItems), expectedItems.size() / 24);

        std::vector<std::string> lines = run.rec.messagesOnly();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], "Conversion done");
        EXPECT_EQ(lines.back().rfind("Time taken: ", 0), 0u) << lines.back();
        EXPECT_TRUE(run.rec.hasLine("Copying flyby cameras"));
        EXPECT_TRUE(run.rec.hasLine("Remapping TR5 texture IDs"));
        EXPECT_FALSE(run.rec.hasLine("ConvertLevel() -> Error: Flyby cameras not supported in this Tomb Raider version!"));
        ASSERT_GE(run.rec.progress.size(), 2u);
        EXPECT_EQ(run.rec.progress[run.rec.progress.size() - 2], 100);
        EXPECT_EQ(run.rec.progress.back(), 0);
    }
}
