// Meshes, back to back in the mesh data: centre, radius, vertices, normals or shades, then the
// face lists of the version, then 2 filler bytes when needed to end on a multiple of 4.

#include "formats/mesh_walk.h"

#include <algorithm>

#include "formats/record_sizes.h"
#include "formats/section_names.h"
#include "support/byte_reader.h"

namespace vosk {

namespace {

// A count that must not be negative, then its records.
std::int16_t CountedList(ByteReader& in, std::uint32_t recordSize, const char* what) {
    std::uint64_t at = in.absolutePos();
    std::int16_t count = in.i16();
    if (count < 0) {
        throw LevelError(ErrorKind::DamagedData, std::string("negative ") + what + " count " + std::to_string(count),
                         {in.file(), in.section(), at});
    }
    in.skip(in.requireRecords(static_cast<std::uint64_t>(count), recordSize));
    return count;
}

MeshInfo WalkMesh(ByteReader& in, LevelVersion v) {
    MeshInfo m;
    m.offset = in.pos();
    in.skip(6 + 4);  // centre, radius
    m.vertices = CountedList(in, 6, "vertex");
    m.normals = in.i16();
    if (m.normals > 0) {
        in.skip(in.requireRecords(static_cast<std::uint64_t>(m.normals), 6));
    } else {
        in.skip(in.requireRecords(static_cast<std::uint64_t>(-std::int32_t{m.normals}), 2));
    }
    if (sizes::IsTr4Family(v)) {
        m.rectangles = CountedList(in, 12, "rectangle");
        m.triangles = CountedList(in, 10, "triangle");
    } else {
        m.rectangles = CountedList(in, 10, "textured rectangle");
        m.triangles = CountedList(in, 8, "textured triangle");
        m.colouredRectangles = CountedList(in, 10, "coloured rectangle");
        m.colouredTriangles = CountedList(in, 8, "coloured triangle");
    }
    if ((in.pos() - m.offset) % 4 != 0) {
        in.skip(2);
        m.padded = true;
    }
    m.size = in.pos() - m.offset;
    return m;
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
    for (std::size_t i = 0; i + 4 <= pointerRecords.size(); i += 4) {
        std::uint32_t pointer = LoadU32(pointerRecords.data() + i);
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
