// What an object scene draws its faces with, checked against the generated level's own
// tables: textured faces on their object texture's corners and page, coloured faces (TR1-TR3)
// in their palette colour, shades and normals turned into light.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/level_version.h"
#include "render/objects/object_look.h"
#include "render/objects/object_mesh.h"
#include "render/objects/object_scene.h"
#include "support/log.h"
#include "test_support/box_objects.h"
#include "test_support/error_kind.h"
#include "tools/levelgen/levelgen.h"
#include "wad/level_loader.h"

namespace vosk::render {
namespace {

struct Loaded {
    gen::Level source;
    std::vector<std::uint8_t> bytes;
    LoadedLevel level;
    ObjectLook look;
};

Loaded Load(gen::Level source) {
    Loaded l{std::move(source), {}, {}, {}};
    l.bytes = gen::Serialize(l.source);
    const std::string path = gen::DefaultFileName(l.source.version, 1);
    Log log;
    std::optional<LoadedLevel> level = LoadLevel(l.bytes, path, {}, log);
    if (!level) throw std::runtime_error("the generated level did not load");
    l.level = std::move(*level);
    l.look = LoadObjectLook(l.bytes, path, l.level);
    return l;
}

// The corner's place on the renderer's scale: a corner on the far side of its texel (the
// fraction byte 128 or more) sits one pixel further.
float Corner(std::uint8_t fraction, std::uint8_t pixel) { return pixel + (fraction >= 128 ? 1.0f : 0.0f); }

// A generated page texel's 5-bit channel as 8 bits, within what each page form loses.
int Channel5(std::uint16_t word, int shift) { return ((word >> shift) & 31) * 255 / 31; }

class EveryVersion : public ::testing::TestWithParam<LevelVersion> {};

TEST_P(EveryVersion, TexturedFacesSitOnTheirTexturesCornersAndPage) {
    const Loaded l = Load(gen::Generate({.version = GetParam(), .seed = 2}));
    // The palette keeps 3 bits of red and green and 2 of blue; the other forms 5 bits.
    const int tolerance = GetParam() == LevelVersion::Tr1 || GetParam() == LevelVersion::Tub ? 72 : 8;
    std::size_t checked = 0, additive = 0;
    for (std::size_t s = 0; s < l.source.staticMeshes.size(); ++s) {
        const gen::Mesh& mesh = l.source.meshes[l.source.staticMeshes[s].mesh];
        const ObjectScene object = StaticMeshScene(l.level, l.look, s);
        std::vector<std::uint16_t> words;
        for (const auto& f : mesh.rectangles) words.push_back(f.texture);
        for (const auto& f : mesh.triangles) words.push_back(f.texture);
        ASSERT_GE(object.scene.faces.size(), words.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            const Face& face = object.scene.faces[i];
            const gen::ObjectTexture& t = l.source.objectTextures[words[i] & 0x7FFF];
            ASSERT_GE(face.texture, 0) << "face " << i;
            const FaceTexture& got = object.scene.textures[static_cast<std::size_t>(face.texture)];
            // Blending mode 2 adds the texture to what is behind, from TR2 on.
            const bool tr1 = GetParam() == LevelVersion::Tr1 || GetParam() == LevelVersion::Tub;
            EXPECT_EQ(got.additive, !tr1 && t.attribute == 2) << "face " << i << ", attribute " << t.attribute;
            additive += got.additive;
            float u = 0, v = 0;
            for (int c = 0; c < face.corners; ++c) {
                EXPECT_EQ(got.uv[c][0], Corner(t.corners[c].xCoordinate, t.corners[c].xPixel)) << "face " << i;
                EXPECT_EQ(got.uv[c][1], Corner(t.corners[c].yCoordinate, t.corners[c].yPixel)) << "face " << i;
                u += static_cast<float>(t.corners[c].xPixel) / face.corners;
                v += static_cast<float>(t.corners[c].yPixel) / face.corners;
            }
            // The texel amid the corners shows the generated page's colour there.
            const int x = static_cast<int>(u), y = static_cast<int>(v);
            const std::uint16_t word = l.source.pages[t.tile & 0x7FFF].pixels[static_cast<std::size_t>(y * 256 + x)];
            ASSERT_LT(got.page, object.scene.pages.size());
            const std::uint8_t* texel = &object.scene.pages[got.page].rgba[static_cast<std::size_t>(y * 256 + x) * 4];
            EXPECT_NEAR(texel[0], Channel5(word, 10), tolerance) << "red, face " << i;
            EXPECT_NEAR(texel[1], Channel5(word, 5), tolerance) << "green, face " << i;
            EXPECT_NEAR(texel[2], Channel5(word, 0), tolerance) << "blue, face " << i;
            ++checked;
        }
        // Only the pages the faces use are carried.
        EXPECT_LE(object.scene.pages.size(), object.scene.textures.size());
    }
    EXPECT_GT(checked, 0u);
    if (GetParam() != LevelVersion::Tr1 && GetParam() != LevelVersion::Tub) {
        EXPECT_GT(additive, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryVersion,
                         ::testing::Values(LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2,
                                           LevelVersion::Tr3, LevelVersion::Tr4, LevelVersion::Tr5),
                         [](const auto& info) { return std::string(VersionName(info.param)); });

// The loader keeps the 32-bit chunk as it inflates; a chunk that ends in part of a page
// (the walk only warns of it) still gives its whole pages, the part left out, as the room
// picture takes them.
TEST(ObjectLook, A32BitChunkEndingInPartOfAPageGivesItsWholePages) {
    for (LevelVersion v : {LevelVersion::Tr4, LevelVersion::Tr5}) {
        const Loaded l = Load(gen::Generate({.version = v, .seed = 2}));
        const std::size_t pages = l.level.pages32.size() / (256 * 256 * 4);
        ASSERT_GT(pages, 0u);
        for (std::size_t extra : {std::size_t{1}, std::size_t{4}, std::size_t{256 * 256 * 4 - 1}}) {
            LoadedLevel longer = l.level;
            longer.pages32.resize(longer.pages32.size() + extra, 0xFF);
            ObjectLook look;
            EXPECT_NO_THROW(look = LoadObjectLook(l.bytes, gen::DefaultFileName(v, 1), longer))
                << VersionName(v) << " with " << extra << " bytes more";
            ASSERT_EQ(look.pages.size(), pages) << VersionName(v) << " with " << extra << " bytes more";
            // The first texel of the first page is the level's own: bytes B, G, R, A.
            EXPECT_EQ(look.pages[0].rgba[0], l.level.pages32[2]);
            EXPECT_EQ(look.pages[0].rgba[3], l.level.pages32[3]);
        }
    }
}

TEST(ColouredFaces, TakeTheirPaletteColour) {
    for (LevelVersion v : {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2, LevelVersion::Tr3}) {
        const Loaded l = Load(gen::Generate({.version = v, .seed = 2}));
        std::size_t checked = 0;
        for (std::size_t s = 0; s < l.source.staticMeshes.size(); ++s) {
            const gen::Mesh& mesh = l.source.meshes[l.source.staticMeshes[s].mesh];
            const ObjectScene object = StaticMeshScene(l.level, l.look, s);
            std::size_t i = mesh.rectangles.size() + mesh.triangles.size();
            std::vector<std::uint16_t> words;
            for (const auto& f : mesh.colouredRectangles) words.push_back(f.texture);
            for (const auto& f : mesh.colouredTriangles) words.push_back(f.texture);
            ASSERT_EQ(object.scene.faces.size(), i + words.size());
            for (std::uint16_t word : words) {
                const Face& face = object.scene.faces[i++];
                EXPECT_EQ(face.texture, -1);
                // The palette's 6-bit levels, widened to 8 bits with the top bits repeated.
                for (int c = 0; c < 3; ++c) {
                    const int level = l.source.palette[3 * (word & 0xFF) + c] & 63;
                    EXPECT_EQ(face.colour[c], (level << 2) | (level >> 4)) << VersionName(v) << " channel " << c;
                }
                ++checked;
            }
        }
        EXPECT_GT(checked, 0u) << VersionName(v);
    }
}

TEST(VertexLight, ShadesFollowTheScaleAndNormalsTheViewer) {
    gen::Level g = gen::Generate({.version = LevelVersion::Tr2, .seed = 2});
    test::GiveBoxes(g);
    // The static box: shade 4096 shows the texel as stored; make its top darker, 6144.
    gen::Mesh& box = g.meshes[g.staticMeshes[0].mesh];
    for (std::size_t k = 4; k < 8; ++k) box.shades[k] = 6144;
    const Loaded l = Load(std::move(g));

    const ObjectScene shaded = StaticMeshScene(l.level, l.look, 0);
    ASSERT_EQ(shaded.scene.light.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) {
        const float want = k < 4 ? 1.0f : 0.5f;  // (8191 - shade) / 4096
        for (float channel : shaded.scene.light[k]) EXPECT_NEAR(channel, want, 0.01) << "vertex " << k;
    }

    // Lara's box has normals: lit from the viewer, the corners turned to the camera are
    // brighter than those turned away, and turning the camera round swaps them.
    ObjectScene lit = MoveableScene(l.level, l.look, 0);
    ASSERT_EQ(lit.normals.size(), 8u);
    const Camera front{0, 0, 1}, back{180, 0, 1};
    LightFromViewer(lit, front);
    const std::vector<Light> fromFront = lit.scene.light;
    LightFromViewer(lit, back);
    const std::vector<Light> fromBack = lit.scene.light;
    int brighterFromFront = 0, brighterFromBack = 0;
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_GT(fromFront[k][0], 0.2f) << "sides turned away are not black";
        EXPECT_LE(fromFront[k][0], 1.2f);
        if (fromFront[k][0] > fromBack[k][0] + 0.1f) ++brighterFromFront;
        if (fromBack[k][0] > fromFront[k][0] + 0.1f) ++brighterFromBack;
    }
    EXPECT_GT(brighterFromFront, 0);
    EXPECT_GT(brighterFromBack, 0);
}

void StoreI16(LoadedLevel& level, std::size_t offset, std::int16_t value) {
    level.meshData[offset] = static_cast<std::uint8_t>(value & 0xFF);
    level.meshData[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Appends a TR1-TR3 mesh to the mesh data: `vertices` vertices at the origin, the light word
// (`light` normals when positive, -`light` shade words otherwise) with that many normals or
// shades, and `triangles` triangles on vertex 0 with texture word 7; returns its offset.
std::uint32_t AppendMesh(LoadedLevel& level, std::int16_t vertices, std::int16_t triangles, std::int16_t light = 0) {
    const auto at = static_cast<std::uint32_t>(level.meshData.size());
    auto word = [&level](std::int16_t w) {
        level.meshData.push_back(static_cast<std::uint8_t>(w & 0xFF));
        level.meshData.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
    };
    for (int i = 0; i < 5; ++i) word(0);  // centre and radius
    word(vertices);
    for (int i = 0; i < 3 * vertices; ++i) word(0);
    word(light);
    for (int i = 0; i < (light > 0 ? 3 * light : -light); ++i) word(light > 0 ? 1 : 4096);
    word(0);  // textured rectangles
    word(triangles);
    for (int i = 0; i < triangles; ++i) {
        for (int c = 0; c < 3; ++c) word(0);
        word(7);
    }
    word(0);  // coloured rectangles
    word(0);  // coloured triangles
    return at;
}

// Normals or shades that do not match the vertices one to one light nothing, and the faces
// after them are read from where they start.
TEST(MeshLight, OnlyNormalsOrShadesOnePerVertexAreKept) {
    struct Case {
        std::int16_t light;
        std::size_t normals, shades;
    };
    const Case cases[] = {{3, 3, 0}, {2, 0, 0}, {4, 0, 0}, {-3, 0, 3}, {-2, 0, 0}, {-4, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        LoadedLevel level;
        level.version = LevelVersion::Tr2;
        const ObjectMesh mesh = ReadObjectMesh(level, AppendMesh(level, 3, 2, c.light));
        EXPECT_EQ(mesh.normals.size(), c.normals) << "light word " << c.light;
        EXPECT_EQ(mesh.shades.size(), c.shades) << "light word " << c.light;
        ASSERT_EQ(mesh.faces.size(), 2u) << "light word " << c.light;
        for (const MeshFace& f : mesh.faces) {
            EXPECT_EQ(f.corners, 3);
            EXPECT_EQ(f.texture, 7) << "light word " << c.light;
        }
    }
}

// Every mesh of a moveable with `meshes` meshes points at the same appended mesh; the mesh
// data is then padded to `meshDataBytes` when that is given.
void RepeatOneMesh(LoadedLevel& level, std::uint16_t meshes, std::int16_t vertices, std::int16_t triangles,
                   std::size_t meshDataBytes = 0) {
    const std::uint32_t at = AppendMesh(level, vertices, triangles);
    if (meshDataBytes != 0) {
        EXPECT_LE(level.meshData.size(), meshDataBytes) << "the mesh data is already larger";
        level.meshData.resize(meshDataBytes);
    }
    level.meshPointers.assign(meshes, at);
    level.moveables[0].firstMesh = 0;
    level.moveables[0].meshCount = meshes;
}

TEST(DamagedMeshes, RaiseLevelErrorsInsteadOfReadingPastTheirData) {
    const Loaded l = Load(gen::Generate({.version = LevelVersion::Tr2, .seed = 2}));
    struct Case {
        const char* what;
        std::function<void(LoadedLevel&)> damage;
        bool moveable;
        ErrorKind kind;
    };
    // The first static mesh's mesh: its vertex count follows the centre (6 bytes) and the
    // radius (4).
    const std::size_t mesh = l.level.staticMeshes[0].mesh;
    const Case cases[] = {
        {"a mesh pointer past the mesh data",
         [mesh](LoadedLevel& v) { v.meshPointers[mesh] = static_cast<std::uint32_t>(v.meshData.size() + 2); }, false,
         ErrorKind::IndexOutOfRange},
        {"a negative vertex count", [mesh](LoadedLevel& v) { StoreI16(v, v.meshPointers[mesh] + 10, -5); }, false,
         ErrorKind::DamagedData},
        {"more vertices than the mesh data holds",
         [mesh](LoadedLevel& v) { StoreI16(v, v.meshPointers[mesh] + 10, 30000); }, false, ErrorKind::ReadPastEnd},
        {"a moveable whose meshes lie past the mesh pointers",
         [](LoadedLevel& v) { v.moveables[0].firstMesh = static_cast<std::uint16_t>(v.meshPointers.size()); }, true,
         ErrorKind::IndexOutOfRange},
        // A moveable's mesh pointers may all name one mesh: its scene holds no more vertices
        // (6 bytes each) or faces (8 bytes at the least) than the mesh data could hold without
        // repeats, and never more than 2^20 of either.
        {"65535 meshes of 32 vertices each", [](LoadedLevel& v) { RepeatOneMesh(v, 65535, 32, 0); }, true,
         ErrorKind::Overflow},
        {"65535 meshes of 40 faces each", [](LoadedLevel& v) { RepeatOneMesh(v, 65535, 1, 40); }, true,
         ErrorKind::Overflow},
        {"1000 meshes of 8 faces, as many faces as 64000 bytes of mesh data hold",
         [](LoadedLevel& v) { RepeatOneMesh(v, 1000, 8, 8, 64000); }, true, ErrorKind{0}},
        {"1001 meshes of 8 faces in 64000 bytes of mesh data",
         [](LoadedLevel& v) { RepeatOneMesh(v, 1001, 8, 8, 64000); }, true, ErrorKind::Overflow},
        {"65535 meshes of 16 vertices, 2^20 less 16, in 16 MiB of mesh data",
         [](LoadedLevel& v) { RepeatOneMesh(v, 65535, 16, 0, std::size_t{1} << 24); }, true, ErrorKind{0}},
        {"65535 meshes of 17 vertices in 16 MiB of mesh data",
         [](LoadedLevel& v) { RepeatOneMesh(v, 65535, 17, 0, std::size_t{1} << 24); }, true, ErrorKind::Overflow},
    };
    for (const Case& c : cases) {
        LoadedLevel damaged = l.level;
        c.damage(damaged);
        const ErrorKind kind = test::KindOf([&] {
            if (c.moveable) {
                MoveableScene(damaged, l.look, 0);
            } else {
                StaticMeshScene(damaged, l.look, 0);
            }
        });
        EXPECT_EQ(kind, c.kind) << c.what;
    }
}

// The preview words a damaged mesh its own way and names the mesh by its offset; a mesh whose
// filler is cut off at the end of the mesh data still draws.
TEST(DamagedMeshes, NameTheMeshAndKeepThePreviewsWords) {
    struct Case {
        const char* what;
        std::size_t word;  // of the mesh, counted in 16-bit words
        std::int16_t value;
        std::size_t cut;  // bytes cut off the end of the mesh data
        const char* detail;
        std::uint64_t offset;  // in the mesh
    };
    // One vertex, one shade, one textured triangle: 38 bytes, the 2 filler bytes left out.
    const Case cases[] = {
        {"a negative vertex count", 5, -5, 0, "vertex count is negative (-5)", 12},
        {"a negative coloured triangle count", 18, -1, 0, "triangle count is negative (-1)", 38},
        {"vertices past the end", 5, 300, 0, "count 300 of 6-byte records needs more than the 26 bytes left", 12},
        {"shades past the end", 9, -40, 0, "count 40 of 2-byte records needs more than the 18 bytes left", 20},
        {"the coloured triangle count cut off", 0, 0, 2, "needs 2 bytes, 0 left", 36},
        {"no filler at the end of the mesh data", 0, 0, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedLevel level;
        level.version = LevelVersion::Tr1;
        level.meshData.assign(8, 0);
        const std::uint32_t at = AppendMesh(level, 1, 1, -1);
        ASSERT_EQ(level.meshData.size(), at + 38u);
        if (c.word != 0) StoreI16(level, at + 2 * c.word, c.value);
        level.meshData.resize(level.meshData.size() - c.cut);
        try {
            const ObjectMesh mesh = ReadObjectMesh(level, at);
            EXPECT_EQ(c.detail, nullptr) << "drawn";
            EXPECT_EQ(mesh.faces.size(), 1u);
            EXPECT_EQ(mesh.shades.size(), 1u);
        } catch (const LevelError& e) {
            ASSERT_NE(c.detail, nullptr) << e.what();
            EXPECT_EQ(e.detail(), c.detail);
            EXPECT_EQ(e.place().file, "level");
            EXPECT_EQ(e.place().section, "mesh at 8");
            EXPECT_EQ(e.place().offset, at + c.offset);
        }
    }
}

}  // namespace
}  // namespace vosk::render
