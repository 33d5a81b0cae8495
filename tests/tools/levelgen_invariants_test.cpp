// What generated sections refer to stays inside the level: checked on the written bytes with
// a reader of the mesh and TR4 room layouts of its own, and on the level model.

#include <gtest/gtest.h>

#include <set>

#include "formats/record_sizes.h"
#include "formats/section_names.h"
#include "support/byte_reader.h"
#include "tools/levelgen/levelgen.h"

using namespace vosk;
using vosk::gen::GenOptions;

namespace {

constexpr LevelVersion kAllVersions[] = {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2,
                                         LevelVersion::Tr3, LevelVersion::Tr4, LevelVersion::Tr5};

// The stream holding the named section and a reader positioned at its first byte.
struct Located {
    // The whole serialized stream the section was found in; offset and size locate the section
    // inside it.
    std::vector<std::uint8_t> stream;
    std::size_t offset = 0;
    std::size_t size = 0;
};

Located Locate(const gen::Level& level, std::string_view name) {
    gen::SectionMap map;
    Located l;
    // TR4 sections live in the geometry stream that the file carries compressed, so they are
    // searched there rather than in the file bytes.
    l.stream = level.version == LevelVersion::Tr4 ? gen::SerializeGeometry(level, &map) : gen::Serialize(level, &map);
    for (const auto& p : map)
        if (p.name == name) {
            l.offset = p.offset;
            l.size = p.size;
            return l;
        }
    // A missing section records a failure and returns offset and size 0, so later reads of it see
    // an empty span.
    ADD_FAILURE() << "no section " << name;
    return l;
}

// Mesh starts found by reading the mesh layout of v from the first mesh to the last.
std::vector<std::uint32_t> MeshStarts(std::span<const std::uint8_t> data, LevelVersion v, std::size_t textures) {
    ByteReader in(data, "mesh data");
    std::vector<std::uint32_t> starts;
    const bool modern = v == LevelVersion::Tr4 || v == LevelVersion::Tr5;
    while (!in.atEnd()) {
        const auto start = static_cast<std::uint32_t>(in.pos());
        starts.push_back(start);
        in.skip(10);                    // centre, radius
        // Meshes lie back to back: 10 bytes are skipped, then a vertex count and 6 bytes per
        // vertex.
        in.skip(6 * std::uint64_t(in.i16()));  // vertices
        const std::int16_t normals = in.i16();
        // A positive count gives that many 6-byte normals; a negative count -n gives n 2-byte
        // shade words, so -3 skips 6 bytes.
        in.skip(normals > 0 ? 6 * normals : -2 * normals);
        // TR4 and TR5 meshes hold two face lists, older meshes four; even-numbered lists have 4
        // corners and odd ones 3, and only the first two lists have their texture numbers checked
        // against the object texture count.
        const int lists = modern ? 2 : 4;
        for (int l = 0; l < lists; ++l) {
            const std::int16_t n = in.i16();
            EXPECT_GE(n, 0);
            const int corners = l % 2 == 0 ? 4 : 3;
            for (int f = 0; f < n; ++f) {
                in.skip(2 * corners);
                const std::uint16_t texture = in.u16();
                if (l < 2) {
                    EXPECT_LT(texture, textures) << "mesh at " << start;
                }
                // TR4 and TR5 faces carry one more 16-bit word after the texture number.
                if (modern) in.skip(2);
            }
        }
        // Every field read is a multiple of 2 bytes, so a length off the 4-byte unit is short by
        // exactly 2, and one zero word restores it.
        if ((in.pos() - start) % 4 != 0) {
            EXPECT_EQ(in.u16(), 0);  // filler to a 4-byte unit
        }
    }
    return starts;
}

void CheckMeshPointers(const gen::Level& level) {
    const Located mesh = Locate(level, section::kMeshData);
    // The mesh data section opens with a u32 count of 16-bit words, so its size must be 4 plus
    // twice that count.
    const std::uint32_t words = LoadU32(mesh.stream.data() + mesh.offset);
    ASSERT_EQ(mesh.size, 4 + 2 * std::size_t{words});
    const auto starts = MeshStarts(std::span(mesh.stream).subspan(mesh.offset + 4, 2 * std::size_t{words}),
                                   level.version, level.objectTextures.size());
    ASSERT_EQ(starts.size(), level.meshes.size());

    const Located pointers = Locate(level, section::kMeshPointers);
    // A u32 count equal to the number of meshes walked, then one u32 per mesh that must equal its
    // byte offset counted from just after the word count.
    ByteReader in(std::span(pointers.stream).subspan(pointers.offset, pointers.size), "mesh pointers");
    ASSERT_EQ(in.u32(), starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(in.u32(), starts[i]) << "pointer " << i;
}

TEST(LevelGenInvariants, MeshPointersPointAtMeshStarts) {
    for (LevelVersion v : kAllVersions) {
        SCOPED_TRACE(VersionName(v));
        GenOptions o;
        o.version = v;
        o.meshes = 12;
        gen::Level level = gen::Generate(o);
        CheckMeshPointers(level);
        // Meshes of every kind: with normals, with shade words, with neither.
        std::set<int> kinds;
        // Normals are tested before shades, so a mesh with both counts as kind 1; all three kinds
        // must occur among the 12 meshes.
        for (const auto& m : level.meshes) kinds.insert(!m.normals.empty() ? 1 : !m.shades.empty() ? 2 : 0);
        EXPECT_EQ(kinds.size(), 3u);
        // After a change to a mesh the recomputed pointers hit the starts again.
        level.meshes[0].vertices.push_back({1, 2, 3});
        // The new vertex grows mesh 0 by 6 bytes and moves every later start; without recomputing,
        // the stale pointers would miss the walked starts.
        gen::RecomputeMeshPointers(level);
        CheckMeshPointers(level);
    }
}

TEST(LevelGenInvariants, Tr4MeshWithOneTriangleTakesFortyEightBytes) {
    GenOptions o;
    const gen::Level level = gen::Generate(o);
    ASSERT_GE(level.meshes.size(), 2u);
    EXPECT_EQ(level.meshes[1].vertices.size(), 3u);
    EXPECT_EQ(gen::MeshByteSize(level.meshes[1], LevelVersion::Tr4), 48u);  // 46 bytes of fields, 2 filler
    // Consecutive pointers differ by the byte size of the mesh between them.
    EXPECT_EQ(level.meshPointers[2] - level.meshPointers[1], 48u);
}

// Reads the TR4 room block by its layout and checks every face's texture number.
TEST(LevelGenInvariants, Tr4RoomFacesUseExistingObjectTextures) {
    GenOptions o;
    o.rooms = 6;
    const gen::Level level = gen::Generate(o);
    const Located rooms = Locate(level, section::kRoomBlock);
    ByteReader in(std::span(rooms.stream).subspan(rooms.offset, rooms.size), "rooms");
    // A leading 4-byte word comes before the 16-bit room count.
    in.skip(4);
    const std::uint16_t count = in.u16();
    ASSERT_EQ(count, 6);
    int faces = 0, doubleSided = 0;
    auto face = [&](int corners) {
        in.skip(2 * corners);
        const std::uint16_t w = in.u16();
        EXPECT_LT(w & 0x7FFF, level.objectTextures.size());
        ++faces;
        doubleSided += (w & 0x8000) != 0;
    };
    for (int r = 0; r < count; ++r) {
        // Each room opens with 16 bytes, then a u32 count of 16-bit words covering the vertices
        // (12 bytes each), rectangles, triangles and a run of 4-byte records; the position after
        // them must equal twice that count.
        in.skip(16);
        const std::uint32_t dataWords = in.u32();
        const std::size_t dataStart = in.pos();
        in.skip(12 * std::uint64_t(in.u16()));
        for (int n = in.u16(); n > 0; --n) face(4);
        for (int n = in.u16(); n > 0; --n) face(3);
        in.skip(4 * std::uint64_t(in.u16()));
        EXPECT_EQ(in.pos() - dataStart, 2 * std::size_t{dataWords}) << "room " << r;
        // After the counted data: 32-byte records, a z by x grid of 8-byte sectors, a two-word
        // colour whose high word must not exceed 255, runs of 46-byte and 20-byte records, the
        // alternate room and 5 trailing bytes.
        in.skip(32 * std::uint64_t(in.u16()));
        const std::uint16_t z = in.u16(), x = in.u16();
        in.skip(8 * std::uint64_t(z) * x);
        in.skip(2);                             // colour, low word
        EXPECT_LE(in.u16(), 255) << "room " << r;  // colour, high word
        in.skip(46 * std::uint64_t(in.u16()));
        in.skip(20 * std::uint64_t(in.u16()));
        const std::int16_t alternate = in.i16();
        // -1 means no alternate room; any other value must be a room index below the count.
        EXPECT_TRUE(alternate == -1 || (alternate >= 0 && alternate < count));
        in.skip(5);
    }
    // Reading every room by these sizes must land exactly at the section's end, so a wrong record
    // size anywhere shows up here.
    EXPECT_TRUE(in.atEnd());
    EXPECT_GT(faces, 20);
    EXPECT_GT(doubleSided, 0);
}

TEST(LevelGenInvariants, ReferencesStayInsideTheirTables) {
    for (LevelVersion v : kAllVersions) {
        SCOPED_TRACE(VersionName(v));
        GenOptions o;
        o.version = v;
        o.rooms = 5;
        const gen::Level level = gen::Generate(o);
        const std::size_t textures = level.objectTextures.size();
        for (const auto& room : level.rooms) {
            // Bit 15 of a face's texture word is masked off before the index is compared with the
            // texture count.
            for (const auto& f : room.rectangles) EXPECT_LT(f.texture & 0x7FFF, textures);
            for (const auto& f : room.triangles) EXPECT_LT(f.texture & 0x7FFF, textures);
            for (const auto& f : room.rectangles)
                for (auto i : f.vertices) EXPECT_LT(i, room.vertices.size());
            for (const auto& s : room.sprites) EXPECT_LT(std::size_t(s.texture), level.spriteTextures.size());
            for (const auto& p : room.portals) EXPECT_LT(p.adjoiningRoom, level.rooms.size());
        }
        // A moveable's meshes run from firstMesh for meshCount pointers, so the end may equal the
        // pointer count but not pass it.
        for (const auto& m : level.moveables) EXPECT_LE(m.firstMesh + m.meshCount, level.meshPointers.size());
        for (const auto& s : level.staticMeshes) EXPECT_LT(s.mesh, level.meshPointers.size());
        for (const auto& t : level.objectTextures) EXPECT_LT(t.tile & 0x7FFF, level.pages.size());
        ASSERT_FALSE(level.items.empty());
        EXPECT_EQ(level.items[0].objectId, 0);
        for (const auto& it : level.items) EXPECT_LT(std::size_t(it.room), level.rooms.size());
        // Animated textures: the group count, then per group n - 1 and n texture numbers, to the end.
        const auto& a = level.animatedTextures;
        ASSERT_GE(a.size(), 3u);
        std::size_t at = 1, groups = 0;
        while (at < a.size()) {
            // For a = {2, 1, 5, 6, 0, 7}: at 1, n is 2 and names textures 5 and 6; at 4, n is 1
            // and names 7; at 6 the loop ends with 2 groups, matching a[0].
            const std::size_t n = a[at] + 1u;
            ASSERT_LE(at + 1 + n, a.size());
            for (std::size_t k = 0; k < n; ++k) EXPECT_LT(a[at + 1 + k], textures);
            at += 1 + n;
            ++groups;
        }
        EXPECT_EQ(groups, a[0]);
        EXPECT_GE(groups, 2u);
    }
}

}  // namespace
