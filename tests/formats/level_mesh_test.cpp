/*
 * Checks ReadLevelMesh on two hand-written meshes, one in the TR1-TR3 layout and one in the
 * TR4/TR5 layout with filler, each placed after 4 lead bytes so that every position it reports is
 * a reader position. The first test reads the undamaged meshes and checks where each part lies,
 * its counts and sizes, and that the parts point into the buffer. The second test damages one
 * count or cuts the data for each case, then checks the recorded fault and the parts read before
 * it. For short reads it then raises the fault with RaisePastEnd and compares the message with the
 * one a ByteReader gives for the same read from the same spot. Readers are built with a base of
 * 1000, which shows in the offsets of raised errors.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "formats/level_mesh.h"
#include "support/byte_writer.h"

using namespace vosk;

namespace {

// Bytes before the mesh, so that positions are the reader's and not the mesh's.
constexpr std::size_t kLead = 4;

// A TR1-TR3 mesh of 52 bytes, no filler; the comments give each field's offset in the mesh.
std::vector<std::uint8_t> ClassicMesh() {
    ByteWriter w;
    w.fill(kLead, 0xEE);
    // The comma expressions run left to right, writing three centre words and a 32-bit radius.
    w.i16(1), w.i16(2), w.i16(3), w.u32(500);  // 0: centre, radius
    w.i16(1);                                  // 10: vertex count
    w.i16(7), w.i16(8), w.i16(9);              // 12: vertex
    w.i16(1);                                  // 18: normal count
    // -16384 is stored as the word 0xC000, which is how the test reads it back.
    w.i16(0), w.i16(-16384), w.i16(0);         // 20: normal
    w.i16(1);                                  // 26: textured rectangles
    // Four corner words and texture 5, read back by the test below.
    for (std::uint16_t i : {0, 0, 0, 0, 5}) w.u16(i);  // 28: corners, texture
    w.i16(0);                                  // 38: textured triangles
    w.i16(0);                                  // 40: coloured rectangles
    w.i16(1);                                  // 42: coloured triangles
    // Three corners and the word 33, so the mesh ends at 52 with no filler needed.
    for (std::uint16_t i : {0, 0, 0, 33}) w.u16(i);  // 44: corners, palette word; 52: end
    return w.take();
}

// A TR4/TR5 mesh of 46 bytes of fields and 2 filler bytes.
std::vector<std::uint8_t> Tr4Mesh() {
    ByteWriter w;
    w.fill(kLead, 0xEE);
    w.fill(10, 0);                       // 0: centre, radius
    w.i16(2);                            // 10: vertex count
    w.fill(12, 1);                       // 12: vertices
    // A negative count selects shade words: -2 means two 2-byte shades.
    w.i16(-2);                           // 24: minus the shade count
    w.i16(0), w.i16(8191);               // 26: shades
    w.i16(1);                            // 30: rectangles
    // Four corners, texture 12 and an effects word make the 12-byte TR4 rectangle record.
    for (std::uint16_t i : {0, 1, 1, 0, 12, 0x0002}) w.u16(i);  // 32: corners, texture, effects
    w.i16(0);                            // 44: triangles
    // The 46 bytes of fields are 2 short of a multiple of 4, so two filler bytes make 48.
    w.u16(0);                            // 46: filler; 48: end
    return w.take();
}

void Poke(std::vector<std::uint8_t>& data, std::size_t meshOffset, std::int16_t value) {
    // Offsets are counted in the mesh, so the lead bytes are added here.
    StoreU16(data.data() + kLead + meshOffset, static_cast<std::uint16_t>(value));
}

}  // namespace

TEST(LevelMesh, GivesEachPartWhereItLies) {
    {
        std::vector<std::uint8_t> data = ClassicMesh();
        ByteReader in(data, "level", 1000);
        in.seek(kLead);
        const MeshRead read = ReadLevelMesh(in, LevelVersion::Tr2);
        ASSERT_FALSE(read.fault);
        const LevelMesh& m = read.mesh;
        // The reader stops right after the mesh, having consumed all of it.
        EXPECT_EQ(in.pos(), data.size());
        EXPECT_EQ(m.offset, kLead);
        EXPECT_EQ(m.size, 52u);
        EXPECT_FALSE(m.padded);
        // Pointer equality shows the part refers to the buffer instead of holding a copy.
        EXPECT_EQ(m.centreAndRadius.data(), data.data() + kLead);
        EXPECT_EQ(m.centreAndRadius.size(), 10u);
        EXPECT_EQ(m.vertices.count, 1);
        // The first vertex record sits at 4 + 12 = 16 in reader positions.
        EXPECT_EQ(m.vertices.at, kLead + 12);
        // The third coordinate lies at byte 4 of the 6-byte vertex.
        EXPECT_EQ(LoadU16(m.vertices.records.data() + 4), 9);
        EXPECT_EQ(m.normals.records.size(), 6u);
        EXPECT_EQ(LoadU16(m.normals.records.data() + 2), 0xC000);
        ASSERT_EQ(m.faceLists, 4u);
        ASSERT_EQ(m.listsRead, 4u);
        // Textured rectangles, textured triangles, coloured rectangles, coloured triangles.
        const int corners[] = {4, 3, 4, 3};
        const std::int16_t counts[] = {1, 0, 0, 1};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(m.faces[i].corners, corners[i]);
            // Only the first two lists, rectangles and triangles, are textured; the coloured lists
            // are not.
            EXPECT_EQ(m.faces[i].textured, i < 2);
            EXPECT_FALSE(m.faces[i].effects);
            EXPECT_EQ(m.faces[i].list.count, counts[i]);
        }
        EXPECT_EQ(m.faces[0].recordSize(), 10u);
        EXPECT_EQ(LoadU16(m.faces[0].list.records.data() + 8), 5);   // the rectangle's texture
        EXPECT_EQ(LoadU16(m.faces[3].list.records.data() + 6), 33);  // the coloured triangle's word
    }
    {
        std::vector<std::uint8_t> data = Tr4Mesh();
        ByteReader in(data, "level");
        in.seek(kLead);
        const MeshRead read = ReadLevelMesh(in, LevelVersion::Tr5);
        ASSERT_FALSE(read.fault);
        const LevelMesh& m = read.mesh;
        EXPECT_EQ(m.size, 48u);
        EXPECT_TRUE(m.padded);
        EXPECT_EQ(in.pos(), data.size());
        // The shade count is kept as the negative word, while the records span 2 bytes per shade.
        EXPECT_EQ(m.normals.count, -2);
        EXPECT_EQ(m.normals.records.size(), 4u);
        EXPECT_EQ(LoadU16(m.normals.records.data() + 2), 8191);
        ASSERT_EQ(m.faceLists, 2u);
        EXPECT_TRUE(m.faces[0].effects);
        EXPECT_EQ(m.faces[0].recordSize(), 12u);
        EXPECT_EQ(m.faces[1].recordSize(), 10u);
        EXPECT_EQ(LoadU16(m.faces[0].list.records.data() + 10), 0x0002);  // the effects word
        EXPECT_EQ(m.faces[1].list.count, 0);
    }
}

// Each fault is noted with where it lies and the parts read before it; raised as a short read,
// it is word for word what the byte reader raises for the same read.
TEST(LevelMesh, NotesTheFirstFaultWithThePartsBeforeIt) {
    struct Case {
        const char* what;
        bool tr4;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        MeshFaultKind kind;
        MeshPart part;
        std::size_t faceList;
        std::uint64_t at;  // in the mesh
        std::int16_t count;
        std::uint64_t needed, records, recordSize, left;
        std::size_t listsRead;
    };
    using K = MeshFaultKind;
    using P = MeshPart;
    const auto cut = [](std::size_t meshBytes) {
        return [meshBytes](std::vector<std::uint8_t>& d) { d.resize(kLead + meshBytes); };
    };
    const auto poke = [](std::size_t at, std::int16_t v) {
        return [at, v](std::vector<std::uint8_t>& d) { Poke(d, at, v); };
    };
    // Columns follow Case; for vertices past the end, records start at 12, the mesh has 52 - 12 =
    // 40 bytes left, and 100 records of 6 bytes do not fit, while -32768 is reported as 32768
    // shade records.
    const Case cases[] = {
        {"centre and radius cut short", false, cut(6), K::Truncated, P::Header, 0, 0, 0, 10, 0, 0, 6, 0},
        {"the vertex count cut in half", false, cut(11), K::Truncated, P::Vertices, 0, 10, 0, 2, 0, 0, 1, 0},
        {"a negative vertex count", false, poke(10, -3), K::NegativeCount, P::Vertices, 0, 12, -3, 0, 0, 0, 40, 0},
        {"vertices past the end", false, poke(10, 100), K::CountPastEnd, P::Vertices, 0, 12, 100, 0, 100, 6, 40, 0},
        {"normals past the end", false, poke(18, 10), K::CountPastEnd, P::Normals, 0, 20, 10, 0, 10, 6, 32, 0},
        {"shades past the end", false, poke(18, -20), K::CountPastEnd, P::Normals, 0, 20, -20, 0, 20, 2, 32, 0},
        {"-32768: 32768 shades", false, poke(18, -32768), K::CountPastEnd, P::Normals, 0, 20, -32768, 0, 32768, 2,
         32, 0},
        {"a negative coloured rectangle count", false, poke(40, -1), K::NegativeCount, P::Faces, 2, 42, -1, 0, 0, 0,
         10, 2},
        {"coloured triangles past the end", false, poke(42, 5), K::CountPastEnd, P::Faces, 3, 44, 5, 0, 5, 8, 8, 3},
        {"TR4 rectangles past the end", true, poke(30, 2), K::CountPastEnd, P::Faces, 0, 32, 2, 0, 2, 12, 16, 0},
        {"TR4 triangles past the end", true, poke(44, 1), K::CountPastEnd, P::Faces, 1, 46, 1, 0, 1, 10, 2, 1},
        {"TR4 filler cut off", true, cut(46), K::Truncated, P::Filler, 0, 46, 0, 2, 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> data = c.tr4 ? Tr4Mesh() : ClassicMesh();
        c.damage(data);
        ByteReader in(data, "level", 1000);
        in.setSection("meshes");
        in.seek(kLead);
        const MeshRead read = ReadLevelMesh(in, c.tr4 ? LevelVersion::Tr4 : LevelVersion::Tr3);
        ASSERT_TRUE(read.fault);
        const MeshFault& f = *read.fault;
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.part, c.part);
        EXPECT_EQ(f.faceList, c.faceList);
        EXPECT_EQ(f.at, kLead + c.at);
        EXPECT_EQ(f.count, c.count);
        EXPECT_EQ(f.needed, c.needed);
        EXPECT_EQ(f.records, c.records);
        EXPECT_EQ(f.recordSize, c.recordSize);
        EXPECT_EQ(f.left, c.left);
        EXPECT_EQ(read.mesh.listsRead, c.listsRead);
        // What lies before the fault is there to use: a caller may check it first.
        if (c.part > P::Vertices) {
            EXPECT_EQ(read.mesh.vertices.records.size(), c.tr4 ? 12u : 6u);
        }
        if (c.part == P::Normals) {
            EXPECT_EQ(read.mesh.normals.count, c.count);
        }
        if (c.part > P::Normals) {
            EXPECT_EQ(read.mesh.normals.count, c.tr4 ? -2 : 1);
        }
        // A negative count has no byte-reader read to compare with, so these cases stop here.
        if (c.kind == K::NegativeCount) continue;

        // A fresh reader with the same base and section performs the equivalent plain read at the
        // fault's position, capturing the message that RaisePastEnd must repeat word for word.
        ByteReader same(data, "level", 1000);
        same.setSection("meshes");
        same.seek(f.at);
        std::string expected;
        try {
            if (c.kind == K::Truncated) same.skip(c.needed);
            else same.requireRecords(c.records, c.recordSize);
            ADD_FAILURE() << "the byte reader took it";
        } catch (const LevelError& e) {
            expected = e.what();
        }
        try {
            RaisePastEnd(in, f);
        } catch (const LevelError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::ReadPastEnd);
            EXPECT_EQ(e.what(), expected);
            // The raised offset includes the reader's base of 1000, so vertices past the end
            // report 1016.
            EXPECT_EQ(e.place().offset, 1000 + kLead + c.at);
            EXPECT_EQ(e.place().section, "meshes");
        }
    }
}
