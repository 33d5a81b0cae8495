// Every generated level of every version walks exactly to its end, section for section where
// the generator says it wrote them; cut short, it is refused with an error naming a section.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "formats/level_map.h"
#include "tools/levelgen/levelgen.h"

using namespace vosk;

namespace {

// Each test below loops over these six versions and repeats all of its checks for each one.
constexpr LevelVersion kAllVersions[] = {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2,
                                         LevelVersion::Tr3, LevelVersion::Tr4, LevelVersion::Tr5};

// A few shapes of level: the defaults, a tiny one, a larger one and one without rooms.
std::vector<gen::GenOptions> Shapes(LevelVersion v) {
    // The first two shapes keep every generator default and differ only in seed.
    std::vector<gen::GenOptions> shapes;
    for (std::uint32_t seed : {1u, 7u}) {
        gen::GenOptions o;
        o.version = v;
        o.seed = seed;
        shapes.push_back(o);
    }
    // The tiny shape has one entry in each required list and zero in each optional one, so the
    // walker meets lists of length one and zero in the same level.
    gen::GenOptions tiny;
    tiny.version = v;
    tiny.seed = 3;
    tiny.rooms = 1;
    tiny.pages = 1;
    tiny.items = 1;
    tiny.objectTextures = 1;
    tiny.meshes = 1;
    tiny.moveables = 1;
    tiny.staticMeshes = 0;
    tiny.flybyCameras = 0;
    tiny.boxes = 0;
    tiny.samples = 0;
    shapes.push_back(tiny);
    // The larger shape sets tr3Word for every version, although only the field's name ties it to
    // TR3.
    gen::GenOptions large;
    large.version = v;
    large.seed = 11;
    large.rooms = 7;
    large.pages = 3;
    large.items = 20;
    large.objectTextures = 60;
    large.meshes = 25;
    large.moveables = 9;
    large.staticMeshes = 6;
    large.boxes = 12;
    large.tr3Word = kVersionWordTr3a;
    shapes.push_back(large);
    // Zero rooms with the other counts at their defaults checks that a level with an empty room
    // list still walks to its end.
    gen::GenOptions empty;
    empty.version = v;
    empty.seed = 5;
    empty.rooms = 0;
    shapes.push_back(empty);
    return shapes;
}

// A room vertex coordinate: a float in TR5, a signed 16-bit word before it.
float VertexCoordinate(LevelVersion v, const std::uint8_t* p) {
    // Before TR5 two little-endian bytes are read as a signed word, so bytes 0x00 0xFC give -1024.
    if (v != LevelVersion::Tr5) return static_cast<std::int16_t>(p[0] | p[1] << 8);
    // p[3] is widened to 32 bits before the shift by 24, because shifting the int it would
    // otherwise be promoted to overflows for bytes of 0x80 and above; memcpy then reinterprets the
    // bits as a float.
    const std::uint32_t bits = p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The label names version, seed and room count, so a failing trace shows which shape broke.
std::string Describe(const gen::GenOptions& o) {
    return std::string(VersionName(o.version)) + " seed " + std::to_string(o.seed) + " rooms " +
           std::to_string(o.rooms);
}

}  // namespace

// The generator records through places where it wrote each section, and the walk must find the
// same sections, rooms and meshes.
TEST(GeneratedLevels, WalkExactlyToTheirEndWhereTheGeneratorWroteThem) {
    for (LevelVersion v : kAllVersions) {
        for (const gen::GenOptions& o : Shapes(v)) {
            SCOPED_TRACE(Describe(o));
            gen::Level level = gen::Generate(o);
            gen::SectionMap places;
            std::vector<std::uint8_t> bytes = gen::Serialize(level, &places);
            WalkOptions walk;
            walk.walkMeshes = true;
            // walkMeshes is turned on so that the walk reads the meshes too; their sizes are
            // checked against the generator at the end.
            LevelMap map = WalkLevel(bytes, gen::DefaultFileName(v, o.seed), "level", walk);

            EXPECT_EQ(map.version, v);
            // The streamed message is evaluated only when the expectation fails, that is when
            // warnings is non-empty, so front() always has an element.
            EXPECT_TRUE(map.warnings.empty()) << map.warnings.front();
            // This is an ASSERT because the loop below indexes both vectors with the same i.
            ASSERT_EQ(map.sections.size(), places.size());
            for (std::size_t i = 0; i < places.size(); ++i) {
                SCOPED_TRACE(places[i].name);
                EXPECT_EQ(map.sections[i].name, places[i].name);
                EXPECT_EQ(map.sections[i].offset, places[i].offset);
                EXPECT_EQ(map.sections[i].size, places[i].size);
                // Sections that lie in TR4's inflated geometry stream must be flagged as such by
                // both sides.
                EXPECT_EQ(map.sections[i].stream == Stream::Geometry, places[i].inGeometry);
            }
            // The last section must end on the file's last byte: nothing is left over and nothing
            // is read past the end.
            EXPECT_EQ(map.sections.back().end(), bytes.size());
            // In TR4 the sample indices close the geometry stream, so their end must equal the
            // size of the inflated geometry.
            if (v == LevelVersion::Tr4) {
                EXPECT_EQ(map.find(section::kSampleIndices, Stream::Geometry)->end(), map.geometry.size());
            }

            ASSERT_EQ(map.rooms.size(), level.rooms.size());
            for (std::size_t i = 0; i < level.rooms.size(); ++i) {
                const gen::Room& g = level.rooms[i];
                const RoomInfo& r = map.rooms[i];
                SCOPED_TRACE("room " + std::to_string(i));
                EXPECT_EQ(r.vertices, g.vertices.size());
                EXPECT_EQ(r.rectangles, g.rectangles.size());
                EXPECT_EQ(r.triangles, g.triangles.size());
                // TR5 rooms always report zero sprites, whatever the generator put in g.sprites.
                EXPECT_EQ(r.sprites, v == LevelVersion::Tr5 ? 0u : g.sprites.size());
                EXPECT_EQ(r.portals, g.portals.size());
                EXPECT_EQ(r.zSectors, g.numZSectors);
                EXPECT_EQ(r.xSectors, g.numXSectors);
                EXPECT_EQ(r.lights, g.lights.size());
                EXPECT_EQ(r.staticMeshes, g.staticMeshes.size());
                EXPECT_EQ(r.alternateRoom, g.alternateRoom);
                EXPECT_EQ(r.flags, g.flags);
                EXPECT_EQ(r.x, g.x);
                EXPECT_EQ(r.z, g.z);
                EXPECT_EQ(r.yBottom, g.yBottom);
                EXPECT_EQ(r.yTop, g.yTop);
                if (!g.vertices.empty()) {
                    // The last vertex, read where the walk says the vertices start as the game reads it.
                    const std::size_t last = g.vertices.size() - 1;
                    // Vertex record sizes are 28 bytes in TR5, 8 for the versions before TR2 in
                    // enum order (TR1 and Unfinished Business) and 12 for the rest.
                    const std::size_t size = v == LevelVersion::Tr5 ? 28 : v < LevelVersion::Tr2 ? 8 : 12;
                    // The room's verticesOffset counts in whichever stream the room lies in: the
                    // inflated geometry for TR4, the file bytes otherwise.
                    auto stream = r.stream == Stream::Geometry ? std::span<const std::uint8_t>(map.geometry)
                                                               : std::span<const std::uint8_t>(bytes);
                    // The bounds check comes before p is formed, so the read below cannot leave
                    // the stream.
                    ASSERT_LE(r.verticesOffset + (last + 1) * size, stream.size());
                    const std::uint8_t* p = stream.data() + r.verticesOffset + last * size;
                    // z lies at byte 8 of a TR5 vertex, after two 4-byte floats, and at byte 4 of
                    // an older one, after two words; for example a 12-byte vertex 3 at offset 100
                    // has its z at 140.
                    EXPECT_EQ(VertexCoordinate(v, p + (v == LevelVersion::Tr5 ? 8 : 4)), g.vertices[last].z);
                }
                if (v == LevelVersion::Tr5) {
                    // Fog bulbs are the generator's lights of type FogBulb, and the walker's
                    // fogBulbs count must match them.
                    auto fog = std::count_if(g.lights.begin(), g.lights.end(), [](const gen::RoomLight& l) {
                        return l.type == static_cast<std::uint8_t>(gen::LightType::FogBulb);
                    });
                    EXPECT_EQ(r.fogBulbs, static_cast<std::uint32_t>(fog));
                }
            }

            ASSERT_EQ(map.meshes.size(), level.meshes.size());
            for (std::size_t i = 0; i < level.meshes.size(); ++i) {
                // MeshByteSize gives the generator's own size for the mesh in version v, filler
                // included.
                EXPECT_EQ(map.meshes[i].size, gen::MeshByteSize(level.meshes[i], v)) << "mesh " << i;
            }
        }
    }
}

TEST(GeneratedLevels, CutShortTheyAreRefusedNamingASection) {
    for (LevelVersion v : kAllVersions) {
        gen::GenOptions o;
        o.version = v;
        o.seed = 2;
        gen::SectionMap places;
        std::vector<std::uint8_t> bytes = gen::Serialize(gen::Generate(o), &places);
        const std::string path = gen::DefaultFileName(v, o.seed);
        // levelDataStart starts at bytes.size(), so in versions without a TR5 header no section
        // counts as level data below.
        std::size_t levelDataStart = bytes.size();
        for (const gen::SectionPlace& p : places) {
            if (p.name == section::kTr5Header) levelDataStart = p.offset + p.size;
        }
        for (const gen::SectionPlace& p : places) {
            // Geometry sections have offsets in the inflated stream, so cutting the file there
            // would not cut them; they are skipped, and so is the version word.
            if (p.inGeometry || p.name == section::kVersionWord) continue;
            // Each section is cut three times: 2 bytes in, in the middle and one byte before its
            // end; a section at 100 of size 40 is cut at 102, 120 and 139.
            for (std::size_t cut : {p.offset + 2, p.offset + p.size / 2, p.offset + p.size - 1}) {
                // Cuts outside the section are dropped; with size 2 the cuts are 102, 101 and 101,
                // so 102 is dropped and 101 is tried twice, and with size 0 the last cut falls
                // below the offset or wraps past the end.
                if (cut < p.offset || cut >= p.offset + p.size) continue;
                SCOPED_TRACE(Describe(o) + ": cut at " + std::to_string(cut) + " inside " + p.name);
                std::span<const std::uint8_t> shortened(bytes.data(), cut);
                try {
                    WalkLevel(shortened, path);
                    // This is reached only if the walk accepted a shortened file.
                    ADD_FAILURE() << "no error";
                } catch (const LevelError& e) {
                    // TR5 level data cut short is caught by the level data size in its header.
                    const bool levelData = p.offset >= levelDataStart && p.name != section::kSampleBlock;
                    const std::string expected = levelData ? std::string(section::kTr5Header) : p.name;
                    // rfind with position 0 tests whether the reported section starts with the
                    // expected name, so a longer name that begins with it also passes.
                    EXPECT_EQ(e.place().section.rfind(expected, 0), 0u) << e.what();
                    EXPECT_NE(e.place().file.find(path), std::string::npos) << e.what();
                }
            }
        }
    }
}

namespace {

// TR5 rooms as the game writes them (nothing after the vertices) and as earlier compilers did
// (two filler bytes, counted in the vertex data size): the walk reads both to the end, with
// the same rooms.
TEST(GeneratedLevels, Tr5RoomsOfBothLayoutsWalk) {
    for (std::uint32_t seed : {2u, 9u}) {
        gen::GenOptions o{.version = LevelVersion::Tr5, .seed = seed};
        std::vector<std::uint8_t> filler = gen::GenerateLevel(o);
        o.tr5GameRoomLayout = true;
        std::vector<std::uint8_t> game = gen::GenerateLevel(o);
        // The game layout leaves out two bytes per room, so its file must be shorter.
        ASSERT_LT(game.size(), filler.size());

        LevelMap withFiller = WalkLevel(filler, "filler.trc");
        LevelMap asGame = WalkLevel(game, "game.trc");
        EXPECT_TRUE(asGame.warnings.empty()) << asGame.warnings.front();
        ASSERT_EQ(asGame.rooms.size(), withFiller.rooms.size());
        for (std::size_t i = 0; i < asGame.rooms.size(); ++i) {
            const RoomInfo& g = asGame.rooms[i];
            const RoomInfo& f = withFiller.rooms[i];
            EXPECT_EQ(g.vertices, f.vertices);
            // 28 bytes per vertex as the game writes it, two more with filler: 10 vertices give
            // 280 and 282.
            EXPECT_EQ(g.tr5.vertexDataSize, 28u * g.vertices);
            EXPECT_EQ(f.tr5.vertexDataSize, 28u * f.vertices + 2);
            EXPECT_EQ(g.size + 2, f.size);
        }
        // The sample block must still end on the file's last byte, so the walk lost no bytes
        // across the shorter rooms.
        EXPECT_EQ(asGame.at(section::kSampleBlock).end(), game.size());
    }
}

}  // namespace
