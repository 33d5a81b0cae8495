// Converts generated TR4 sources whose rooms place static meshes, with generated bases of every
// target that define none of the source's slots, one with the same mesh, one with a different
// mesh, or all but one slot of the game's table, and reads the new level the way the target
// game does: every room static names a defined slot, each static the source placed is drawn
// with the source's vertices, and every corner of every carried face shows the source texel.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "checks/static_slots.h"
#include "convert_fixture.h"
#include "e2e_checks.h"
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

struct TestMesh {
    std::vector<MeshVector> vertices;
    std::vector<std::uint16_t> rectangles, triangles;  // texture words
};

struct NewLevel {
    WalkedLevel level;
    std::map<std::uint32_t, StaticMeshRecord> statics;
    std::vector<std::uint32_t> pointers;
    std::vector<MeshInfo> meshes;

    // The mesh a slot draws, read field by field as the game's mesh loader takes it: centre
    // and radius, vertices, normals (a positive count) or shades, then the textured
    // rectangles and triangles (TR5 with an effects word after each texture word).
    TestMesh meshOf(std::uint32_t slot) const {
        const std::uint32_t offset = pointers.at(statics.at(slot).mesh);
        if (std::none_of(meshes.begin(), meshes.end(), [&](const MeshInfo& m) { return m.offset == offset; }))
            ADD_FAILURE() << "slot " << slot << " points at no mesh";
        ByteReader in(level.records(sec::kMeshData), "mesh data");
        in.seek(offset);
        in.skip(10);
        TestMesh m;
        const std::int16_t vertices = in.i16();
        for (std::int16_t i = 0; i < vertices; ++i) m.vertices.push_back({in.i16(), in.i16(), in.i16()});
        const std::int16_t normals = in.i16();
        in.skip(normals > 0 ? 6u * static_cast<std::uint16_t>(normals) : 2u * static_cast<std::uint16_t>(-normals));
        const bool effects = level.map.version == LevelVersion::Tr5;
        for (std::size_t corners : {4u, 3u}) {
            const std::int16_t n = in.i16();
            for (std::int16_t i = 0; i < n; ++i) {
                in.skip(2 * corners);
                (corners == 4 ? m.rectangles : m.triangles).push_back(in.u16());
                if (effects) in.skip(2);
            }
        }
        return m;
    }
};

NewLevel Read(Bytes bytes, const std::string& path) {
    NewLevel n{WalkBytes(std::move(bytes), path), {}, {}, {}};
    for (const StaticMeshRecord& s : ReadStaticMeshes(n.level.map, n.level.bytes)) n.statics.emplace(s.staticId, s);
    View p = n.level.records(sec::kMeshPointers);
    for (std::size_t at = 0; at + 4 <= p.size(); at += 4) n.pointers.push_back(LoadU32(p.data() + at));
    n.meshes = WalkMeshes(n.level.records(sec::kMeshData), n.level.map.version);
    return n;
}

// A texel as the target game reads it from its pages, next to the source's.
struct Pages {
    LevelVersion version;
    Bytes pages8, pages16, pages32;  // as many of them as the version has
    Bytes palette;                   // 8-bit pages only
};

Pages PagesOf(const WalkedLevel& l) {
    Pages p{l.map.version, {}, {}, {}, {}};
    if (sizes::IsTr4Family(l.map.version)) {
        p.pages16 = l.inflated(sec::kChunk16);
        p.pages32 = l.inflated(sec::kChunk32);
        return p;
    }
    p.pages8 = ToBytes(l.records(sec::kPages8));
    p.palette = ToBytes(l.section(sec::kPalette));
    if (l.map.find(sec::kPages16)) p.pages16 = ToBytes(l.section(sec::kPages16));
    return p;
}

std::uint16_t Texel16(const Bytes& pages, std::uint32_t page, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (std::size_t{page} * 256 * 256 + y * 256 + x) * 2;
    EXPECT_LT(at + 1, pages.size()) << "page " << page;
    return at + 1 < pages.size() ? static_cast<std::uint16_t>(pages[at] | pages[at + 1] << 8) : 0;
}

std::uint32_t Texel32(const Bytes& pages, std::uint32_t page, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (std::size_t{page} * 256 * 256 + y * 256 + x) * 4;
    EXPECT_LT(at + 3, pages.size()) << "page " << page;
    return at + 3 < pages.size() ? LoadU32(pages.data() + at) : 0;
}

