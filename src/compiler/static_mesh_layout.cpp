#include "compiler/static_mesh_layout.h"

#include "formats/record_sizes.h"
#include "formats/room_records.h"
#include "support/byte_writer.h"

namespace vosk {

namespace {

void Vector(ByteWriter& out, const MeshVector& v) {
    for (std::int16_t c : v) out.i16(c);
}

void Faces(ByteWriter& out, LaidOutMesh& laid, const std::vector<MeshRecordFace>& faces, std::size_t corners,
           bool tr4Layout) {
    out.u16(static_cast<std::uint16_t>(faces.size()));
    for (const MeshRecordFace& f : faces) {
        for (std::size_t k = 0; k < corners; ++k) out.u16(f.vertices[k]);
        laid.textures.push_back({out.pos(), static_cast<std::uint16_t>(f.texture & ~kDoubleSidedBit),
                                 tr4Layout && (f.texture & kDoubleSidedBit) != 0});
        out.u16(f.texture & ~kDoubleSidedBit);
        if (tr4Layout) out.u16(f.effects);
    }
}

}  // namespace

LaidOutMesh LayOutMesh(const MeshRecord& mesh, LevelVersion target) {
    LaidOutMesh laid;
    ByteWriter out;
    const bool tr4Layout = sizes::IsTr4Family(target);
    Vector(out, mesh.centre);
    out.u32(mesh.radius);
    out.u16(static_cast<std::uint16_t>(mesh.vertices.size()));
    for (const MeshVector& v : mesh.vertices) Vector(out, v);
    if (!mesh.normals.empty()) {
        out.u16(static_cast<std::uint16_t>(mesh.normals.size()));
        for (const MeshVector& n : mesh.normals) Vector(out, n);
    } else {
        out.i16(static_cast<std::int16_t>(-static_cast<std::int32_t>(mesh.shades.size())));
        for (std::int16_t s : mesh.shades) out.i16(s);
    }
    Faces(out, laid, mesh.rectangles, 4, tr4Layout);
    Faces(out, laid, mesh.triangles, 3, tr4Layout);
    if (!tr4Layout) {
        out.u16(0);  // coloured rectangles
        out.u16(0);  // coloured triangles
    }
    if (out.pos() % 4 != 0) out.u16(0);
    laid.bytes = out.take();
    return laid;
}

}  // namespace vosk
