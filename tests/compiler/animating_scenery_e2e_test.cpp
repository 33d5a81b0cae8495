// Converts generated TR4 sources whose items show decorative animating objects (levelgen's
// ANIMATING1, ANIMATING6 and ANIMATING13, each a mesh tree posed by its first keyframe) with
// generated bases of every target, and reads the new level the way the target game does: each
// such item stands as a room static in its room, at its place and turned as it was, drawing
// the object's meshes in the pose the game starts the item in, posed here from the source's
// mesh tree and keyframe by the games' own rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "plan/static_slots.h"
#include "convert_fixture.h"
#include "e2e_checks.h"
#include "formats/level_records.h"
#include "static_mesh_checks.h"
#include "support/byte_reader.h"

using namespace vosk;
using namespace vosk::test;

namespace {

// ANIMATING1 to ANIMATING12 (427 to 450) collide as a box, ANIMATING13 on not at all (TOMB4
// game/setup.cpp ObjectObjects).
bool Decorative(int objectId) { return objectId >= 427 && objectId <= 458; }
bool Collides(int objectId) { return objectId < 451; }
// The decorative objects levelgen's animating items show: the base never holds them.
const std::vector<std::int32_t> kAnimatingObjects = {427, 437, 451};

// A transform as the games keep it: rows of a 3 x 3 turn and a move.
struct Pose {
    std::array<std::array<double, 3>, 3> m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    std::array<double, 3> t{};

    std::array<double, 3> apply(const MeshVector& v) const {
        std::array<double, 3> out{};
        for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2] + t[i];
        return out;
    }
    // phd_TranslateRel: a move in the current axes.
    void translate(double x, double y, double z) {
        for (int i = 0; i < 3; ++i) t[i] += m[i][0] * x + m[i][1] * y + m[i][2] * z;
    }
    // TOMB4 specific/3dmath.cpp phd_RotX, phd_RotY, phd_RotZ: the turn applied on the right.
    void rotate(int axis, std::uint16_t angle) {
        const double a = angle * 2 * std::numbers::pi / 65536, c = std::cos(a), s = std::sin(a);
        const int p = axis == 0 ? 1 : 0, q = axis == 2 ? 1 : 2;  // the two columns that turn
        const double sign = axis == 1 ? -1 : 1;  // the sine's sign as each routine has it
        for (int i = 0; i < 3; ++i) {
            const double mp = m[i][p], mq = m[i][q];
            m[i][p] = c * mp + sign * s * mq;
            m[i][q] = c * mq - sign * s * mp;
        }
    }
};

// TOMB4 game/draw.cpp gar_RotYXZsuperpack: a first word with bits 14-15 clear and the next word
// hold Y (bits 10-19), X (20-29) and Z (0-9) of the high-then-low 32 bits, 1024 to a turn,
// turned Y, X, Z (phd_RotYXZpack); otherwise bits 14-15 name X, Y or Z and bits 0-11 its angle,
// 4096 to a turn. Returns the word after the rotation.
std::size_t Rotate(Pose& p, const std::vector<std::uint16_t>& frames, std::size_t at) {
    const std::uint16_t first = frames.at(at);
    if ((first >> 14) == 0) {
        const std::uint32_t packed = std::uint32_t{first} << 16 | frames.at(at + 1);
        p.rotate(1, static_cast<std::uint16_t>(((packed >> 10) & 0x3FF) << 6));
        p.rotate(0, static_cast<std::uint16_t>(((packed >> 20) & 0x3FF) << 6));
        p.rotate(2, static_cast<std::uint16_t>((packed & 0x3FF) << 6));
        return at + 2;
    }
    p.rotate((first >> 14) - 1, static_cast<std::uint16_t>((first & 0xFFF) << 4));
    return at + 1;
}

struct Posed {
    std::array<std::int16_t, 6> box{};
    std::vector<Pose> meshes;
};

// The pose of the first keyframe of the moveable's first animation (its record's first word is
// the frame's byte offset), as DrawAnimatingItem walks the mesh tree: the root moves by the
// keyframe's offset (words 6-8, after the box) and turns; each further mesh's node (flags, x,
// y, z) pops the saved transform on bit 0, saves the current one on bit 1, moves and turns.
Posed PoseOf(const gen::Level& src, const gen::Moveable& m) {
    const std::uint32_t frameBytes = LoadU32(&src.animations.at(std::size_t{m.animation} * 40));
    std::size_t at = frameBytes / 2;
    Posed out;
    for (std::size_t k = 0; k < 6; ++k) out.box[k] = static_cast<std::int16_t>(src.frames.at(at + k));
    Pose p;
    p.translate(static_cast<std::int16_t>(src.frames.at(at + 6)), static_cast<std::int16_t>(src.frames.at(at + 7)),
                static_cast<std::int16_t>(src.frames.at(at + 8)));
    at = Rotate(p, src.frames, at + 9);
    out.meshes.push_back(p);
    std::vector<Pose> saved;
    for (std::size_t k = 1; k < m.meshCount; ++k) {
        const std::int32_t* node = &src.meshTrees.at(m.meshTree + 4 * (k - 1));
        if (node[0] & 1) {
            if (saved.empty()) ADD_FAILURE() << "a pop with nothing saved";
            if (saved.empty()) return out;
            p = saved.back();
            saved.pop_back();
        }
        if (node[0] & 2) saved.push_back(p);
        p.translate(node[1], node[2], node[3]);
        at = Rotate(p, src.frames, at);
        out.meshes.push_back(p);
    }
    return out;
}

