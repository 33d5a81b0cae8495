#include "rooms/room_writer_parts.h"

#include "rooms/room_rules.h"

namespace vosk {

namespace {

// X, Z, YBottom, YTop and NumDataWords.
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

// Rectangles, triangles, sprites, portals and sectors, each list after its count.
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
    for (const auto& p : room.Portals) WritePortal(out, p);
    out.i16(room.NumZSectors);
    out.i16(room.NumXSectors);
    for (const auto& s : room.Sectors) WriteSector(out, s);
}

// NumStaticMeshes and that many statics.
void WriteStatics(ByteWriter& out, const Tr4Room& room, StaticForm form) {
    out.i16(room.NumStaticMeshes);
    for (std::int16_t k = 0; k < room.NumStaticMeshes; ++k) {
        WriteStatic(out, room.StaticMeshes[static_cast<std::size_t>(k)], form);
    }
}

}  // namespace

void WriteSector(ByteWriter& out, const RoomSector& s) {
    out.u16(s.FloorDataIndex);
    out.u16(s.BoxIndex);
    out.u8(s.RoomBelow);
    out.i8(s.Floor);
    out.u8(s.RoomAbove);
    out.i8(s.Ceiling);
}

void WritePortal(ByteWriter& out, const RoomPortal& p) {
    out.u16(p.AdjoiningRoom);
    for (auto n : p.Normal) out.i16(n);
    for (const auto& corner : p.Corners)
        for (auto c : corner) out.i16(c);
}

void WriteStatic(ByteWriter& out, const RoomStaticMesh& s, StaticForm form) {
    out.i32(s.X);
    out.i32(s.Y);
    out.i32(s.Z);
    out.u16(s.Rotation);
    out.u16(s.Shade1);
    if (form == StaticForm::WithShade2) out.u16(s.Shade2);
    out.u16(s.MeshID);
}

std::size_t WriteClassicRoomBlock(ByteWriter& out, Tr4Room& room, int index, VertexForm vertices, StaticForm statics,
                                  AmbientAndLightsWriter ambientAndLights) {
    room.NumDataWords = NumDataWords(room, vertices == VertexForm::Tr1 ? 8 : 12, SourceRoomPlace(index));
    WriteRoomInfo(out, room);
    WriteVertices(out, room, vertices);
    std::size_t facePos = out.pos();
    WriteFacesSpritesPortalsSectors(out, room);
    ambientAndLights(out, room);
    WriteStatics(out, room, statics);
    out.i16(room.AlternateRoom);
    out.i16(room.Flags);
    return facePos;
}

}  // namespace vosk
