/*
 * Decodes one mesh of the level's mesh data into the preview's ObjectMesh. ReadLevelMesh lays out
 * the counts and record positions first. Only then are the vertices, the per-vertex normals or
 * shades, and the faces read from those positions, each list through its own reader. Faults in
 * that layout throw, except for filler at the end, which is ignored.
 */
#include "render/objects/object_mesh.h"

#include <string>

#include "formats/level_mesh.h"
#include "support/byte_reader.h"

namespace vosk::render {

namespace {

// Three signed 16-bit words, in x, y, z order.
Vec3 ReadVec(ByteReader& in) {
    Vec3 v;
    v.x = in.i16();
    v.y = in.i16();
    v.z = in.i16();
    return v;
}

// The preview's words for a fault: its own for a negative count, the byte reader's otherwise.
[[noreturn]] void RaiseFault(const ByteReader& in, const LevelMesh& m, const MeshFault& f) {
    if (f.kind != MeshFaultKind::NegativeCount) RaisePastEnd(in, f);
    // For a face fault, the face list's corner count picks the word: four names a rectangle,
    // anything else a triangle.
    const char* what = f.part == MeshPart::Vertices ? "vertex" : m.faces[f.faceList].corners == 4 ? "rectangle"
                                                                                                 : "triangle";
    throw LevelError(ErrorKind::DamagedData, std::string(what) + " count is negative (" + std::to_string(f.count) + ")",
                     in.placeAt(f.at));
}

void AddFaces(ObjectMesh& mesh, const ByteReader& at, const MeshFaceList& list) {
    ByteReader in = RecordsOf(at, list.list);
    for (std::int16_t i = 0; i < list.list.count; ++i) {
        MeshFace f;
        f.corners = list.corners;
        f.textured = list.textured;
        // A triangle stores three indices, leaving the fourth vertex index at 0.
        for (int c = 0; c < list.corners; ++c) f.vertices[c] = in.u16();
        f.texture = in.u16();
        // Lists with effects carry one more word after the texture, which the preview skips.
        if (list.effects) in.skip(2);
        mesh.faces.push_back(f);
    }
}

}  // namespace

ObjectMesh ReadObjectMesh(const LoadedLevel& level, std::uint32_t offset) {
    ByteReader in(level.meshData, "level");
    in.setSection("mesh at " + std::to_string(offset));
    // An offset equal to the data size still passes this test.
    if (offset > level.meshData.size()) {
        in.fail(ErrorKind::IndexOutOfRange, "a mesh pointer (" + std::to_string(offset) +
                                                ") points past the mesh data (" +
                                                std::to_string(level.meshData.size()) + " bytes)");
    }
    in.seek(offset);
    const MeshRead read = ReadLevelMesh(in, level.version);
    const LevelMesh& m = read.mesh;
    // The preview stops at the last face: filler that does not fit is no reason to draw nothing.
    if (read.fault && read.fault->part != MeshPart::Filler) RaiseFault(in, m, *read.fault);

    ObjectMesh mesh;
    ByteReader vertices = RecordsOf(in, m.vertices);
    mesh.vertices.reserve(static_cast<std::size_t>(m.vertices.count));
    for (std::int16_t i = 0; i < m.vertices.count; ++i) mesh.vertices.push_back(ReadVec(vertices));

    // Normals or shades that do not match the vertices one to one light nothing: they are left
    // unread, as a moveable may name the same mesh 65535 times.
    ByteReader normals = RecordsOf(in, m.normals);
    // A positive count equal to the vertex count gives normals; a count of -8 with 8 vertices
    // gives 8 shades from the same records.
    if (m.normals.count > 0 && m.normals.count == m.vertices.count) {
        for (std::int16_t i = 0; i < m.normals.count; ++i) mesh.normals.push_back(ReadVec(normals));
    } else if (m.normals.count <= 0 && -std::int32_t{m.normals.count} == m.vertices.count) {
        for (std::int16_t i = 0; i < m.vertices.count; ++i) mesh.shades.push_back(normals.i16());
    }
    // Faces are appended list by list, in the order faceListsRead returns.
    for (const MeshFaceList& list : m.faceListsRead()) AddFaces(mesh, in, list);
    return mesh;
}

ObjectMesh ReadPointedMesh(const LoadedLevel& level, std::size_t index) {
    // The index is checked before any pointer is read, so the error names the pointer table rather
    // than a mesh offset.
    if (index >= level.meshPointers.size()) {
        throw LevelError(ErrorKind::IndexOutOfRange,
                         "mesh " + std::to_string(index) + " lies past the " +
                             std::to_string(level.meshPointers.size()) + " mesh pointers",
                         {"level", "mesh pointers", ErrorPlace::kNoOffset});
    }
    return ReadObjectMesh(level, level.meshPointers[index]);
}

}  // namespace vosk::render