const gen::Moveable& MoveableOf(const gen::Level& src, int objectId) {
    auto m = std::find_if(src.moveables.begin(), src.moveables.end(),
                          [&](const gen::Moveable& x) { return x.objectId == static_cast<std::uint32_t>(objectId); });
    EXPECT_NE(m, src.moveables.end()) << "no moveable " << objectId;
    return *m;
}

// The object's meshes posed: the static's vertices, mesh after mesh, within the unit either way
// the games' own 14-bit matrices may round to; its faces those of the meshes in turn, each
// corner on the same posed vertex.
void ExpectPosedMesh(const TestMesh& got, const gen::Level& src, const gen::Moveable& m, const Posed& pose) {
    std::vector<std::array<double, 3>> want;
    gen::Mesh faces;
    std::vector<std::array<std::uint16_t, 4>> rectangles, triangles;
    for (std::size_t k = 0; k < m.meshCount; ++k) {
        const gen::Mesh& part = src.meshes.at(std::size_t{m.firstMesh} + k);
        const auto first = static_cast<std::uint16_t>(want.size());
        for (const gen::Vec3s& v : part.vertices) want.push_back(pose.meshes[k].apply({v.x, v.y, v.z}));
        for (const gen::MeshFace4& f : part.rectangles)
            rectangles.push_back({static_cast<std::uint16_t>(f.vertices[0] + first), static_cast<std::uint16_t>(f.vertices[1] + first),
                                  static_cast<std::uint16_t>(f.vertices[2] + first), static_cast<std::uint16_t>(f.vertices[3] + first)});
        for (const gen::MeshFace3& f : part.triangles)
            triangles.push_back({static_cast<std::uint16_t>(f.vertices[0] + first), static_cast<std::uint16_t>(f.vertices[1] + first),
                                 static_cast<std::uint16_t>(f.vertices[2] + first), 0});
    }
    ASSERT_EQ(got.vertices.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got.vertices[i][static_cast<std::size_t>(c)], want[i][static_cast<std::size_t>(c)], 1.0) << "vertex " << i;
    }
    EXPECT_EQ(got.rectangleVertices, rectangles);
    EXPECT_EQ(got.triangleVertices, triangles);
}

// The source's faces of the object's meshes in turn, for the texel check.
gen::Mesh JoinedFaces(const gen::Level& src, const gen::Moveable& m) {
    gen::Mesh joined;
    for (std::size_t k = 0; k < m.meshCount; ++k) {
        const gen::Mesh& part = src.meshes.at(std::size_t{m.firstMesh} + k);
        joined.rectangles.insert(joined.rectangles.end(), part.rectangles.begin(), part.rectangles.end());
        joined.triangles.insert(joined.triangles.end(), part.triangles.begin(), part.triangles.end());
    }
    return joined;
}

std::string NewName(const Target& t) { return std::string("new.") + fs::path(t.baseName).extension().string().substr(1); }

std::map<std::uint32_t, std::vector<RoomStaticMesh>> StaticsByRoom(const WalkedLevel& l) {
    std::map<std::uint32_t, std::vector<RoomStaticMesh>> rooms;
    for (const PlacedStatic& s : ReadRoomStatics(l.map, l.bytes)) rooms[s.room].push_back(s.mesh);
    return rooms;
}

bool Logged(const ConversionRun& run, const std::string& line) {
    const std::vector<std::string> lines = run.rec.messagesOnly();
    return std::count(lines.begin(), lines.end(), line) == 1;
}

// Writes both levels into `dir` and converts them into NewName(t) there.
void ConvertLevels(ConversionRun& run, const ScratchFolder& dir, const Target& t, const gen::Level& source,
                   const gen::Level& base, const ConvertOptions& options = {}) {
    WriteBytes(dir / "source.tr4", gen::Serialize(source));
    WriteBytes(dir / t.baseName, gen::Serialize(base));
    Convert(run, dir / "source.tr4", dir / t.baseName, dir / NewName(t), options);
}

class AnimatingScenery : public testing::TestWithParam<Target> {};

