// The object block (floor data to static meshes) and the mesh layout.

#include "formats/record_sizes.h"
#include "formats/section_names.h"
#include "tools/levelgen/write_common.h"
#include "tools/levelgen/write_parts.h"

namespace vosk::gen::detail {

namespace {

void WriteVecs(ByteWriter& out, const std::vector<Vec3s>& vs) {
    for (const auto& v : vs) {
        out.i16(v.x);
        out.i16(v.y);
        out.i16(v.z);
    }
}

template <typename Face>
void WriteFaces(ByteWriter& out, const std::vector<Face>& faces, bool withEffects, const char* what) {
    out.u16(Count16(faces.size(), what));
    for (const auto& f : faces) {
        for (auto v : f.vertices) out.u16(v);
        out.u16(f.texture);
        if (withEffects) out.u16(f.effects);
    }
}

void WriteWords(ByteWriter& out, const std::vector<std::uint16_t>& words) {
    out.u32(Count32(words.size()));
    for (auto w : words) out.u16(w);
}

void WriteRaw(ByteWriter& out, const std::vector<std::uint8_t>& bytes, std::size_t recordSize, const char* what) {
    out.u32(Count32(WholeRecords(bytes.size(), recordSize, what)));
    out.bytes(bytes);
}

}  // namespace

std::size_t WholeRecords(std::size_t bytes, std::size_t recordSize, const char* section) {
    if (bytes % recordSize != 0)
        throw std::invalid_argument(std::string("levelgen: the ") + section + " do not hold whole records");
    return bytes / recordSize;
}

void WriteMesh(ByteWriter& out, const Mesh& mesh, LevelVersion v) {
    const std::size_t start = out.pos();
    out.i16(mesh.centre.x);
    out.i16(mesh.centre.y);
    out.i16(mesh.centre.z);
    out.u32(mesh.radius);
    out.u16(Count16(mesh.vertices.size(), "mesh vertices"));
    WriteVecs(out, mesh.vertices);
    if (!mesh.normals.empty()) {
        out.i16(static_cast<std::int16_t>(Count16(mesh.normals.size(), "mesh normals")));
        WriteVecs(out, mesh.normals);
    } else {
        out.i16(static_cast<std::int16_t>(-static_cast<int>(Count16(mesh.shades.size(), "mesh shades"))));
        for (auto s : mesh.shades) out.i16(s);
    }
    const bool modern = sizes::IsTr4Family(v);
    WriteFaces(out, mesh.rectangles, modern, "mesh rectangles");
    WriteFaces(out, mesh.triangles, modern, "mesh triangles");
    if (!modern) {
        WriteFaces(out, mesh.colouredRectangles, false, "mesh coloured rectangles");
        WriteFaces(out, mesh.colouredTriangles, false, "mesh coloured triangles");
    }
    if ((out.pos() - start) % 4 != 0) out.u16(0);  // every mesh fills whole 4-byte units
}

void WriteObjectBlock(ByteWriter& out, const Level& level, const Places& places) {
    const LevelVersion v = level.version;
    std::size_t at = out.pos();
    WriteWords(out, level.floorData);
    places.add(section::kFloorData, at, out.pos());

    at = out.pos();
    out.u32(0);  // the word count is known once the meshes are written
    for (const auto& m : level.meshes) WriteMesh(out, m, v);
    out.patchU32(at, static_cast<std::uint32_t>((out.pos() - at - 4) / 2));
    places.add(section::kMeshData, at, out.pos());

    at = out.pos();
    out.u32(Count32(level.meshPointers.size()));
    for (auto p : level.meshPointers) out.u32(p);
    places.add(section::kMeshPointers, at, out.pos());

    at = out.pos();
    WriteRaw(out, level.animations, sizes::Animation(v), "animations");
    places.add(section::kAnimations, at, out.pos());
    at = out.pos();
    WriteRaw(out, level.stateChanges, sizes::kStateChange, "state changes");
    places.add(section::kStateChanges, at, out.pos());
    at = out.pos();
    WriteRaw(out, level.animDispatches, sizes::kAnimDispatch, "animation dispatches");
    places.add(section::kAnimDispatches, at, out.pos());
    at = out.pos();
    WriteWords(out, level.animCommands);
    places.add(section::kAnimCommands, at, out.pos());
    at = out.pos();
    out.u32(Count32(level.meshTrees.size()));
    for (auto w : level.meshTrees) out.i32(w);
    places.add(section::kMeshTrees, at, out.pos());
    at = out.pos();
    WriteWords(out, level.frames);
    places.add(section::kFrames, at, out.pos());

    at = out.pos();
    out.u32(Count32(level.moveables.size()));
    for (const auto& m : level.moveables) {
        out.u32(m.objectId);
        out.u16(m.meshCount);
        out.u16(m.firstMesh);
        out.u32(m.meshTree);
        out.u32(m.frameOffset);
        out.u16(m.animation);
        if (v == LevelVersion::Tr5) out.u16(0xCDCD);  // TR5 pads each moveable to 20 bytes
    }
    places.add(section::kMoveables, at, out.pos());

    at = out.pos();
    out.u32(Count32(level.staticMeshes.size()));
    for (const auto& s : level.staticMeshes) {
        out.u32(s.staticId);
        out.u16(s.mesh);
        for (auto b : s.visibilityBox) out.i16(b);
        for (auto b : s.collisionBox) out.i16(b);
        out.u16(s.flags);
    }
    places.add(section::kStaticMeshes, at, out.pos());
}

}  // namespace vosk::gen::detail
