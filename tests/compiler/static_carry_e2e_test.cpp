// Converts generated TR4 sources whose rooms place static meshes, with generated bases of every
// target that define none of the source's slots, one with the same mesh, one with a different
// mesh, or all but one slot of the game's table, and reads the new level the way the target
// game does: every room static names a defined slot, each static the source placed is drawn
// with the source's vertices, and every corner of every carried face shows the source texel.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "plan/static_slots.h"
#include "convert_fixture.h"
#include "e2e_checks.h"
#include "static_mesh_checks.h"
#include "formats/level_records.h"
#include "formats/mesh_record.h"
#include "support/byte_reader.h"
#include "formats/record_sizes.h"

using namespace vosk;
using namespace vosk::test;
namespace sec = vosk::section;

namespace {

// The source's slots: two inside every older game's table, two past it.
constexpr std::uint32_t kSourceSlots[] = {3, 7, 52, 55};
constexpr std::uint32_t kFreeSlot = 10;  // the one slot a nearly full base leaves free

enum class BaseStatics { None, SameMesh, DifferentMesh, NearlyFull };

const char* Name(BaseStatics b) {
    switch (b) {
        case BaseStatics::None: return "none";
        case BaseStatics::SameMesh: return "same mesh";
        case BaseStatics::DifferentMesh: return "different mesh";
        case BaseStatics::NearlyFull: return "nearly full";
    }
    return "";
}

gen::Level Source(std::uint32_t seed) {
    gen::Level level = gen::Generate({.version = LevelVersion::Tr4, .seed = seed, .rooms = 4, .staticMeshes = 4});
    for (std::size_t i = 0; i < level.staticMeshes.size(); ++i) {
        level.staticMeshes[i].staticId = kSourceSlots[i];
        level.staticMeshes[i].mesh = static_cast<std::uint16_t>(i % 2 == 0 ? 0 : 2);  // different meshes
    }
    level.staticMeshes[3].mesh = 3;
    // Some faces drawn from both sides: TR5 keeps the mark, the older layouts have none.
    for (std::size_t m : {0, 2, 3}) {
        for (std::size_t i = 0; i < level.meshes[m].rectangles.size(); i += 2) level.meshes[m].rectangles[i].texture |= 0x8000;
        for (std::size_t i = 1; i < level.meshes[m].triangles.size(); i += 2) level.meshes[m].triangles[i].texture |= 0x8000;
    }
    // Several rooms, each slot placed at least once, every placement at its own position.
    int n = 0;
    for (std::size_t r = 0; r < level.rooms.size(); ++r) {
        auto& list = level.rooms[r].staticMeshes;
        list.clear();
        for (int k = 0; k < 2; ++k, ++n) {
            gen::RoomStaticMesh m;
            m.x = level.rooms[r].x + 1024 + 512 * k;
            m.y = level.rooms[r].yBottom;
            m.z = level.rooms[r].z + 1024;
            m.rotation = static_cast<std::uint16_t>(0x4000 * k);
            m.shade1 = 4096;
            m.meshId = static_cast<std::uint16_t>(kSourceSlots[n % 4]);
            list.push_back(m);
        }
    }
    return level;
}

gen::Level Base(const Target& t, std::uint32_t seed, BaseStatics kind, const gen::Level& source) {
    gen::Level base = gen::Generate({.version = t.version, .seed = seed + 100});
    HoldSourceObjects(base, source);
    base.staticMeshes.clear();
    gen::StaticMesh s;
    s.visibilityBox = {-100, 100, -200, 0, -100, 100};
    s.collisionBox = s.visibilityBox;
    switch (kind) {
        case BaseStatics::None: break;
        case BaseStatics::SameMesh: {
            // The source's mesh of slot 3, as a level builder's base made from the same objects.
            gen::Mesh copy = source.meshes[source.staticMeshes[0].mesh];
            for (auto& f : copy.rectangles) f.texture = 0, f.effects = 0;
            for (auto& f : copy.triangles) f.texture = 0, f.effects = 0;
            base.meshes.push_back(copy);
            gen::RecomputeMeshPointers(base);
            s.staticId = 3;
            s.mesh = static_cast<std::uint16_t>(base.meshes.size() - 1);
            base.staticMeshes.push_back(s);
            break;
        }
        case BaseStatics::DifferentMesh:
            s.staticId = 3;
            s.mesh = 1;
            base.staticMeshes.push_back(s);
            break;
        case BaseStatics::NearlyFull:
            for (std::uint32_t slot = 0; slot < StaticTableSize(t.version); ++slot) {
                if (slot == kFreeSlot) continue;
                s.staticId = slot;
                s.mesh = 1;
                base.staticMeshes.push_back(s);
            }
            break;
    }
    return base;
}

struct Case {
    Target target;
    BaseStatics base;
};

void PrintTo(const Case& k, std::ostream* os) { *os << VersionName(k.target.version) << ", base statics: " << Name(k.base); }

class StaticCarry : public testing::TestWithParam<Case> {};

TEST_P(StaticCarry, EveryRoomStaticIsDrawnWithTheSourceMeshAndTexels) {
    const Case k = GetParam();
    SCOPED_TRACE(std::string(VersionName(k.target.version)) + ", base statics: " + Name(k.base));
    ScratchFolder dir("statics");
    const gen::Level source = Source(21);
    const gen::Level base = Base(k.target, 21, k.base, source);
    WriteBytes(dir / "source.tr4", gen::Serialize(source));
    WriteBytes(dir / k.target.baseName, gen::Serialize(base));
    const std::string newName = std::string("new.") + fs::path(k.target.baseName).extension().string().substr(1);
    ConversionRun run;
    Convert(run, dir / "source.tr4", dir / k.target.baseName, dir / newName, {});
    ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;

    const NewLevel out = Read(ReadBytes(dir / newName), newName);
    const WalkedLevel src = WalkBytes(gen::Serialize(source), "source.tr4");
    const Pages newPages = PagesOf(out.level), srcPages = PagesOf(src);
    std::map<std::uint32_t, const gen::StaticMesh*> sourceSlots;
    for (const auto& s : source.staticMeshes) sourceSlots[s.staticId] = &s;

    // Room by room, the new level's statics are the source's in order, less the removed ones.
    const std::vector<PlacedStatic> placed = ReadRoomStatics(out.level.map, out.level.bytes);
    std::size_t next = 0, removed = 0;
    std::vector<std::string> removals;  // the start of each removal's log line
    std::set<std::uint32_t> carriedSlots;
    std::map<std::uint32_t, std::uint32_t> carriedFrom;  // source slot -> new slot
    for (std::size_t r = 0; r < source.rooms.size(); ++r) {
        for (const gen::RoomStaticMesh& want : source.rooms[r].staticMeshes) {
            if (next == placed.size() || placed[next].room != r || placed[next].mesh.X != want.x ||
                placed[next].mesh.Z != want.z) {
                ++removed;
                removals.push_back("Removed the static mesh of slot " + std::to_string(want.meshId) + " in room " +
                                   std::to_string(r) + " at " + std::to_string(want.x) + " " + std::to_string(want.y) +
                                   " " + std::to_string(want.z) + ": ");
                continue;
            }
            const PlacedStatic& got = placed[next++];
            SCOPED_TRACE("room " + std::to_string(r) + ", source slot " + std::to_string(want.meshId));
            ASSERT_TRUE(out.statics.count(got.mesh.MeshID)) << "names the undefined slot " << got.mesh.MeshID;
            EXPECT_LT(got.mesh.MeshID, StaticTableSize(k.target.version));
            const gen::Mesh& srcMesh = source.meshes[sourceSlots.at(want.meshId)->mesh];
            const TestMesh mesh = out.meshOf(got.mesh.MeshID);
            EXPECT_EQ(mesh.vertices, VerticesOf(srcMesh));
            const bool keptBase = k.base == BaseStatics::SameMesh && want.meshId == 3;
            if (keptBase) {
                EXPECT_EQ(got.mesh.MeshID, 3u);
                continue;
            }
            carriedSlots.insert(got.mesh.MeshID);
            auto [at, fresh] = carriedFrom.emplace(want.meshId, got.mesh.MeshID);
            EXPECT_TRUE(fresh || at->second == got.mesh.MeshID) << "one source slot, one new slot";
            const StaticMeshRecord& record = out.statics.at(got.mesh.MeshID);
            EXPECT_EQ(record.visibilityBox, sourceSlots.at(want.meshId)->visibilityBox);
            EXPECT_EQ(record.collisionBox, sourceSlots.at(want.meshId)->collisionBox);
            EXPECT_EQ(record.flags, sourceSlots.at(want.meshId)->flags);
            ExpectSameTexels(out, mesh, source, srcMesh, newPages, srcPages);
        }
    }
    EXPECT_EQ(next, placed.size());
    // Only a nearly full table leaves statics out: the one free slot takes source slot 3.
    if (k.base == BaseStatics::NearlyFull) {
        EXPECT_EQ(carriedSlots, (std::set<std::uint32_t>{kFreeSlot}));
        EXPECT_EQ(removed, 6u);
    } else {
        EXPECT_EQ(removed, 0u);
    }
    for (const PlacedStatic& s : placed) EXPECT_TRUE(out.statics.count(s.mesh.MeshID)) << "undefined slot " << s.mesh.MeshID;

    // The log names what was carried (new slot, and the source's where it changed), and each
    // removal with its room and position.
    std::string slots;
    for (const auto& [from, to] : carriedFrom) {
        slots += (slots.empty() ? "" : ", ") + std::to_string(to);
        if (to != from) slots += " from " + std::to_string(from);
    }
    const std::string carriedLine =
        "Static meshes carried from the source: " + std::to_string(carriedFrom.size()) + " (slots " + slots + ")";
    const std::vector<std::string> lines = run.rec.messagesOnly();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), carriedLine), carriedFrom.empty() ? 0 : 1) << carriedLine;
    std::size_t removalLines = 0, checkLines = 0;
    for (const std::string& line : lines) {
        if (line.rfind("Removed the static mesh of slot ", 0) == 0) {
            EXPECT_TRUE(std::any_of(removals.begin(), removals.end(), [&](const std::string& r) { return line.rfind(r, 0) == 0; }))
                << line;
            EXPECT_NE(line.find("no slot is free in the " + std::to_string(StaticTableSize(k.target.version)) +
                                "-slot static table"),
                      std::string::npos)
                << line;
            ++removalLines;
        }
        // The compatibility check names only what could not be carried.
        if (line.find("no static mesh in the base level") != std::string::npos) {
            EXPECT_EQ(line.rfind("Warning: 6 room static meshes have no static mesh in the base level: room 0 static mesh 1 "
                                 "(static 7, at ",
                                 0),
                      0u)
                << line;
            ++checkLines;
        }
    }
    EXPECT_EQ(checkLines, k.base == BaseStatics::NearlyFull ? 1u : 0u);
    EXPECT_EQ(removalLines, removed);
}

