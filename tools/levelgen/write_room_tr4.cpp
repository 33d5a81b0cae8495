// Rooms in the TR4 layout.

#include <stdexcept>

#include "tools/levelgen/write_common.h"
#include "tools/levelgen/write_parts.h"

namespace vosk::gen::detail {

void WriteRoomTr4(ByteWriter& out, const Room& room) {
    out.i32(room.x);
    out.i32(room.z);
    out.i32(room.yBottom);
    out.i32(room.yTop);
    // Same rule as the older layouts: the words from the vertex count to the end of the sprites.
    const std::size_t dataBytes = 12 * room.vertices.size() + 10 * room.rectangles.size() +
                                  8 * room.triangles.size() + 4 * room.sprites.size() + 8;
    out.u32(static_cast<std::uint32_t>(dataBytes / 2));

    out.u16(Count16(room.vertices.size(), "room vertices"));
    for (const auto& vx : room.vertices) {
        out.i16(vx.x);
        out.i16(vx.y);
        out.i16(vx.z);
        out.i16(vx.lighting);
        out.u16(vx.attributes);
        out.u16(vx.colour);
    }
    out.u16(Count16(room.rectangles.size(), "room rectangles"));
    for (const auto& r : room.rectangles) WriteFace4(out, r);
    out.u16(Count16(room.triangles.size(), "room triangles"));
    for (const auto& t : room.triangles) WriteFace3(out, t);
    out.u16(Count16(room.sprites.size(), "room sprites"));
    for (const auto& s : room.sprites) WriteSprite(out, s);
    out.u16(Count16(room.portals.size(), "portals"));
    for (const auto& p : room.portals) WritePortal(out, p);

    if (room.sectors.size() != std::size_t{room.numZSectors} * room.numXSectors)
        throw std::invalid_argument("levelgen: sector list does not match the sector counts");
    out.u16(room.numZSectors);
    out.u16(room.numXSectors);
    for (const auto& s : room.sectors) WriteSector(out, s);

    out.u16(room.ambient1);
    out.u16(room.ambient2);

    out.u16(Count16(room.lights.size(), "room lights"));
    for (const auto& l : room.lights) {
        out.i32(l.x);
        out.i32(l.y);
        out.i32(l.z);
        out.u8(l.red);
        out.u8(l.green);
        out.u8(l.blue);
        out.u8(l.type);
        out.i16(l.intensity);
        out.f32(l.in);
        out.f32(l.out);
        out.f32(l.length);
        out.f32(l.cutOff);
        out.f32(l.dirX);
        out.f32(l.dirY);
        out.f32(l.dirZ);
    }
    out.u16(Count16(room.staticMeshes.size(), "room static meshes"));
    for (const auto& m : room.staticMeshes) WriteRoomStatic20(out, m);

    out.i16(room.alternateRoom);
    out.i16(room.flags);
    out.u8(room.waterScheme);
    out.u8(room.reverbInfo);
    out.u8(room.alternateGroup);
}

}  // namespace vosk::gen::detail