TEST_P(AnimatingScenery, EachItemStandsAsAStaticOfItsPosedMeshes) {
    const Target t = GetParam();
    ScratchFolder dir("scenery");
    // Built with the base's objects (its other items stay items) and TR4's decorative ones.
    const gen::Level source = gen::Generate({.version = LevelVersion::Tr4, .seed = 31, .rooms = 4, .animatingItems = 12,
                                             .objects = gen::ObjectSource::Base, .objectsBase = t.version,
                                             .objectsBaseSeed = 131});
    gen::Level base = gen::Generate({.version = t.version, .seed = 131});
    HoldSourceObjects(base, source, kAnimatingObjects);
    ConversionRun run;
    ConvertLevels(run, dir, t, source, base);
    ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;

    const NewLevel out = Read(ReadBytes(dir / NewName(t)), NewName(t));
    const WalkedLevel src = WalkBytes(gen::Serialize(source), "source.tr4");
    const Pages newPages = PagesOf(out.level), srcPages = PagesOf(src);
    std::set<std::uint32_t> baseSlots;
    for (const gen::StaticMesh& s : base.staticMeshes) baseSlots.insert(s.staticId);

    std::map<std::uint32_t, std::vector<const gen::Item*>> keptIn;  // by room, in item order
    std::size_t kept = 0;
    for (const gen::Item& item : source.items) {
        if (Decorative(item.objectId)) keptIn[static_cast<std::uint32_t>(item.room)].push_back(&item), ++kept;
    }
    ASSERT_EQ(kept, 12u);

    std::map<std::uint32_t, std::vector<RoomStaticMesh>> rooms = StaticsByRoom(out.level);
    std::map<int, std::uint16_t> slotOf;              // object -> its one slot
    std::map<std::int16_t, std::uint16_t> lightOf;    // the item's light word -> the static's
    for (std::uint32_t r = 0; r < source.rooms.size(); ++r) {
        SCOPED_TRACE("room " + std::to_string(r));
        const std::vector<gen::RoomStaticMesh>& before = source.rooms[r].staticMeshes;
        const std::vector<RoomStaticMesh>& statics = rooms[r];
        // The room's own statics first, then one per item kept as scenery there.
        ASSERT_EQ(statics.size(), before.size() + keptIn[r].size());
        for (std::size_t k = 0; k < before.size(); ++k) {
            EXPECT_EQ(statics[k].X, before[k].x);
            EXPECT_EQ(statics[k].Z, before[k].z);
        }
        for (std::size_t k = 0; k < keptIn[r].size(); ++k) {
            const gen::Item& item = *keptIn[r][k];
            const RoomStaticMesh& s = statics[before.size() + k];
            SCOPED_TRACE("object " + std::to_string(item.objectId));
            EXPECT_EQ(s.X, item.x);
            EXPECT_EQ(s.Y, item.y);
            EXPECT_EQ(s.Z, item.z);
            EXPECT_EQ(s.Rotation, static_cast<std::uint16_t>(item.angle));
            auto [light, fresh] = lightOf.emplace(item.intensity1, s.Shade1);
            EXPECT_EQ(light->second, s.Shade1) << "one source light, one static light";
            if (t.version == LevelVersion::Tr5) {
                EXPECT_EQ(s.Shade1, item.intensity1 >= 0 ? static_cast<std::uint16_t>(item.intensity1) : 0x4210);
            }

            auto [slot, first] = slotOf.emplace(item.objectId, s.MeshID);
            EXPECT_EQ(slot->second, s.MeshID) << "one object, one slot";
            if (!first) continue;
            EXPECT_LT(s.MeshID, StaticTableSize(t.version));
            EXPECT_FALSE(baseSlots.count(s.MeshID)) << "slot " << s.MeshID << " is the base's";
            ASSERT_TRUE(out.statics.count(s.MeshID)) << "names the undefined slot " << s.MeshID;
            const gen::Moveable& m = MoveableOf(source, item.objectId);
            const Posed pose = PoseOf(source, m);
            const StaticMeshRecord& record = out.statics.at(s.MeshID);
            EXPECT_EQ(record.visibilityBox, pose.box);
            const std::array<std::int16_t, 6> noBox{};
            EXPECT_EQ(record.collisionBox, Collides(item.objectId) ? pose.box : noBox);
            EXPECT_EQ(record.flags, Collides(item.objectId) ? 2 : 3);
            const TestMesh mesh = out.meshOf(s.MeshID);
            ExpectPosedMesh(mesh, source, m, pose);
            ExpectSameTexels(out, mesh, source, JoinedFaces(source, m), newPages, srcPages);
        }
    }
    EXPECT_EQ(slotOf.size(), 3u);
    std::set<std::uint16_t> distinct;
    for (const auto& [object, slot] : slotOf) distinct.insert(slot);
    EXPECT_EQ(distinct.size(), slotOf.size()) << "each object its own slot";
    EXPECT_TRUE(Logged(run, "Animating objects kept as scenery: 12 (ANIMATING1 x4, ANIMATING6 x4, ANIMATING13 x4)"));

    // Items kept as scenery are items no longer: the new level holds the others the game's object
    // table holds (TR1 191 object types, TR2 265, TR3 376, TR5 460: TRX ids_tr1.def and
    // ids_tr2.def, tomb3 and TOMB5 objects.h), in order, and no "Items left out" line names them.
    const std::uint32_t table = t.version == LevelVersion::Tr2   ? 265
                                : t.version == LevelVersion::Tr3 ? 376
                                : t.version == LevelVersion::Tr5 ? 460
                                                                 : 191;
    std::vector<std::tuple<int, int, int, int>> expected, written;
    for (const gen::Item& item : source.items)
        if (!Decorative(item.objectId) && item.objectId >= 0 && static_cast<std::uint32_t>(item.objectId) < table)
            expected.emplace_back(item.objectId, item.x, item.y, item.z);
    for (const ItemRecord& item : ReadItems(out.level.map, out.level.bytes))
        written.emplace_back(item.objectId, item.x, item.y, item.z);
    EXPECT_EQ(written, expected);
    for (const std::string& line : run.rec.messagesOnly()) {
        if (line.rfind("Items left out", 0) != 0) continue;
        for (const char* object : {"427", "437", "451"}) EXPECT_EQ(line.find(object), std::string::npos) << line;
    }
}

