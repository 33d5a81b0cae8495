#include "render/objects/object_mesh.h"

#include <string>

#include "formats/record_sizes.h"
#include "support/byte_reader.h"

namespace vosk::render {

namespace {

std::int16_t Count(ByteReader& in, const char* what) {
    const std::int16_t n = in.i16();
    if (n < 0) in.fail(ErrorKind::DamagedData, std::string(what) + " count is negative (" + std::to_string(n) + ")");
    return n;
}

Vec3 ReadVec(ByteReader& in) {
    Vec3 v;
    v.x = in.i16();
    v.y = in.i16();
    v.z = in.i16();
    return v;
}

void ReadFaces(ByteReader& in, ObjectMesh& mesh, int corners, bool textured, bool withEffects) {
    const std::int16_t n = Count(in, corners == 4 ? "rectangle" : "triangle");
    const std::uint64_t faceBytes = 2u * static_cast<std::uint64_t>(corners + 1) + (withEffects ? 2 : 0);
    in.requireRecords(static_cast<std::uint64_t>(n), faceBytes);
    for (std::int16_t i = 0; i < n; ++i) {
        MeshFace f;
        f.corners = static_cast<std::uint8_t>(corners);
        f.textured = textured;
        for (int c = 0; c < corners; ++c) f.vertices[c] = in.u16();
        f.texture = in.u16();
        if (withEffects) in.skip(2);
        mesh.faces.push_back(f);
    }
}

}  // namespace

ObjectMesh ReadObjectMesh(const LoadedLevel& level, std::uint32_t offset) {
    ByteReader in(level.meshData, "level");
    in.setSection("mesh at " + std::to_string(offset));
    if (offset > level.meshData.size()) {
        in.fail(ErrorKind::IndexOutOfRange, "a mesh pointer (" + std::to_string(offset) +
                                                ") points past the mesh data (" +
                                                std::to_string(level.meshData.size()) + " bytes)");
    }
    in.seek(offset);
    ObjectMesh mesh;
    in.skip(6 + 4);  // centre, radius
    const std::int16_t vertices = Count(in, "vertex");
    in.requireRecords(static_cast<std::uint64_t>(vertices), 6);
    mesh.vertices.reserve(static_cast<std::size_t>(vertices));
    for (std::int16_t i = 0; i < vertices; ++i) mesh.vertices.push_back(ReadVec(in));

    // Positive: that many normals; zero or negative: minus that many shade words. Normals or
    // shades that do not match the vertices one to one light nothing: they are stepped over
    // unread, as a moveable may name the same mesh 65535 times.
    const std::int16_t normals = in.i16();
    if (normals > 0) {
        in.requireRecords(static_cast<std::uint64_t>(normals), 6);
        if (normals == vertices) {
            for (std::int16_t i = 0; i < normals; ++i) mesh.normals.push_back(ReadVec(in));
        } else {
            in.skip(6 * static_cast<std::uint64_t>(normals));
        }
    } else {
        const auto shades = static_cast<std::uint64_t>(-std::int32_t{normals});
        in.requireRecords(shades, 2);
        if (shades == static_cast<std::uint64_t>(vertices)) {
            for (std::uint64_t i = 0; i < shades; ++i) mesh.shades.push_back(in.i16());
        } else {
            in.skip(2 * shades);
        }
    }
    if (sizes::IsTr4Family(level.version)) {
        ReadFaces(in, mesh, 4, true, true);
        ReadFaces(in, mesh, 3, true, true);
    } else {
        ReadFaces(in, mesh, 4, true, false);
        ReadFaces(in, mesh, 3, true, false);
        ReadFaces(in, mesh, 4, false, false);
        ReadFaces(in, mesh, 3, false, false);
    }
    return mesh;
}

ObjectMesh ReadPointedMesh(const LoadedLevel& level, std::size_t index) {
    if (index >= level.meshPointers.size()) {
        throw LevelError(ErrorKind::IndexOutOfRange,
                         "mesh " + std::to_string(index) + " lies past the " +
                             std::to_string(level.meshPointers.size()) + " mesh pointers",
                         {"level", "mesh pointers", ErrorPlace::kNoOffset});
    }
    return ReadObjectMesh(level, level.meshPointers[index]);
}

}  // namespace vosk::render
