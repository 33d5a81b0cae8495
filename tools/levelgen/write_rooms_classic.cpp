// Rooms in the TR1 / Unfinished Business, TR2, TR3 and TR4 layouts: one skeleton, the versions
// differ in vertex, light and static mesh widths, in the words before the light count and in
// the three trailing bytes of TR3 and TR4. The older lights are written from the TR4 light
// fields the level holds.

#include <stdexcept>

#include "formats/record_sizes.h"
#include "tools/levelgen/write_common.h"
#include "tools/levelgen/write_parts.h"

namespace vosk::gen::detail {

namespace {

// The world position that opens a light in every layout.
void WriteLightPosition(ByteWriter& out, const RoomLight& l) {
    out.i32(l.x);
    out.i32(l.y);
    out.i32(l.z);
}

std::int32_t FadeOf(const RoomLight& l) {
    return l.type == static_cast<std::uint8_t>(LightType::Point) ? RoundEven(l.out - l.in) : RoundEven(l.out);
}

void WriteLightTr1(ByteWriter& out, const RoomLight& l) {
    WriteLightPosition(out, l);
    out.u16(static_cast<std::uint16_t>(l.intensity));
    out.u32(static_cast<std::uint32_t>(RoundEven(l.out)));
}

void WriteLightTr2(ByteWriter& out, const RoomLight& l) {
    WriteLightPosition(out, l);
    out.i16(l.intensity);
    out.i16(l.intensity);
    out.i32(FadeOf(l));
    out.i32(FadeOf(l));
}

void WriteLightTr3(ByteWriter& out, const RoomLight& l) {
    WriteLightPosition(out, l);
    out.u8(l.red);
    out.u8(l.green);
    out.u8(l.blue);
    out.u8(0);
    out.i32(l.intensity);
    out.i32(FadeOf(l));
}

void WriteLightTr4(ByteWriter& out, const RoomLight& l) {
    WriteLightPosition(out, l);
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

}  // namespace

void WriteRoomClassic(ByteWriter& out, const Room& room, LevelVersion v) {
    const bool tr1 = sizes::IsTr1Family(v);
    out.i32(room.x);
    out.i32(room.z);
    out.i32(room.yBottom);
    out.i32(room.yTop);
    // The words from the vertex count to the end of the sprites (the four counts make the 8).
    const std::size_t dataBytes = sizes::RoomVertex(v) * room.vertices.size() + 10 * room.rectangles.size() +
                                  8 * room.triangles.size() + 4 * room.sprites.size() + 8;
    out.u32(static_cast<std::uint32_t>(dataBytes / 2));

    out.u16(Count16(room.vertices.size(), "room vertices"));
    for (const auto& vx : room.vertices) {
        out.i16(vx.x);
        out.i16(vx.y);
        out.i16(vx.z);
        out.i16(vx.lighting);
        if (!tr1) {
            out.u16(vx.attributes);
            out.u16(vx.colour);
        }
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

    out.u16(room.ambient1);  // TR4: the room colour, low word first
    if (!tr1) out.u16(room.ambient2);
    if (v == LevelVersion::Tr2) out.u16(room.lightMode);

    out.u16(Count16(room.lights.size(), "room lights"));
    for (const auto& l : room.lights) {
        if (tr1)
            WriteLightTr1(out, l);
        else if (v == LevelVersion::Tr2)
            WriteLightTr2(out, l);
        else if (v == LevelVersion::Tr3)
            WriteLightTr3(out, l);
        else
            WriteLightTr4(out, l);
    }

    out.u16(Count16(room.staticMeshes.size(), "room static meshes"));
    for (const auto& m : room.staticMeshes) {
        if (tr1) {
            out.i32(m.x);
            out.i32(m.y);
            out.i32(m.z);
            out.u16(m.rotation);
            out.u16(m.shade1);
            out.u16(m.meshId);
        } else {
            WriteRoomStatic20(out, m);
        }
    }
    out.i16(room.alternateRoom);
    out.i16(room.flags);
    if (v == LevelVersion::Tr3 || v == LevelVersion::Tr4) {
        out.u8(room.waterScheme);
        out.u8(room.reverbInfo);
        out.u8(room.alternateGroup);
    }
}

}  // namespace vosk::gen::detail
