#include "formats/mesh_record.h"

#include "formats/record_sizes.h"
#include "formats/section_names.h"
#include "support/byte_reader.h"

namespace vosk {

namespace {

MeshVector Vector(ByteReader& in) { return {in.i16(), in.i16(), in.i16()}; }

std::vector<MeshRecordFace> Faces(ByteReader& in, std::int16_t count, int corners, bool effects) {
    std::vector<MeshRecordFace> faces(static_cast<std::size_t>(count < 0 ? 0 : count));
    for (MeshRecordFace& f : faces) {
        for (int k = 0; k < corners; ++k) f.vertices[static_cast<std::size_t>(k)] = in.u16();
        f.texture = in.u16();
        if (effects) f.effects = in.u16();
    }
    return faces;
}

}  // namespace

MeshRecord ReadMeshRecord(std::span<const std::uint8_t> meshData, const MeshInfo& info, LevelVersion v) {
    ByteReader in(meshData, "mesh data");
    in.setSection(std::string(section::kMeshData));
    in.seek(info.offset);
    MeshRecord m;
    m.centre = Vector(in);
    m.radius = in.u32();
    in.skip(2);  // the vertex count the walk gave
    for (std::int16_t i = 0; i < info.vertices; ++i) m.vertices.push_back(Vector(in));
    in.skip(2);
    if (info.normals > 0) {
        for (std::int16_t i = 0; i < info.normals; ++i) m.normals.push_back(Vector(in));
    } else {
        for (std::int32_t i = 0; i < -std::int32_t{info.normals}; ++i) m.shades.push_back(in.i16());
    }
    const bool tr4 = sizes::IsTr4Family(v);
    in.skip(2);
    m.rectangles = Faces(in, info.rectangles, 4, tr4);
    in.skip(2);
    m.triangles = Faces(in, info.triangles, 3, tr4);
    if (!tr4) {
        in.skip(2);
        m.colouredRectangles = Faces(in, info.colouredRectangles, 4, false);
        in.skip(2);
        m.colouredTriangles = Faces(in, info.colouredTriangles, 3, false);
    }
    return m;
}

}  // namespace vosk
