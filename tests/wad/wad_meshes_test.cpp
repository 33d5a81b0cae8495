/*
 * Checks ConvertMeshes, which turns a level's packed mesh data into the set's mesh layout, and
 * RemapMeshPointers, which moves mesh pointers along with it. Each test builds level bytes from
 * MeshSpec values with AppendMesh and wraps them in a LoadedLevel through LevelWith. It then
 * converts and reads the result back with PolygonsAt, or with a ByteReader at fixed offsets. The
 * conversion merges the level's separate face lists into one polygon list tagged 9 for quads and 8
 * for triangles, rewrites texture words and may add shades. It also reports each mesh's level
 * size, converted size and start offsets. Failures come as LevelError, which ConversionError turns
 * into an optional so cases can compare kind, detail and place, while Recorded captures messages
 * and progress.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>

#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "support/log_sinks.h"
#include "wad/wad_meshes.h"

using namespace vosk;

namespace {

// One level face: four vertex indices for a rectangle or three for a triangle, a texture word, and
// an effects word that AppendMesh writes only for Tr4 and Tr5.
struct Face {
    std::vector<std::uint16_t> vertices;
    std::uint16_t texture = 0;
    std::uint16_t effects = 0;
};

// A mesh to write: its vertex count, its normal or shade count and four face lists; the two
// coloured lists reach the bytes only for Tr1 to Tr3.
struct MeshSpec {
    int vertices = 3;
    int normals = 0;  // > 0 normals, <= 0 minus that many shades
    std::vector<Face> rectangles, triangles, colouredRectangles, colouredTriangles;
};

// Writes a mesh in the level layout of v, filler included.
void AppendMesh(ByteWriter& w, const MeshSpec& m, LevelVersion v) {
    // Remembered so the filler decision at the end looks at this mesh's own length, not at the
    // meshes written before it.
    const std::size_t start = w.pos();
    w.i16(1), w.i16(2), w.i16(3);  // centre
    w.u32(0xAABBCCDD);             // radius
    w.i16(static_cast<std::int16_t>(m.vertices));
    // Vertex words are simply 0, 1, 2 and so on, so a converted copy can be compared with the
    // level bytes byte for byte.
    for (int i = 0; i < m.vertices * 3; ++i) w.i16(static_cast<std::int16_t>(i));
    w.i16(static_cast<std::int16_t>(m.normals));
    // Normals take three words each, shades one each: normals 3 gives 9 words, normals -4 gives 4.
    // Their values start at 100, so the level's shades can be told from the zero shades the
    // conversion adds.
    const int words = m.normals > 0 ? m.normals * 3 : -m.normals;
    for (int i = 0; i < words; ++i) w.i16(static_cast<std::int16_t>(100 + i));
    // Tr4 and Tr5 faces carry an effects word and have no coloured lists; the other versions have
    // coloured lists and no effects word.
    const bool tr4 = v == LevelVersion::Tr4 || v == LevelVersion::Tr5;
    auto list = [&](const std::vector<Face>& faces) {
        w.i16(static_cast<std::int16_t>(faces.size()));
        for (const auto& f : faces) {
            for (auto i : f.vertices) w.u16(i);
            w.u16(f.texture);
            if (tr4) w.u16(f.effects);
        }
    };
    list(m.rectangles);
    list(m.triangles);
    if (!tr4) {
        list(m.colouredRectangles);
        list(m.colouredTriangles);
    }
    // Every write is a 2-byte word, so the remainder is 0 or 2 and one word brings the mesh to a
    // multiple of 4. A Tr4 mesh with 3 vertices and one triangle is 10 + 2 + 18 + 2 + 2 + 2 + 10 =
    // 46 bytes and gets filler up to 48.
    if ((w.pos() - start) % 4) w.u16(0);
}

// Packs the meshes back to back and gives the level 8 default object textures, so texture indices
// 0 to 7 resolve; cases shrink or grow that list to hit its bounds.
LoadedLevel LevelWith(LevelVersion v, const std::vector<MeshSpec>& meshes) {
    LoadedLevel level;
    level.version = v;
    ByteWriter w;
    for (const auto& m : meshes) AppendMesh(w, m, v);
    level.meshData = w.take();
    level.meshDataWords = static_cast<std::uint32_t>(level.meshData.size() / 2);
    level.objectTextures.resize(8);
    return level;
}

struct Recorded {
    Log log;
    RecordingSink rec;
    // The sink is added once here, so every message and progress value ConvertMeshes sends to log
    // lands in rec.
    Recorded() { log.addSink(rec); }
};

// The error ConvertMeshes raises for `level`; none when it converts.
std::optional<LevelError> ConversionError(const LoadedLevel& level) {
    Recorded r;
    try {
        ConvertMeshes(level, r.log);
    } catch (const LevelError& e) {
        return e;
    }
    return std::nullopt;
}

// Reads the polygons of the converted mesh at `offset`.
struct WadPoly {
    std::uint16_t shape, texture, effects;
    std::vector<std::uint16_t> vertices;
};
// Walks the converted layout. First come 10 bytes of centre and radius, then the vertex count and
// 6 bytes per vertex. Next is the normal count with 6 bytes per normal or 2 per shade, then an
// unsigned polygon count. Each polygon is its shape, four vertices for shape 9 and three
// otherwise, a texture word and an effects word.
std::vector<WadPoly> PolygonsAt(const std::vector<std::uint8_t>& data, std::size_t offset) {
    ByteReader in(data, "wad meshes");
    in.seek(offset + 10);
    std::int16_t v = in.i16();
    in.skip(6u * v);
    std::int16_t n = in.i16();
    in.skip(n > 0 ? 6u * n : 2u * -n);
    std::vector<WadPoly> polys(in.u16());
    for (auto& p : polys) {
        p.shape = in.u16();
        for (int c = 0; c < (p.shape == 9 ? 4 : 3); ++c) p.vertices.push_back(in.u16());
        p.texture = in.u16();
        p.effects = in.u16();
    }
    return polys;
}

}  // namespace

// Tr4 faces already hold effects, so they are only tagged with a shape and joined into one list
// with rectangles first. The mesh has neither normals nor shades, so it is also given one zero
// shade per vertex.
TEST(WadMeshes, Tr4RectangleAndTriangleBecomeTaggedPolygonsWithFiller) {
    MeshSpec m;
    m.rectangles = {{{0, 1, 2, 0}, 5, 0x11}};
    m.triangles = {{{2, 1, 0}, 6, 0x22}};
    LoadedLevel level = LevelWith(LevelVersion::Tr4, {m});
    Recorded r;
    WadMeshes out = ConvertMeshes(level, r.log);
    ASSERT_EQ(out.meshCount(), 1u);
    // 10 centre and radius, 2 + 18 vertices, 2 normal count and 6 of shades (the level has
    // neither normals nor shades), 2 polygon count, 14 + 12, 2 filler.
    EXPECT_EQ(out.wadSizes[0], 10u + 20 + 2 + 6 + 2 + 14 + 12 + 2);
    EXPECT_EQ(out.data.size(), out.wadSizes[0]);
    auto polys = PolygonsAt(out.data, 0);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[0].shape, 9);
    EXPECT_EQ(polys[0].vertices, (std::vector<std::uint16_t>{0, 1, 2, 0}));
    EXPECT_EQ(polys[0].texture, 5);
    EXPECT_EQ(polys[0].effects, 0x11);
    EXPECT_EQ(polys[1].shape, 8);
    EXPECT_EQ(polys[1].vertices, (std::vector<std::uint16_t>{2, 1, 0}));
    EXPECT_EQ(polys[1].texture, 6);
    EXPECT_EQ(polys[1].effects, 0x22);
    // Centre, radius and vertices are carried over unchanged; three shades of full light follow.
    EXPECT_TRUE(std::equal(out.data.begin(), out.data.begin() + 30, level.meshData.begin()));
    // Bytes 30 and 31 are the new normal count -3, stored low byte first; the six zero bytes after
    // them are the added shades.
    EXPECT_EQ(std::vector<std::uint8_t>(out.data.begin() + 30, out.data.begin() + 38),
              (std::vector<std::uint8_t>{0xFD, 0xFF, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r.rec.messagesOnly(),
              (std::vector<std::string>{"Building meshes table", "Number of meshes: 1", "Converting meshes in WAD format",
                                        "Meshes with neither normals nor shades, given a full-light shade per vertex: 1",
                                        "Conversion done"}));
    EXPECT_EQ(r.rec.progress, (std::vector<std::int16_t>{0, 33, 100, 0}));
}

// In every version rectangles come out before triangles. A face whose texture lists its corners in
// another order gets its vertex list turned, so each vertex keeps the corner it had. Mirroring
// shows as a negative word on a rectangle and as bit 15 on a triangle.
TEST(WadMeshes, TextureWordsAndCornerTurnsPutEveryCornerOnItsTexel) {
    for (auto v : {LevelVersion::Tr1, LevelVersion::Tr3, LevelVersion::Tr5}) {
        SCOPED_TRACE(VersionName(v));
        MeshSpec m;
        m.vertices = 4;
        m.triangles = {{{0, 1, 2}, 0, 0}, {{0, 1, 2}, 1, 0}};
        m.rectangles = {{{0, 1, 2, 3}, 2, 0}};
        LoadedLevel level = LevelWith(v, {m});
        // Texture 0: north-east, north-west, south-east, mirrored shape 0 as it stands.
        level.objectTextures[0].corners = {{{127, 50, 127, 0}, {127, 10, 127, 0}, {127, 50, 127, 40}, {}}};
        // Texture 1: south-west, north-west, north-east: shape 0 once its corners turn by one.
        level.objectTextures[1].corners = {{{0, 10, 255, 40}, {0, 10, 0, 0}, {255, 50, 0, 0}, {}}};
        // Texture 2: a quad mirrored left to right, starting at its south-west corner.
        level.objectTextures[2].corners = {{{0, 10, 255, 40}, {255, 50, 255, 40}, {255, 50, 0, 0}, {0, 10, 0, 0}}};
        Recorded r;
        auto polys = PolygonsAt(ConvertMeshes(level, r.log).data, 0);
        ASSERT_EQ(polys.size(), 3u);
        EXPECT_EQ(polys[0].texture, 0xFFFE);  // -2, turned by two: north-east, north-west, south-west, south-east
        EXPECT_EQ(polys[0].vertices, (std::vector<std::uint16_t>{2, 3, 0, 1}));
        // The triangle on texture 0 is mirrored but needs no turn: bit 15 over sample 0, with its
        // vertices kept.
        EXPECT_EQ(polys[1].texture, 0x8000);
        EXPECT_EQ(polys[1].vertices, (std::vector<std::uint16_t>{0, 1, 2}));
        // Texture 1 needs one turn, so the vertices start at 1, and the word is the plain sample 1
        // because it is not mirrored.
        EXPECT_EQ(polys[2].texture, 0x0001);
        EXPECT_EQ(polys[2].vertices, (std::vector<std::uint16_t>{1, 2, 0}));
    }
}

// A rectangle cannot show mirroring on sample 0 by its sign, since -0 is 0. It is therefore sent
// to a copy of sample 0 placed right after the level's 8 object textures, which gives word -8. A
// triangle marks mirroring with bit 15 and never needs the copy.
TEST(WadMeshes, MirroredRectanglesOnSampleZeroUseItsCopy) {
    struct Case {
        const char* what;
        bool quad;
        bool mirrored;
        std::uint16_t word;   // as written
        std::size_t onCopy;   // faces counted on the copy
    };
    // Texture 0 unmirrored (clockwise from north-west) and mirrored (counter-clockwise).
    const std::array<TextureCorner, 4> clockwise{{{0, 10, 0, 20}, {0, 15, 0, 20}, {0, 15, 0, 27}, {0, 10, 0, 27}}};
    const std::array<TextureCorner, 4> mirrored{{{0, 15, 0, 20}, {0, 10, 0, 20}, {0, 10, 0, 27}, {0, 15, 0, 27}}};
    const Case cases[] = {
        {"an unmirrored rectangle keeps sample 0", true, false, 0x0000, 0},
        {"a mirrored rectangle takes minus the copy's index (8)", true, true, 0xFFF8, 1},
        {"a mirrored triangle keeps its flag on sample 0 (shape 2)", false, true, 0xA000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeshSpec m;
        m.vertices = 4;
        // Four shades for four vertices, so no full-light shades are added and no log line about
        // them appears.
        m.normals = -4;
        if (c.quad) {
            m.rectangles = {{{0, 1, 2, 3}, 0, 0}};
        } else {
            m.triangles = {{{0, 1, 2}, 0, 0}};
        }
        LoadedLevel level = LevelWith(LevelVersion::Tr4, {m});
        level.objectTextures[0].corners = c.mirrored ? mirrored : clockwise;
        // A triangle's texture has three corners, so the fourth corner is cleared.
        if (!c.quad) level.objectTextures[0].corners[3] = {};
        Recorded r;
        const WadMeshes out = ConvertMeshes(level, r.log);
        EXPECT_EQ(PolygonsAt(out.data, 0).at(0).texture, c.word);
        // mirroredOnSampleZero counts the faces sent to the copy, not the textures involved.
        EXPECT_EQ(out.mirroredOnSampleZero, c.onCopy);
        EXPECT_EQ(r.rec.hasLine("Mirrored rectangles on texture sample 0: 1 (they use its copy, texture sample 8)"),
                  c.onCopy == 1);
    }
}

// Only a mesh that has vertices but neither normals nor shades gains words. Its count becomes
// minus its vertex count and every shade is 0. A mesh with no vertices keeps count 0, and a mesh
// with its own normals or shades keeps them.
TEST(WadMeshes, AMeshWithVerticesAndNeitherNormalsNorShadesGetsAFullLightShadePerVertex) {
    struct Case {
        int vertices, normals;
        int written;            // the normal count written
        std::size_t givenShades;  // meshes given shades
    };
    const Case cases[] = {
        {3, 0, -3, 1},   // neither: one shade of 0 per vertex
        {0, 0, 0, 0},    // no vertices, nothing needed
        {3, -3, -3, 0},  // the level's shades
        {3, 3, 3, 0},    // the level's normals
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.vertices << " vertices, normal count " << c.normals);
        MeshSpec m;
        m.vertices = c.vertices;
        m.normals = c.normals;
        MeshSpec next;
        next.normals = -3;
        // The second mesh exists only so that starts[1] is there to show how the first mesh's
        // growth shifts it.
        LoadedLevel level = LevelWith(LevelVersion::Tr5, {m, next});
        Recorded r;
        const WadMeshes out = ConvertMeshes(level, r.log);
        ByteReader in(out.data, "set meshes");
        in.seek(10);
        ASSERT_EQ(in.i16(), c.vertices);
        in.skip(6u * c.vertices);
        ASSERT_EQ(in.i16(), c.written);
        // Shade words: the level's (100, 101, ...) or full light, 0.
        for (int i = 0; c.written < 0 && i < -c.written; ++i) EXPECT_EQ(in.i16(), c.normals == 0 ? 0 : 100 + i);
        EXPECT_EQ(out.meshesGivenShades, c.givenShades);
        // The next mesh starts where this one now ends.
        EXPECT_EQ(out.starts[1].newOffset, out.wadSizes[0]);
        const int lights = c.written > 0 ? 6 * c.written : -2 * c.written;
        // No filler term appears because none of these faceless meshes takes any: three vertices
        // given three shades is 10 + 2 + 18 + 2 + 6 + 2 = 40.
        EXPECT_EQ(out.wadSizes[0], 10u + 2 + 6 * c.vertices + 2 + lights + 2);
    }
}

// Faces are counted, not textures: the two rectangles on trapezoid texture 0 give 2, and the one
// on rectangular texture 1 adds nothing.
TEST(WadMeshes, FacesOnTexturesThatAreNoRectangleAreCountedInTheLog) {
    MeshSpec m;
    m.vertices = 4;
    m.normals = -4;
    m.rectangles = {{{0, 1, 2, 3}, 0, 0}, {{0, 1, 2, 3}, 0, 0}, {{0, 1, 2, 3}, 1, 0}};
    LoadedLevel level = LevelWith(LevelVersion::Tr4, {m});
    // Texture 0: a trapezoid, its fourth corner 3 texels in. Texture 1: a rectangle.
    level.objectTextures[0].corners = {{{0, 10, 0, 20}, {0, 15, 0, 20}, {0, 15, 0, 27}, {0, 13, 0, 27}}};
    level.objectTextures[1].corners = {{{0, 10, 0, 20}, {0, 15, 0, 20}, {0, 15, 0, 27}, {0, 10, 0, 27}}};
    Recorded r;
    ConvertMeshes(level, r.log);
    EXPECT_TRUE(r.rec.hasLine("Faces on textures that are no rectangle on their page (nearest corners taken): 2"));
    level.objectTextures[0] = level.objectTextures[1];
    Recorded clean;
    ConvertMeshes(level, clean.log);
    // Four lines remain, which is building, count, converting and done. With a shade for every
    // vertex and only rectangular textures, there is nothing to warn about.
    EXPECT_EQ(clean.rec.lines.size(), 4u);
}

// In Tr1 to Tr3 a coloured face has no texture in the set layout, so its colour word becomes
// texture 0. Every face gets effects 0, since the level stores none.
TEST(WadMeshes, ClassicColouredFacesGetTextureAndEffectsZero) {
    for (auto v : {LevelVersion::Tr1, LevelVersion::Tr2, LevelVersion::Tr3}) {
        MeshSpec m;
        m.normals = -2;  // two shade words, no normals
        m.rectangles = {{{0, 1, 2, 0}, 4}};
        m.triangles = {{{0, 1, 2}, 3}};
        m.colouredRectangles = {{{1, 2, 0, 1}, 0x1234}};
        m.colouredTriangles = {{{2, 0, 1}, 0x5678}};
        LoadedLevel level = LevelWith(v, {m});
        Recorded r;
        WadMeshes out = ConvertMeshes(level, r.log);
        auto polys = PolygonsAt(out.data, 0);
        ASSERT_EQ(polys.size(), 4u);
        // The output order is textured rectangles, textured triangles, coloured rectangles, then
        // coloured triangles.
        EXPECT_EQ((std::vector<int>{polys[0].shape, polys[1].shape, polys[2].shape, polys[3].shape}),
                  (std::vector<int>{9, 8, 9, 8}));
        EXPECT_EQ((std::vector<int>{polys[0].texture, polys[1].texture, polys[2].texture, polys[3].texture}),
                  (std::vector<int>{4, 3, 0, 0}));
        for (const auto& p : polys) EXPECT_EQ(p.effects, 0);
        EXPECT_EQ(polys[2].vertices, (std::vector<std::uint16_t>{1, 2, 0, 1}));
        // One textured and one coloured quad (even): no filler after 10 + 20 + 2 + 4 + 2 + 14 + 12 + 14 + 12.
        EXPECT_EQ(out.wadSizes[0], 90u);
        // One coloured quad more makes three: 2 filler bytes follow.
        m.colouredRectangles.push_back(m.colouredRectangles[0]);
        // The level is rebuilt with a second coloured rectangle. The converted mesh grows by one
        // 14-byte quad, and the now odd quad count adds 2 filler bytes.
        EXPECT_EQ(ConvertMeshes(LevelWith(v, {m}), r.log).wadSizes[0], 90u + 14 + 2);
    }
}

// Every start is checked across 1100 meshes. Mesh 0 grows from 36 level bytes to 40 once it gets
// three shades. Mesh 1, with its rectangle, grows from 48 to 54 plus filler, 56. From mesh 1 on,
// old and new offsets drift apart.
TEST(WadMeshes, OffsetsFollowEveryMeshAndTheTableGrowsPastTheOldLimit) {
    MeshSpec small;  // 3 vertices, no faces: 36 level bytes
    MeshSpec withRect;
    withRect.rectangles = {{{0, 1, 2, 0}, 1}};
    std::vector<MeshSpec> meshes(1100, small);
    meshes[1] = withRect;
    LoadedLevel level = LevelWith(LevelVersion::Tr4, meshes);
    Recorded r;
    WadMeshes out = ConvertMeshes(level, r.log);
    ASSERT_EQ(out.meshCount(), 1100u);
    EXPECT_TRUE(r.rec.hasLine("Number of meshes: 1100"));
    std::uint32_t oldAt = 0, newAt = 0;
    for (std::size_t i = 0; i < out.meshCount(); ++i) {
        EXPECT_EQ(out.starts[i].oldOffset, oldAt);
        EXPECT_EQ(out.starts[i].newOffset, newAt);
        oldAt += out.levelSizes[i];
        newAt += out.wadSizes[i];
    }
    EXPECT_EQ(oldAt, level.meshData.size());
    EXPECT_EQ(newAt, out.data.size());
    // Every converted piece is a whole number of 2-byte words, so the total is even.
    EXPECT_EQ(out.data.size() % 2, 0u);

    // Pointers at mesh starts move with their meshes; anything else becomes 0.
    const std::vector<std::uint32_t> pointers = {out.starts[1099].oldOffset, 0, out.starts[2].oldOffset,
                                                 out.starts[2].oldOffset + 4, 0xFFFFFFFF};
    EXPECT_EQ(RemapMeshPointers(pointers, out),
              (std::vector<std::uint32_t>{out.starts[1099].newOffset, 0, out.starts[2].newOffset, 0, 0}));
}

TEST(WadMeshes, InconsistentMeshDataStopsTheConversion) {
    struct Case {
        const char* what;
        LevelVersion version;
        std::function<void(LoadedLevel&)> damage;
        ErrorKind kind;
    };
    MeshSpec tri;
    tri.triangles = {{{0, 1, 2}, 7}};
    const std::vector<Case> cases = {
        {"the last mesh runs past the mesh data", LevelVersion::Tr4,
         [](LoadedLevel& l) { l.meshData.resize(l.meshData.size() - 4); }, ErrorKind::ReadPastEnd},
        {"a negative vertex count", LevelVersion::Tr4,
         [](LoadedLevel& l) { l.meshData[10] = 0xFF, l.meshData[11] = 0xFF; }, ErrorKind::DamagedData},
        {"a triangle texture index outside the object textures (TR5)", LevelVersion::Tr5,
         [](LoadedLevel& l) { l.objectTextures.resize(7); }, ErrorKind::IndexOutOfRange},
        {"a triangle texture index outside the object textures (TR2)", LevelVersion::Tr2,
         [](LoadedLevel& l) { l.objectTextures.resize(7); }, ErrorKind::IndexOutOfRange},
        {"a texture index past the 4096 samples a set addresses", LevelVersion::Tr4,
         [](LoadedLevel& l) {
             // With 5000 textures, index 4096 is valid for the level itself, so only the set's
             // limit of 4096 samples can refuse it.
             l.objectTextures.resize(5000);
             // In a Tr4 mesh with three vertices and one triangle, byte 30 is the normal count and
             // 32 and 34 are the two face counts. Bytes 36 to 41 are the vertices, which puts the
             // texture word at 42, stored low byte first.
             l.meshData[42] = 0x00, l.meshData[43] = 0x10;  // the triangle's texture word: 4096
         },
         ErrorKind::IndexOutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedLevel level = LevelWith(c.version, {tri});
        c.damage(level);
        const std::optional<LevelError> e = ConversionError(level);
        ASSERT_TRUE(e) << "accepted";
        EXPECT_EQ(e->kind(), c.kind);
        // The place names the mesh data and the mesh by number, the first mesh here being mesh 0.
        EXPECT_EQ(e->place().file, "mesh data");
        EXPECT_EQ(e->place().section, "mesh 0");
    }
}

// The extractor words a damaged mesh its own way, names it by its number and checks its bytes
// in order: a bad texture index comes before a damaged face list after it.
TEST(WadMeshes, DamagedMeshesKeepTheExtractorsWords) {
    struct Case {
        const char* what;
        LevelVersion version;
        std::function<void(LoadedLevel&)> damage;  // of the second mesh, 48 bytes in
        ErrorKind kind;
        const char* detail;      // nullptr: not pinned here
        std::uint64_t offset;    // in the second mesh
    };
    // Writes v at byte `at` of the second mesh, which starts at 48 because the first mesh is 48
    // bytes in every version used here.
    const auto store = [](LoadedLevel& l, std::size_t at, std::int16_t v) {
        StoreU16(l.meshData.data() + 48 + at, static_cast<std::uint16_t>(v));
    };
    // Three vertices and one textured triangle: 46 bytes and filler in TR4/TR5, 48 in TR1-TR3.
    const Case cases[] = {
        {"a negative vertex count", LevelVersion::Tr4, [&](LoadedLevel& l) { store(l, 10, -1); },
         ErrorKind::DamagedData, "vertex count is negative (-1)", 12},
        {"a negative triangle count", LevelVersion::Tr5, [&](LoadedLevel& l) { store(l, 34, -4); },
         ErrorKind::DamagedData, "triangle count is negative (-4)", 36},
        {"normals past the end, as bytes", LevelVersion::Tr4, [&](LoadedLevel& l) { store(l, 30, 20); },
         ErrorKind::ReadPastEnd, "needs 120 bytes, 16 left", 32},
        {"shades past the end, as a count", LevelVersion::Tr4, [&](LoadedLevel& l) { store(l, 30, -20); },
         ErrorKind::ReadPastEnd, "needs 40 bytes, 16 left", 32},
        {"-32768 shades, an overflow before the bytes run out", LevelVersion::Tr4,
         [&](LoadedLevel& l) { store(l, 30, -32768); }, ErrorKind::Overflow, nullptr, 32},
        {"a triangle past the end", LevelVersion::Tr4, [&](LoadedLevel& l) { store(l, 34, 2); },
         ErrorKind::ReadPastEnd, "count 2 of 10-byte records needs more than the 12 bytes left", 36},
        {"a negative coloured rectangle count", LevelVersion::Tr2, [&](LoadedLevel& l) { store(l, 44, -1); },
         ErrorKind::DamagedData, "rectangle count is negative (-1)", 46},
        {"a bad texture index before the damaged coloured list", LevelVersion::Tr2,
         [&](LoadedLevel& l) {
             // In Tr2 the coloured rectangle count at 44 follows the triangle's texture word at
             // 42, so the texture index error is met first.
             store(l, 44, -1);
             store(l, 42, 8);  // the triangle's texture word
         },
         ErrorKind::IndexOutOfRange, "triangle texture index 8 lies outside the 8 object textures", 44},
    };
    MeshSpec tri;
    tri.triangles = {{{0, 1, 2}, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedLevel level = LevelWith(c.version, {tri, tri});
        // After the normal count at 48 + 30 is read, 96 - 80 = 16 bytes are left. That is the 16
        // in the normal and shade cases: 20 normals need 120 bytes, 20 shades need 40.
        ASSERT_EQ(level.meshData.size(), 96u);
        c.damage(level);
        const std::optional<LevelError> e = ConversionError(level);
        ASSERT_TRUE(e) << "accepted";
        EXPECT_EQ(e->kind(), c.kind) << e->what();
        if (c.detail) {
            EXPECT_EQ(e->detail(), c.detail);
        }
        EXPECT_EQ(e->place().file, "mesh data");
        EXPECT_EQ(e->place().section, "mesh 1");
        // The offset is the point just past the word that reveals the damage, such as 12 after the
        // vertex count at 10.
        EXPECT_EQ(e->place().offset, 48 + c.offset);
    }
}

TEST(WadMeshes, PolygonCountBeyondSixteenBitsIsAnOverflow) {
    MeshSpec m;
    // Each level list of 20000 fits its own 16-bit count. The converted mesh holds both in one
    // list of 40000, which ConvertMeshes must refuse as an overflow.
    m.triangles.assign(20000, Face{{0, 1, 2}, 0});
    m.colouredTriangles.assign(20000, Face{{0, 1, 2}, 0});
    LoadedLevel level = LevelWith(LevelVersion::Tr3, {m});
    Recorded r;
    try {
        ConvertMeshes(level, r.log);
        FAIL() << "40000 polygons accepted";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Overflow);
    }
}

TEST(WadMeshes, SixteenBitCountsOutOfRangeAreOverflows) {
    struct Case {
        const char* what;
        std::function<std::vector<MeshSpec>()> meshes;
    };
    const std::vector<Case> cases = {
        {"normal count -32768: minus it has no 16-bit value",
         [] {
             MeshSpec m;
             m.normals = -32768;
             return std::vector<MeshSpec>{m};
         }},
        {"32768 meshes: one more than the 16-bit mesh count holds",
         [] {
             MeshSpec empty;  // no vertices, no faces: 20 bytes each
             empty.vertices = 0;
             return std::vector<MeshSpec>(32768, empty);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedLevel level = LevelWith(LevelVersion::Tr4, c.meshes());
        Recorded r;
        try {
            ConvertMeshes(level, r.log);
            ADD_FAILURE() << "accepted";
        } catch (const LevelError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Overflow) << e.what();
        }
    }
    // The largest mesh count still converts.
    MeshSpec empty;
    empty.vertices = 0;
    Recorded r;
    // 32767 is the largest value a signed 16-bit count holds, so this many meshes still converts.
    EXPECT_EQ(ConvertMeshes(LevelWith(LevelVersion::Tr4, std::vector<MeshSpec>(32767, empty)), r.log).meshCount(),
              32767u);
}

// A rectangle's sample is the absolute value of its signed word, so samples up to 32767 are
// reachable; the copy of sample 0 that mirrored rectangles on it take must be one of them.
TEST(WadMeshes, RectangleSamplesAndTheSampleZeroCopyStayWithinSixteenBits) {
    struct Case {
        const char* what;
        std::size_t textures;   // object textures of the level
        std::uint16_t texture;  // the rectangle's object texture
        bool mirrored;
        int sample;  // the sample a reader finds (-1: refused as an overflow or index error)
    };
    const std::array<TextureCorner, 4> clockwise{{{0, 10, 0, 20}, {0, 15, 0, 20}, {0, 15, 0, 27}, {0, 10, 0, 27}}};
    const std::array<TextureCorner, 4> mirrored{{{0, 15, 0, 20}, {0, 10, 0, 20}, {0, 10, 0, 27}, {0, 15, 0, 27}}};
    const Case cases[] = {
        {"the last rectangle sample, 32767", 32768, 32767, false, 32767},
        {"the last rectangle sample mirrored", 32768, 32767, true, 32767},
        {"sample 0 mirrored with 32767 textures: the copy is 32767", 32767, 0, true, 32767},
        {"sample 0 mirrored with 32768 textures: the copy has no word", 32768, 0, true, -1},
        {"sample 0 unmirrored with 32768 textures needs no copy", 32768, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeshSpec m;
        m.vertices = 4;
        m.normals = -4;
        m.rectangles = {{{0, 1, 2, 3}, c.texture, 0}};
        LoadedLevel level = LevelWith(LevelVersion::Tr4, {m});
        // Resizing after LevelWith sets how many object textures exist, and with it the index of
        // the sample 0 copy, which equals that count.
        level.objectTextures.resize(c.textures);
        level.objectTextures[c.texture].corners = c.mirrored ? mirrored : clockwise;
        Recorded r;
        try {
            const WadMeshes out = ConvertMeshes(level, r.log);
            ASSERT_GE(c.sample, 0) << "accepted";
            // Read as signed, so the sign gives mirroring and the absolute value gives the sample.
            const auto word = static_cast<std::int16_t>(PolygonsAt(out.data, 0).at(0).texture);
            EXPECT_EQ(word < 0, c.mirrored);
            EXPECT_EQ(std::abs(int{word}), c.sample);
        } catch (const LevelError& e) {
            // The copy at index 32768 would need the word -32768, which has no positive 16-bit
            // counterpart, so the conversion must refuse it.
            EXPECT_EQ(c.sample, -1) << e.what();
            EXPECT_TRUE(e.kind() == ErrorKind::Overflow || e.kind() == ErrorKind::IndexOutOfRange) << e.what();
        }
    }
}
