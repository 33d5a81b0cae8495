// Meshes, back to back in the mesh data, each read by the level mesh reader.

#include "formats/mesh_walk.h"

#include <algorithm>

#include "formats/level_mesh.h"
#include "formats/section_names.h"
#include "support/byte_reader.h"

namespace vosk {

// The walker's words for a fault: its own for a negative count, the byte reader's otherwise.
void RaiseMeshWalkFault(const ByteReader& in, const LevelMesh& m, const MeshFault& f) {
    // Faults other than a negative count are handed to RaisePastEnd; the rest of the function
    // words the negative-count error.
    if (f.kind != MeshFaultKind::NegativeCount) RaisePastEnd(in, f);
    std::string what = "vertex";
    // A negative face count is named by its list: "rectangle" or "triangle" by corner count, with
    // "textured" or "coloured" in front only when the mesh has four face lists, e.g. "negative
    // coloured triangle count -3".
    if (f.part == MeshPart::Faces) {
        const MeshFaceList& list = m.faces[f.faceList];
        what = list.corners == 4 ? "rectangle" : "triangle";
        if (m.faceLists == 4) what = (list.textured ? "textured " : "coloured ") + what;
    }
    throw LevelError(ErrorKind::DamagedData, "negative " + what + " count " + std::to_string(f.count),
                     in.placeAt(f.at - 2));
}

namespace {

// Reads one mesh from the reader's current position and copies its offset, size, padding flag and
// counts into a MeshInfo; a fault ends the walk by raising.
MeshInfo WalkMesh(ByteReader& in, LevelVersion v) {
    const MeshRead read = ReadLevelMesh(in, v);
    const LevelMesh& m = read.mesh;
    if (read.fault) RaiseMeshWalkFault(in, m, *read.fault);
    MeshInfo info;
    info.offset = m.offset;
    info.size = m.size;
    info.vertices = m.vertices.count;
    info.normals = m.normals.count;
    info.rectangles = m.faces[0].list.count;
    info.triangles = m.faces[1].list.count;
    info.colouredRectangles = m.faces[2].list.count;
    info.colouredTriangles = m.faces[3].list.count;
    info.padded = m.padded;
    return info;
}

}  // namespace

std::vector<MeshInfo> WalkMeshes(std::span<const std::uint8_t> meshData, LevelVersion v, std::string file,
                                 std::uint64_t origin) {
    ByteReader in(meshData, std::move(file), origin);
    in.setSection(std::string(section::kMeshData));
    std::vector<MeshInfo> meshes;
    while (!in.atEnd()) meshes.push_back(WalkMesh(in, v));
    return meshes;
}

std::vector<std::string> CheckMeshPointers(std::span<const std::uint8_t> pointerRecords,
                                           const std::vector<MeshInfo>& meshes) {
    std::vector<std::string> warnings;
    // A trailing part shorter than 4 bytes is not read, and repeated pointers are each checked on
    // their own.
    for (std::size_t i = 0; i + 4 <= pointerRecords.size(); i += 4) {
        std::uint32_t pointer = LoadU32(pointerRecords.data() + i);
        // lower_bound needs the meshes ordered by offset, which walk order gives; e.g. with meshes
        // at 0, 52 and 100, pointer 60 finds the mesh at 100, whose offset differs, so pointer 60
        // is reported.
        auto it = std::lower_bound(meshes.begin(), meshes.end(), pointer,
                                   [](const MeshInfo& m, std::uint64_t p) { return m.offset < p; });
        if (it == meshes.end() || it->offset != pointer) {
            warnings.push_back("mesh pointer " + std::to_string(i / 4) + " (" + std::to_string(pointer) +
                               ") does not point at the start of a mesh");
        }
    }
    return warnings;
}

}  // namespace vosk
