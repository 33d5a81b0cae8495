#include <gtest/gtest.h>

#include "formats/mesh_walk.h"
#include "support/byte_writer.h"
#include "tests/formats/level_fixture.h"

using namespace vosk;

TEST(WalkMeshes, PadsAMeshToAMultipleOfFourBytes) {
    // A TR4 mesh with 3 vertices, no normals, no rectangles and one triangle has 46 bytes of
    // fields and 2 filler bytes; the next mesh starts 48 bytes in.
    ByteWriter w;
    w.fill(10, 0);  // centre, radius
    w.i16(3);
    w.fill(18, 1);
    w.i16(0);  // normal count
    w.i16(0);  // rectangles
    w.i16(1);  // triangles
    w.fill(10, 2);
    w.fill(2, 0);  // filler
    w.fill(10, 0);
    w.i16(1);
    w.fill(6, 1);
    w.i16(0);
    w.i16(0);
    w.i16(0);  // 24 bytes: no filler
    auto meshes = WalkMeshes(w.data(), LevelVersion::Tr4);
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].size, 48u);
    EXPECT_TRUE(meshes[0].padded);
    EXPECT_EQ(meshes[0].triangles, 1);
    EXPECT_EQ(meshes[1].offset, 48u);
    EXPECT_EQ(meshes[1].size, 24u);
    EXPECT_FALSE(meshes[1].padded);
}

TEST(WalkMeshes, NegativeNormalCountMeansShadeWordsAndOldVersionsHaveFourFaceLists) {
    // TR1-TR3: -5 normals are 5 shade words; then textured and coloured faces.
    ByteWriter w;
    w.fill(10, 0);
    w.i16(2);
    w.fill(12, 1);
    w.i16(-5);
    w.fill(10, 2);
    w.i16(1);
    w.fill(10, 3);  // textured rectangle
    w.i16(0);       // textured triangles
    w.i16(2);
    w.fill(20, 4);  // coloured rectangles
    w.i16(1);
    w.fill(8, 5);  // coloured triangle: 82 bytes
    w.fill(2, 0);  // filler
    for (LevelVersion v : {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2, LevelVersion::Tr3}) {
        auto meshes = WalkMeshes(w.data(), v);
        ASSERT_EQ(meshes.size(), 1u);
        EXPECT_EQ(meshes[0].size, 84u);
        EXPECT_TRUE(meshes[0].padded);
        EXPECT_EQ(meshes[0].normals, -5);
        EXPECT_EQ(meshes[0].rectangles, 1);
        EXPECT_EQ(meshes[0].colouredRectangles, 2);
        EXPECT_EQ(meshes[0].colouredTriangles, 1);
    }
    // Read with the two-list TR4 layout the same bytes lose their place.
    EXPECT_THROW(WalkMeshes(w.data(), LevelVersion::Tr4), LevelError);
}

TEST(WalkMeshes, DamagedMeshDataNamesTheOffset) {
    for (LevelVersion v : {LevelVersion::Tr1, LevelVersion::Tr4}) {
        SCOPED_TRACE(VersionName(v));
        std::uint64_t size0 = 0, size1 = 0;
        std::vector<std::uint8_t> data = fixture::MeshBytes(v, &size0, &size1);
        ASSERT_EQ(WalkMeshes(data, v).size(), 2u);

        // Without the last mesh's filler.
        std::vector<std::uint8_t> cut(data.begin(), data.end() - 2);
        try {
            WalkMeshes(cut, v, "level", 1000);
            ADD_FAILURE() << "no error";
        } catch (const LevelError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::ReadPastEnd);
            EXPECT_EQ(e.place().section, "mesh data");
            EXPECT_EQ(e.place().file, "level");
            EXPECT_EQ(e.place().offset, 1000 + cut.size());
        }
        // A negative vertex count in the second mesh.
        std::vector<std::uint8_t> bad = data;
        StoreU16(bad.data() + size0 + 10, 0xFFFE);
        try {
            WalkMeshes(bad, v, "level", 1000);
            ADD_FAILURE() << "no error";
        } catch (const LevelError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::DamagedData);
            EXPECT_EQ(e.place().offset, 1000 + size0 + 10);
        }
    }
}

// The walker names a negative count by its list, at the count, and gives the byte reader's words
// for a count past the end, after it.
TEST(WalkMeshes, DamagedCountsKeepTheWalkersWords) {
    struct Case {
        LevelVersion version;
        std::size_t at;  // the damaged word, in the mesh
        std::int16_t value;
        ErrorKind kind;
        const char* detail;
        std::uint64_t offset;  // in the mesh
    };
    const Case cases[] = {
        {LevelVersion::Tr1, 10, -2, ErrorKind::DamagedData, "negative vertex count -2", 10},
        {LevelVersion::Tr1, 20, -1, ErrorKind::DamagedData, "negative textured rectangle count -1", 20},
        {LevelVersion::Tub, 22, -1, ErrorKind::DamagedData, "negative textured triangle count -1", 22},
        {LevelVersion::Tr2, 24, -1, ErrorKind::DamagedData, "negative coloured rectangle count -1", 24},
        {LevelVersion::Tr3, 26, -3, ErrorKind::DamagedData, "negative coloured triangle count -3", 26},
        {LevelVersion::Tr4, 20, -1, ErrorKind::DamagedData, "negative rectangle count -1", 20},
        {LevelVersion::Tr5, 22, -1, ErrorKind::DamagedData, "negative triangle count -1", 22},
        {LevelVersion::Tr1, 18, 5, ErrorKind::ReadPastEnd,
         "count 5 of 6-byte records needs more than the 8 bytes left", 20},
        {LevelVersion::Tr4, 18, -5, ErrorKind::ReadPastEnd,
         "count 5 of 2-byte records needs more than the 4 bytes left", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        // One vertex, no light, every face list empty: 28 bytes in TR1-TR3, 24 in TR4/TR5.
        ByteWriter w;
        w.fill(10, 0);
        w.i16(1);
        w.fill(6, 0);
        w.fill(c.version >= LevelVersion::Tr4 ? 6 : 10, 0);
        StoreU16(w.data().data() + c.at, static_cast<std::uint16_t>(c.value));
        try {
            WalkMeshes(w.data(), c.version, "level", 1000);
            ADD_FAILURE() << "no error";
        } catch (const LevelError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.detail(), c.detail);
            EXPECT_EQ(e.place().offset, 1000 + c.offset);
        }
    }
}

TEST(CheckMeshPointers, WarnsAboutPointersOffAMeshStart) {
    std::uint64_t size0 = 0;
    std::vector<std::uint8_t> data = fixture::MeshBytes(LevelVersion::Tr5, &size0);
    auto meshes = WalkMeshes(data, LevelVersion::Tr5);
    ByteWriter pointers;
    pointers.u32(0);
    pointers.u32(static_cast<std::uint32_t>(size0));
    pointers.u32(0);  // two pointers may share a mesh
    pointers.u32(static_cast<std::uint32_t>(size0 + 4));
    pointers.u32(static_cast<std::uint32_t>(data.size()));  // past the last mesh
    auto warnings = CheckMeshPointers(pointers.data(), meshes);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("mesh pointer 3"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("mesh pointer 4"), std::string::npos) << warnings[1];
}
