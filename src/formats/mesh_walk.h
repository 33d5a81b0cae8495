#pragma once
// Walks the mesh data section into its meshes. Meshes lie back to back, each padded to a
// multiple of 4 bytes; TR1-TR3 meshes carry four face lists, TR4 and TR5 meshes two.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/level_version.h"
#include "support/errors.h"

namespace vosk {

struct MeshInfo {
    std::uint64_t offset = 0;     // from the first byte of the mesh data
    std::uint64_t size = 0;       // bytes, filler included (a multiple of 4)
    std::int16_t vertices = 0;
    std::int16_t normals = 0;     // as stored: 0 or less means -normals shade words
    std::int16_t rectangles = 0;  // TR1-TR3: textured rectangles
    std::int16_t triangles = 0;   // TR1-TR3: textured triangles
    std::int16_t colouredRectangles = 0;  // TR1-TR3 only
    std::int16_t colouredTriangles = 0;   // TR1-TR3 only
    bool padded = false;          // 2 filler bytes follow the fields
};

// Walks `meshData` (the records of the mesh data section, without its count) from its first
// byte to its last. Errors (ReadPastEnd, DamagedData for a negative count) name `file`, the
// section "mesh data" and absolute offsets; `origin` is the offset of meshData[0] in `file`.
std::vector<MeshInfo> WalkMeshes(std::span<const std::uint8_t> meshData, LevelVersion v,
                                 std::string file = "mesh data", std::uint64_t origin = 0);

struct LevelMesh;
struct MeshFault;
class ByteReader;

// Raises a mesh fault in the walk's words: DamagedData naming the count for a negative count,
// ReadPastEnd otherwise. `in` is the reader the mesh was read with.
[[noreturn]] void RaiseMeshWalkFault(const ByteReader& in, const LevelMesh& m, const MeshFault& f);

// Mesh pointers that do not point at the start of a walked mesh, as warning texts.
std::vector<std::string> CheckMeshPointers(std::span<const std::uint8_t> pointerRecords,
                                           const std::vector<MeshInfo>& meshes);

}  // namespace vosk
