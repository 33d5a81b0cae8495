#pragma once
// One mesh of a level's mesh data, field by field, found by the mesh walk (mesh_walk.h) and
// read by the level mesh reader (level_mesh.h): centre, radius, vertices, normals or shades,
// then the face lists of the version (TR1-TR3: textured and coloured rectangles and triangles;
// TR4/TR5: rectangles and triangles with an effects word each).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/level_version.h"
#include "formats/mesh_walk.h"

namespace vosk {

using MeshVector = std::array<std::int16_t, 3>;

struct MeshRecordFace {
    std::array<std::uint16_t, 4> vertices{};  // a triangle leaves the fourth 0
    std::uint16_t texture = 0;                // as stored (TR4/TR5: bit 15 draws both sides)
    std::uint16_t effects = 0;                // TR4/TR5 only
};

struct MeshRecord {
    MeshVector centre{};
    std::uint32_t radius = 0;
    std::vector<MeshVector> vertices;
    std::vector<MeshVector> normals;   // one per vertex, or none
    std::vector<std::int16_t> shades;  // one per vertex, or none
    std::vector<MeshRecordFace> rectangles;  // TR1-TR3: textured
    std::vector<MeshRecordFace> triangles;
    std::vector<MeshRecordFace> colouredRectangles;  // TR1-TR3 only
    std::vector<MeshRecordFace> colouredTriangles;
};

// Reads the mesh `mesh` of `meshData` (the mesh data records, as walked). The walk has checked
// every count against the bytes, so only a mesh the walk did not find can fail, with the walk's
// errors (ReadPastEnd, DamagedData).
MeshRecord ReadMeshRecord(std::span<const std::uint8_t> meshData, const MeshInfo& mesh, LevelVersion v);

}  // namespace vosk
