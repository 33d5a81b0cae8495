// A generated level's moveable poses as its mesh tree and first keyframe say, in every
// version's keyframe layout; a moveable without animations stands unturned in its tree; a
// static mesh stands as stored. Mesh origins are read back from the scene: every test mesh
// has vertex 0 at its origin and vertices 1 and 2 a hundred units along its x and y axes.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "render/objects/object_scene.h"
#include "support/log_sinks.h"
#include "tools/levelgen/levelgen.h"
#include "wad/level_loader.h"

namespace vosk::render {
namespace {

constexpr int kTestMeshes = 3;

gen::Mesh AxesMesh() {
    gen::Mesh m;
    m.vertices = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
    m.triangles.push_back({{0, 1, 2}, 0, 0});
    return m;
}

// The three test meshes and the tree that joins them: mesh 1 saves the root's transform and
// hangs 100 above it; mesh 2 goes back to the root and stands 200 along its x axis.
struct TestObject {
    gen::Level level;
    std::size_t moveable = 0;
};

std::size_t AnimationBytes(LevelVersion v) { return v == LevelVersion::Tr4 || v == LevelVersion::Tr5 ? 40 : 32; }

TestObject MakeObject(LevelVersion v, const std::vector<std::uint16_t>& keyframe) {
    TestObject t{gen::Generate({.version = v, .seed = 3}), 0};
    gen::Level& level = t.level;
    // The first moveable after Lara that has animations of its own.
    const std::size_t animations = level.animations.size() / AnimationBytes(v);
    t.moveable = 1;
    while (level.moveables[t.moveable].animation >= animations) ++t.moveable;
    const auto firstMesh = static_cast<std::uint16_t>(level.meshes.size());
    for (int i = 0; i < kTestMeshes; ++i) level.meshes.push_back(AxesMesh());
    gen::RecomputeMeshPointers(level);

    gen::Moveable& m = level.moveables[t.moveable];
    m.meshCount = kTestMeshes;
    m.firstMesh = firstMesh;
    m.meshTree = static_cast<std::uint32_t>(level.meshTrees.size());
    level.meshTrees.insert(level.meshTrees.end(), {2, 0, -100, 0, 1, 200, 0, 0});

    const auto frameOffset = static_cast<std::uint32_t>(level.frames.size() * 2);
    level.frames.insert(level.frames.end(), keyframe.begin(), keyframe.end());
    // The moveable's first animation now starts at the test keyframe.
    const std::size_t record = std::size_t{m.animation} * AnimationBytes(v);
    for (int b = 0; b < 4; ++b) level.animations[record + b] = static_cast<std::uint8_t>(frameOffset >> (8 * b));
    return t;
}

LoadedLevel Load(const gen::Level& level) {
    Log log;
    const std::vector<std::uint8_t> bytes = gen::Serialize(level);
    std::optional<LoadedLevel> loaded = LoadLevel(bytes, gen::DefaultFileName(level.version, 3), {}, log);
    if (!loaded) throw std::runtime_error("the generated level did not load");
    return *loaded;
}

// Box (6 words) and the root offset (10, -20, 30).
std::vector<std::uint16_t> Lead() { return {0, 0, 0, 0, 0, 0, 10, static_cast<std::uint16_t>(-20), 30}; }

std::vector<std::uint16_t> Concat(std::vector<std::uint16_t> a, const std::vector<std::uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// X, Y and Z angles of 10 bits each (1024 to a turn) packed as the layouts store them.
std::uint32_t Packed(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x << 20) | (y << 10) | z; }
std::uint16_t High(std::uint32_t p) { return static_cast<std::uint16_t>(p >> 16); }
std::uint16_t Low(std::uint32_t p) { return static_cast<std::uint16_t>(p & 0xFFFF); }

struct LayoutCase {
    const char* name;
    LevelVersion version;
    std::vector<std::uint16_t> rotations;  // the words after the root offset
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Every row says the same pose: the root turned a quarter about Y, mesh 1 a quarter about X,
// mesh 2 a half turn about Z.
std::vector<LayoutCase> LayoutCases() {
    const std::uint32_t y90 = Packed(0, 256, 0), x90 = Packed(256, 0, 0), z180 = Packed(0, 0, 512);
    // TR1: a rotation count, then every rotation in two words, the low word first.
    const std::vector<std::uint16_t> tr1{3, Low(y90), High(y90), Low(x90), High(x90), Low(z180), High(z180)};
    return {
        {"Tr1", LevelVersion::Tr1, tr1},
        {"Tub", LevelVersion::Tub, tr1},
        // Two-word rotations, high word first.
        {"Tr2TwoWords", LevelVersion::Tr2, {High(y90), Low(y90), High(x90), Low(x90), High(z180), Low(z180)}},
        // One-axis words: 0x4000 X, 0x8000 Y, 0xC000 Z, 1024 to a turn.
        {"Tr2OneAxis", LevelVersion::Tr2, {0x8000 | 256, 0x4000 | 256, 0xC000 | 512}},
        {"Tr3Mixed", LevelVersion::Tr3, {High(y90), Low(y90), 0x4000 | 256, 0xC000 | 512}},
        // TR4/TR5 one-axis angles are 4096 to a turn; two-word ones as before.
        {"Tr4OneAxis", LevelVersion::Tr4, {0x8000 | 1024, 0x4000 | 1024, 0xC000 | 2048}},
        {"Tr4Mixed", LevelVersion::Tr4, {High(y90), Low(y90), 0x4000 | 1024, High(z180), Low(z180)}},
        {"Tr5OneAxis", LevelVersion::Tr5, {0x8000 | 1024, 0x4000 | 1024, 0xC000 | 2048}},
    };
}

void ExpectNear(const Vec3& got, const Vec3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01) << what;
    EXPECT_NEAR(got.y, want.y, 0.01) << what;
    EXPECT_NEAR(got.z, want.z, 0.01) << what;
}

class KeyframeLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(KeyframeLayouts, MeshesStandWhereTreeAndKeyframeSay) {
    const LayoutCase& c = GetParam();
    const TestObject t = MakeObject(c.version, Concat(Lead(), c.rotations));
    const LoadedLevel level = Load(t.level);
    const ObjectScene object = MoveableScene(level, ObjectLook{}, t.moveable);
    const std::vector<Vec3>& p = object.scene.positions;
    ASSERT_EQ(p.size(), 3u * kTestMeshes);

