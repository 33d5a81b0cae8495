#include "rooms/tr1_rooms.h"

#include <string>

#include "rooms/room_rules.h"
#include "rooms/room_writer_parts.h"
#include "support/numeric.h"

namespace vosk {

namespace {

ErrorPlace RoomPlace(int index) { return {"source level", "rooms (room " + std::to_string(index) + ")"}; }

}  // namespace

Tr1Light ConvertToTr1Light(const Tr4Light& light, const ErrorPlace& place) {
    Tr1Light out;
    out.X = light.X;
    out.Y = light.Y;
    out.Z = light.Z;
    out.Intensity = static_cast<std::uint16_t>(light.Intensity);
    out.Fade = static_cast<std::uint32_t>(RoundHalfEvenI32(light.Out, "TR1 light fade (Out)", place));
    return out;
}

void Tr4ToTr1(std::vector<Tr4Room>& rooms, FaceTextureList& faces) {
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        Tr4Room& room = rooms[i];
        // Without these numbers the texture table would hold no room texture and every face
        // would take the same object texture.
        for (const auto& r : room.Rectangles) faces.push_back(r.Texture & ~kDoubleSidedBit);
        for (const auto& t : room.Triangles) faces.push_back(t.Texture & ~kDoubleSidedBit);
        room.Tr1Lights.clear();
        for (const auto& l : room.Lights) {
            room.Tr1Lights.push_back(ConvertToTr1Light(l, RoomPlace(static_cast<int>(i))));
        }
    }
}

std::size_t WriteTr1Room(ByteWriter& out, Tr4Room& room, int index) {
    room.NumDataWords = NumDataWords(room, 8, RoomPlace(index));
    WriteRoomInfo(out, room);
    WriteVertices(out, room, VertexForm::Tr1);
    std::size_t facePos = out.pos();
    WriteFacesSpritesPortalsSectors(out, room);
    out.i16(room.Ambient1);  // the low word of the TR4 room colour
    out.u16(static_cast<std::uint16_t>(room.Tr1Lights.size()));
    for (const auto& l : room.Tr1Lights) {
        out.i32(l.X);
        out.i32(l.Y);
        out.i32(l.Z);
        out.u16(l.Intensity);
        out.u32(l.Fade);
    }
    WriteStatics(out, room, StaticForm::Tr1);
    out.i16(room.AlternateRoom);
    out.i16(room.Flags);
    return facePos;
}

}  // namespace vosk
