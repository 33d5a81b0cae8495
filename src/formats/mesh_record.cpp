// A mesh's fields, taken from the records the level mesh reader found.

#include "formats/mesh_record.h"

#include "formats/level_mesh.h"
#include "formats/section_names.h"
#include "support/byte_reader.h"

namespace vosk {

namespace {

MeshVector Vector(ByteReader& in) { return {in.i16(), in.i16(), in.i16()}; }

std::vector<MeshVector> Vectors(const ByteReader& mesh, const MeshList& list) {
    ByteReader in = RecordsOf(mesh, list);
    std::vector<MeshVector> v;
    // Each vector is three 16-bit values, 6 bytes, which sizes the reservation.
    v.reserve(in.remaining() / 6);
    while (!in.atEnd()) v.push_back(Vector(in));
    return v;
}

std::vector<MeshRecordFace> Faces(const ByteReader& mesh, const MeshFaceList& list) {
    ByteReader in = RecordsOf(mesh, list.list);
    // One face per stored count; each reads `corners` vertex words, a texture word and, when the
    // list has them, an effects word, so a triangle leaves vertices[3] at 0.
    std::vector<MeshRecordFace> faces(static_cast<std::size_t>(list.list.count));
    for (MeshRecordFace& f : faces) {
        for (std::size_t k = 0; k < list.corners; ++k) f.vertices[k] = in.u16();
        f.texture = in.u16();
        if (list.effects) f.effects = in.u16();
    }
    return faces;
}

}  // namespace

MeshRecord ReadMeshRecord(std::span<const std::uint8_t> meshData, const MeshInfo& info, LevelVersion v) {
    ByteReader in(meshData, "mesh data");
    in.setSection(std::string(section::kMeshData));
    in.seek(info.offset);
    // The mesh is read again from info.offset with the reader the walk uses, so any fault is
    // raised with the walk's own messages.
    const MeshRead read = ReadLevelMesh(in, v);
    const LevelMesh& m = read.mesh;
    if (read.fault) RaiseMeshWalkFault(in, m, *read.fault);
    MeshRecord r;
    ByteReader head = RecordsOf(in, MeshList{.at = m.offset, .records = m.centreAndRadius});
    r.centre = Vector(head);
    r.radius = head.u32();
    r.vertices = Vectors(in, m.vertices);
    // A positive count means per-vertex normals; otherwise the same list is read as signed shade
    // words.
    if (m.normals.count > 0) {
        r.normals = Vectors(in, m.normals);
    } else {
        ByteReader shades = RecordsOf(in, m.normals);
        while (!shades.atEnd()) r.shades.push_back(shades.i16());
    }
    std::array<std::vector<MeshRecordFace>*, 4> lists{&r.rectangles, &r.triangles, &r.colouredRectangles,
                                                      &r.colouredTriangles};
    // Lists fill in this order, so with two face lists only rectangles and triangles are set and
    // the coloured lists stay empty.
    for (std::size_t i = 0; i < m.faceLists; ++i) *lists[i] = Faces(in, m.faces[i]);
    return r;
}

}  // namespace vosk