// A static table with one free slot keeps the first object's items (in item order) and names
// the others; "Erase items" keeps none, the items going as the option says.
TEST_P(AnimatingScenery, ObjectsPastTheStaticTableAreLeftOutAndNamed) {
    const Target t = GetParam();
    constexpr std::uint32_t kFreeSlot = 17;
    ScratchFolder dir("scenery_full");
    gen::Level source = gen::Generate({.version = LevelVersion::Tr4, .seed = 32, .rooms = 4, .animatingItems = 6});
    for (gen::Room& r : source.rooms) r.staticMeshes.clear();
    gen::Level base = gen::Generate({.version = t.version, .seed = 132});
    HoldSourceObjects(base, source, kAnimatingObjects);
    base.staticMeshes.clear();
    for (std::uint32_t slot = 0; slot < StaticTableSize(t.version); ++slot) {
        if (slot != kFreeSlot) base.staticMeshes.push_back({slot, 1, {-64, 64, -64, 0, -64, 64}, {-64, 64, -64, 0, -64, 64}, 2});
    }
    ConversionRun run;
    ConvertLevels(run, dir, t, source, base);
    ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;
    // Items of the objects that found no static slot stay items (TR5's table holds them), of
    // objects this base lacks on purpose.
    const WalkedLevel out = WalkBytes(ReadBytes(dir / NewName(t)), NewName(t), {.deliberateObjects = kAnimatingObjects});
    std::size_t placed = 0;
    for (const PlacedStatic& s : ReadRoomStatics(out.map, out.bytes)) {
        EXPECT_EQ(s.mesh.MeshID, kFreeSlot);
        ++placed;
    }
    EXPECT_EQ(placed, 2u);
    EXPECT_TRUE(Logged(run, "Animating objects kept as scenery: 2 (ANIMATING1 x2)"));
    EXPECT_TRUE(Logged(run, "Animating objects left out: 4 (ANIMATING6 x2, ANIMATING13 x2): no slot is free in the " +
                                std::to_string(StaticTableSize(t.version)) + "-slot static table of the game"));

    ConversionRun erased;
    ConvertOptions options;
    options.eraseItems = true;
    ConvertLevels(erased, dir, t, source, base, options);
    ASSERT_EQ(erased.result.outcome, ConvertOutcome::Done) << erased.result.message;
    const WalkedLevel none = WalkBytes(ReadBytes(dir / NewName(t)), NewName(t));
    EXPECT_TRUE(ReadRoomStatics(none.map, none.bytes).empty());
    for (const std::string& line : erased.rec.messagesOnly()) EXPECT_EQ(line.rfind("Animating objects", 0), std::string::npos) << line;
}

std::string TargetName(const testing::TestParamInfo<Target>& info) {
    switch (info.param.version) {
        case LevelVersion::Tr1: return "Tr1";
        case LevelVersion::Tub: return "Tub";
        case LevelVersion::Tr2: return "Tr2";
        case LevelVersion::Tr3: return "Tr3";
        case LevelVersion::Tr4: return "Tr4";
        case LevelVersion::Tr5: return "Tr5";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(AllTargets, AnimatingScenery, testing::ValuesIn(kTargets), TargetName);

}  // namespace