// The palette entry an 8-bit target shows for a 16-bit texel: 0 for a transparent one, else an
// entry 1 to 255 as near in colour as any (8-bit space: texel channels x 8, palette x 4).
void ExpectPaletteMatch(const Pages& p, std::uint8_t index, std::uint16_t texel) {
    if ((texel & 0x8000) == 0) {
        EXPECT_EQ(index, 0);
        return;
    }
    auto distance = [&](int i) {
        const int rgb[3] = {((texel >> 10) & 31) * 8, ((texel >> 5) & 31) * 8, (texel & 31) * 8};
        int d = 0;
        for (int k = 0; k < 3; ++k) d += (rgb[k] - p.palette[static_cast<std::size_t>(3 * i + k)] * 4) * (rgb[k] - p.palette[static_cast<std::size_t>(3 * i + k)] * 4);
        return d;
    };
    int best = INT32_MAX;
    for (int i = 1; i < 256; ++i) best = std::min(best, distance(i));
    ASSERT_NE(index, 0) << "an opaque texel shows as transparent";
    EXPECT_EQ(distance(index), best) << "texel " << texel << " shows as entry " << int{index};
}

// One object texture of the new level as the game reads it: the page and each corner's pixel.
struct Texture {
    std::uint32_t page = 0;
    std::array<std::pair<std::uint8_t, std::uint8_t>, 4> corners{};
};

Texture TextureOf(const WalkedLevel& l, std::uint16_t number) {
    const std::uint32_t size = sizes::ObjectTexture(l.map.version);
    View records = l.records(sec::kObjectTextures);
    Texture t;
    if ((std::size_t{number} + 1) * size > records.size()) {
        ADD_FAILURE() << "texture " << number << " past the " << records.size() / size << " object textures";
        return t;
    }
    const std::uint8_t* r = records.data() + std::size_t{number} * size;
    t.page = LoadU16(r + 2) & 0x7FFF;  // TR5 keeps the triangle flag in bit 15
    const std::uint8_t* c = r + (sizes::IsTr4Family(l.map.version) ? 6 : 4);
    for (std::size_t k = 0; k < 4; ++k) t.corners[k] = {c[4 * k + 1], c[4 * k + 3]};
    return t;
}

// Every corner of every face of the new mesh shows the texel its source face shows.
void ExpectSameTexels(const NewLevel& out, const TestMesh& got, const gen::Level& src, const gen::Mesh& srcMesh,
                      const Pages& newPages, const Pages& srcPages) {
    auto face = [&](std::uint16_t newWord, std::uint16_t srcWord, std::size_t corners) {
        const bool tr5 = out.level.map.version == LevelVersion::Tr5;
        EXPECT_EQ((newWord & 0x8000) != 0, tr5 && (srcWord & 0x8000) != 0) << "double-sided mark";
        const Texture t = TextureOf(out.level, static_cast<std::uint16_t>(newWord & 0x7FFF));
        const gen::ObjectTexture& s = src.objectTextures.at(srcWord & 0x7FFF);
        for (std::size_t k = 0; k < corners; ++k) {
            const auto [x, y] = t.corners[k];
            ASSERT_EQ(x, s.corners[k].xPixel);
            ASSERT_EQ(y, s.corners[k].yPixel);
            const std::uint16_t want = Texel16(srcPages.pages16, s.tile & 0x7FFF, x, y);
            if (!newPages.pages16.empty()) {
                EXPECT_EQ(Texel16(newPages.pages16, t.page, x, y), want);
            }
            if (!newPages.pages32.empty()) {
                EXPECT_EQ(Texel32(newPages.pages32, t.page, x, y), Texel32(srcPages.pages32, s.tile & 0x7FFF, x, y));
            }
            if (!newPages.pages8.empty()) {
                const std::size_t at = std::size_t{t.page} * 65536 + std::size_t{y} * 256 + x;
                ASSERT_LT(at, newPages.pages8.size());
                ExpectPaletteMatch(newPages, newPages.pages8[at], want);
            }
        }
    };
    ASSERT_EQ(got.rectangles.size(), srcMesh.rectangles.size());
    ASSERT_EQ(got.triangles.size(), srcMesh.triangles.size());
    for (std::size_t i = 0; i < got.rectangles.size(); ++i) face(got.rectangles[i], srcMesh.rectangles[i].texture, 4);
    for (std::size_t i = 0; i < got.triangles.size(); ++i) face(got.triangles[i], srcMesh.triangles[i].texture, 3);
}

std::vector<MeshVector> VerticesOf(const gen::Mesh& m) {
    std::vector<MeshVector> v;
    for (const auto& p : m.vertices) v.push_back({p.x, p.y, p.z});
    return v;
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
