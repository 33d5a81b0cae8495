#include "rooms/room_writer_parts.h"

namespace vosk {

void WriteRoomInfo(ByteWriter& out, const Tr4Room& room) {
    out.i32(room.X);
    out.i32(room.Z);
    out.i32(room.YBottom);
    out.i32(room.YTop);
    out.u32(room.NumDataWords);
}

void WriteVertices(ByteWriter& out, const Tr4Room& room, VertexForm form) {
    out.u16(static_cast<std::uint16_t>(room.Vertices.size()));
    for (const auto& v : room.Vertices) {
        out.i16(v.X);
        out.i16(v.Y);
        out.i16(v.Z);
        out.i16(v.Lighting);
        if (form == VertexForm::Tr1) continue;
        out.u16(v.Attributes);
        out.u16(v.Colour);
    }
}

void WriteFacesSpritesPortalsSectors(ByteWriter& out, const Tr4Room& room) {
    out.u16(static_cast<std::uint16_t>(room.Rectangles.size()));
    for (const auto& r : room.Rectangles) {
        for (auto v : r.Vertices) out.u16(v);
        out.u16(r.Texture);
    }
    out.u16(static_cast<std::uint16_t>(room.Triangles.size()));
    for (const auto& t : room.Triangles) {
        for (auto v : t.Vertices) out.u16(v);
        out.u16(t.Texture);
    }
    out.u16(static_cast<std::uint16_t>(room.Sprites.size()));
    for (const auto& s : room.Sprites) {
        out.i16(s.Vertex);
        out.i16(s.Texture);
    }
    out.u16(static_cast<std::uint16_t>(room.Portals.size()));
    for (const auto& p : room.Portals) {
        out.u16(p.AdjoiningRoom);
        for (auto n : p.Normal) out.i16(n);
        for (const auto& corner : p.Corners)
            for (auto c : corner) out.i16(c);
    }
    out.i16(room.NumZSectors);
    out.i16(room.NumXSectors);
    for (const auto& s : room.Sectors) {
        out.u16(s.FloorDataIndex);
        out.u16(s.BoxIndex);
        out.u8(s.RoomBelow);
        out.i8(s.Floor);
        out.u8(s.RoomAbove);
        out.i8(s.Ceiling);
    }
}

void WriteStatics(ByteWriter& out, const Tr4Room& room, StaticForm form) {
    out.i16(room.NumStaticMeshes);
    for (std::int16_t k = 0; k < room.NumStaticMeshes; ++k) {
        const auto& s = room.StaticMeshes[static_cast<std::size_t>(k)];
        out.i32(s.X);
        out.i32(s.Y);
        out.i32(s.Z);
        out.u16(s.Rotation);
        out.u16(s.Shade1);
        if (form == StaticForm::WithShade2) out.u16(s.Shade2);
        out.u16(s.MeshID);
    }
}

}  // namespace vosk