    // A quarter turn about Y takes x to -z and z to x; about X it takes y to z; half a turn
    // about Z takes x to -x. Y is down in the games.
    struct Expect {
        std::size_t position;
        Vec3 at;
        const char* what;
    };
    const Expect expected[] = {
        {0, {10, -20, 30}, "root origin: the keyframe's offset"},
        {1, {10, -20, -70}, "root x axis, turned about Y"},
        {2, {10, 80, 30}, "root y axis, unchanged by a turn about Y"},
        {3, {10, -120, 30}, "mesh 1 origin: 100 above the root"},
        {4, {10, -120, -70}, "mesh 1 x axis: its parent's, the X turn keeps it"},
        {5, {110, -120, 30}, "mesh 1 y axis: to z by X, then to x by the parent's Y"},
        {6, {10, -20, -170}, "mesh 2 origin: back at the root, 200 along the root's x axis"},
        {7, {10, -20, -70}, "mesh 2 x axis: reversed by Z, then turned by the root's Y"},
        {8, {10, -120, -170}, "mesh 2 y axis: reversed by Z"},
    };
    for (const Expect& e : expected) ExpectNear(p[e.position], e.at, e.what);
}

INSTANTIATE_TEST_SUITE_P(EveryVersion, KeyframeLayouts, ::testing::ValuesIn(LayoutCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoveableWithoutAnimations, StandsUnturnedInItsTree) {
    for (LevelVersion v : {LevelVersion::Tr1, LevelVersion::Tr2, LevelVersion::Tr4}) {
        TestObject t = MakeObject(v, Concat(Lead(), {}));
        t.level.moveables[t.moveable].animation = 0xFFFF;  // the moveable has no animations
        const LoadedLevel level = Load(t.level);
        const std::vector<Vec3>& p = MoveableScene(level, ObjectLook{}, t.moveable).scene.positions;
        ASSERT_EQ(p.size(), 3u * kTestMeshes);
        ExpectNear(p[0], {0, 0, 0}, "root at the origin");
        ExpectNear(p[1], {100, 0, 0}, "root x axis unturned");
        ExpectNear(p[3], {0, -100, 0}, "mesh 1 at its node's offset");
        ExpectNear(p[6], {200, 0, 0}, "mesh 2 back at the root, then its node's offset");
        ExpectNear(p[7], {300, 0, 0}, "mesh 2 x axis unturned");
    }
}

TEST(StaticMesh, StandsAsStored) {
    for (LevelVersion v : {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2, LevelVersion::Tr3,
                           LevelVersion::Tr4, LevelVersion::Tr5}) {
        gen::Level g = gen::Generate({.version = v, .seed = 4});
        const LoadedLevel level = Load(g);
        ASSERT_FALSE(g.staticMeshes.empty());
        for (std::size_t s = 0; s < g.staticMeshes.size(); ++s) {
            const gen::Mesh& mesh = g.meshes[g.staticMeshes[s].mesh];
            const ObjectScene object = StaticMeshScene(level, ObjectLook{}, s);
            ASSERT_EQ(object.scene.positions.size(), mesh.vertices.size());
            for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
                ExpectNear(object.scene.positions[i], {static_cast<float>(mesh.vertices[i].x),
                                                       static_cast<float>(mesh.vertices[i].y),
                                                       static_cast<float>(mesh.vertices[i].z)},
                           "vertex " + std::to_string(i));
            }
            const std::size_t faces = mesh.rectangles.size() + mesh.triangles.size() +
                                      mesh.colouredRectangles.size() + mesh.colouredTriangles.size();
            EXPECT_EQ(object.scene.faces.size(), faces);
        }
    }
}

}  // namespace
}  // namespace vosk::render
