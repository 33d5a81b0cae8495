#include "rooms/tr1_rooms.h"

#include "rooms/room_rules.h"
#include "rooms/room_writer_parts.h"
#include "rooms/shade_scale.h"
#include "rooms/tr2_rooms.h"
#include "support/numeric.h"

namespace vosk {

Tr1Light ConvertToTr1Light(const Tr4Light& light, const ErrorPlace& place) {
    Tr1Light out;
    out.X = light.X;
    out.Y = light.Y;
    out.Z = light.Z;
    out.Intensity = Tr1LightIntensity(light);
    out.Fade = static_cast<std::uint32_t>(RoundHalfEvenI32(light.Out, "TR1 light fade (Out)", place));
    return out;
}

void Tr4ToTr1(std::vector<Tr4Room>& rooms, FaceTextureList& faces) {
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        Tr4Room& room = rooms[i];
        // TR1 reads intensities (0 brightest to 8191), not the TR4 colour words.
        for (auto& v : room.Vertices) v.Lighting = VertexShadeOfColour(static_cast<std::uint16_t>(v.Lighting));
        room.Ambient1 = Tr1AmbientOfRoomColour(room.Ambient1, room.Ambient2);
        room.Ambient2 = room.Ambient1;
        for (auto& m : room.StaticMeshes) m.Shade1 = static_cast<std::uint16_t>(StaticShadeOfColour(m.Shade1));
        // TR1 reads the sector's box word as a plain box number, 0xFFFF none, as TR2 does (TRX
        // src/tr1/game/level.c M_LoadRooms; its path finder indexes g_Boxes with it): TR4's
        // packed word would name a box far past the level's.
        for (auto& s : room.Sectors) s.BoxIndex = BoxIndexToTr2(s.BoxIndex);
        AppendFaceTextures(room, faces);
        room.Tr1Lights.clear();
        for (const auto& l : room.Lights) {
            room.Tr1Lights.push_back(ConvertToTr1Light(l, SourceRoomPlace(static_cast<int>(i))));
        }
    }
}

namespace {

void WriteTr1AmbientAndLights(ByteWriter& out, Tr4Room& room) {
    out.i16(room.Ambient1);
    out.u16(static_cast<std::uint16_t>(room.Tr1Lights.size()));
    for (const auto& l : room.Tr1Lights) {
        out.i32(l.X);
        out.i32(l.Y);
        out.i32(l.Z);
        out.u16(l.Intensity);
        out.u32(l.Fade);
    }
}

}  // namespace

std::size_t WriteTr1Room(ByteWriter& out, Tr4Room& room, int index) {
    return WriteClassicRoomBlock(out, room, index, VertexForm::Tr1, StaticForm::Tr1, WriteTr1AmbientAndLights);
}

}  // namespace vosk