// "Erase static meshes" works as before: TR3 and TR5 rooms lose their statics and nothing is
// carried; the older targets write every static, carried where the base lacks it.
TEST(StaticCarryErased, TheTargetsThatEraseStaticsCarryNone) {
    for (const Target& t : kTargets) {
        SCOPED_TRACE(VersionName(t.version));
        ScratchFolder dir("statics_erased");
        const gen::Level source = Source(22);
        WriteBytes(dir / "source.tr4", gen::Serialize(source));
        WriteBytes(dir / t.baseName, gen::Serialize(Base(t, 22, BaseStatics::None, source)));
        const std::string newName = std::string("new.") + fs::path(t.baseName).extension().string().substr(1);
        ConversionRun run;
        ConvertOptions options;
        options.eraseStaticMeshes = true;
        Convert(run, dir / "source.tr4", dir / t.baseName, dir / newName, options);
        ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;
        const NewLevel out = Read(ReadBytes(dir / newName), newName);
        const WalkedLevel base = WalkBytes(ReadBytes(dir / t.baseName), t.baseName);
        const bool erases = t.version == LevelVersion::Tr3 || t.version == LevelVersion::Tr5;
        const std::size_t placed = ReadRoomStatics(out.level.map, out.level.bytes).size();
        if (erases) {
            EXPECT_EQ(placed, 0u);
            ExpectSectionsAsIn(out.level, base, {sec::kMeshData, sec::kMeshPointers, sec::kStaticMeshes});
        } else {
            EXPECT_EQ(placed, 8u);
            EXPECT_EQ(out.statics.size(), 4u) << "the four source slots carried";
        }
    }
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Target& t : kTargets)
        for (BaseStatics b : {BaseStatics::None, BaseStatics::SameMesh, BaseStatics::DifferentMesh, BaseStatics::NearlyFull})
            cases.push_back({t, b});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllTargets, StaticCarry, testing::ValuesIn(Cases()));

}  // namespace
