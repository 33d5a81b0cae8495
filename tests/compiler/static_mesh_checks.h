#pragma once
// The static meshes of a converted level read the way the target game reads them (its static
// table, mesh pointers and meshes field by field), and the texels their faces show next to the
// source's: for the tests of the statics a conversion carries or makes.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "e2e_checks.h"
#include "formats/mesh_record.h"
#include "formats/mesh_walk.h"
#include "formats/object_records.h"
#include "tools/levelgen/levelgen.h"

namespace vosk::test {

struct TestMesh {
    std::vector<MeshVector> vertices;
    std::vector<std::uint16_t> rectangles, triangles;  // texture words
    std::vector<std::array<std::uint16_t, 4>> rectangleVertices, triangleVertices;  // a triangle's fourth 0
};

struct NewLevel {
    WalkedLevel level;
    std::map<std::uint32_t, StaticMeshRecord> statics;
    std::vector<std::uint32_t> pointers;
    std::vector<MeshInfo> meshes;

    // The mesh a slot draws, read field by field as the game's mesh loader takes it: centre
    // and radius, vertices, normals (a positive count) or shades, then the textured
    // rectangles and triangles (TR5 with an effects word after each texture word).
    TestMesh meshOf(std::uint32_t slot) const;
};

NewLevel Read(Bytes bytes, const std::string& path);

// A texel as the target game reads it from its pages, next to the source's.
struct Pages {
    LevelVersion version;
    Bytes pages8, pages16, pages32;  // as many of them as the version has
    Bytes palette;                   // 8-bit pages only
};

Pages PagesOf(const WalkedLevel& l);

// Every corner of every face of the new mesh shows the texel its source face shows.
void ExpectSameTexels(const NewLevel& out, const TestMesh& got, const gen::Level& src, const gen::Mesh& srcMesh,
                      const Pages& newPages, const Pages& srcPages);

std::vector<MeshVector> VerticesOf(const gen::Mesh& m);

}  // namespace vosk::test
