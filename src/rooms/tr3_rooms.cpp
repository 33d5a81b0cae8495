#include "rooms/tr3_rooms.h"

#include <string>

#include "rooms/room_rules.h"
#include "support/colour.h"
#include "rooms/room_writer_parts.h"

namespace vosk {

namespace {

void CheckStaticSlots(Tr4Room& room, int index, Reporter& report) {
    for (std::size_t k = 0; k < room.StaticMeshes.size(); ++k) {
        auto& s = room.StaticMeshes[k];
        auto slot = static_cast<std::int16_t>(s.MeshID);  // 32768 and above are negative and pass
        if (slot <= kMaxTr3StaticSlot) continue;
        report.WriteLog("Tr4ToTr3() -> Error: Invalid static mesh slot in Room #" + std::to_string(index) +
                        ", Static #" + std::to_string(k));
        report.WriteLog("              Static ID: " + std::to_string(slot) + ", Max TR3 ID = 49 ");
        s.MeshID = 0;
        report.WriteLog("              Tomb Raider may crash while loading this level!");
    }
}

// The TR3 game draws a vertex and a static mesh's colour at half the TR4 game's strength.
// The vertex's other light word is not drawn by TR3; it gets the same value so that readers
// showing it agree with the game.
void ScaleLightToTr3(Tr4Room& room) {
    for (auto& v : room.Vertices) {
        v.Colour = Tr4ColourOnTr3Scale(v.Colour);
        v.Lighting = static_cast<std::int16_t>(v.Colour);
    }
    for (auto& s : room.StaticMeshes) s.Shade1 = Tr4ColourOnTr3Scale(s.Shade1);
}

void WriteTr3AmbientAndLights(ByteWriter& out, Tr4Room& room) {
    out.i16(room.Ambient1);
    out.i16(room.Ambient2);
    out.u16(static_cast<std::uint16_t>(room.Tr3Lights.size()));
    for (const auto& l : room.Tr3Lights) {
        out.i32(l.X);
        out.i32(l.Y);
        out.i32(l.Z);
        for (auto c : l.Colour) out.u8(c);
        out.i32(l.Intensity);
        out.i32(l.Fade);
    }
}

}  // namespace

Tr3Light ConvertToTr3Light(const Tr4Light& light, const ErrorPlace& place) {
    Tr3Light out;
    out.X = light.X;
    out.Y = light.Y;
    out.Z = light.Z;
    out.Colour = {light.Red, light.Green, light.Blue, 0};
    out.Intensity = light.Intensity;
    if (light.LightType == 3) out.Intensity = -out.Intensity;  // shadow light
    out.Fade = light.LightType == 1 ? FadeFromRange(light.In, light.Out, place) : 0;
    return out;
}

void Tr4ToTr3(std::vector<Tr4Room>& rooms, bool eraseStatics, Reporter& report, FaceTextureList& faces) {
    report.WriteLog("Converting rooms in TR3 format");
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        Tr4Room& room = rooms[i];
        int index = static_cast<int>(i);
        AppendFaceTextures(room, faces);
        CheckStaticSlots(room, index, report);
        ScaleLightToTr3(room);
        room.Tr3Lights.clear();
        for (const auto& l : room.Lights) room.Tr3Lights.push_back(ConvertToTr3Light(l, SourceRoomPlace(index)));
        if (eraseStatics) room.NumStaticMeshes = 0;
        room.Ambient1 = AmbientFromColourHigh(room.Ambient2, SourceRoomPlace(index));
        room.Ambient2 = 0;
    }
}

std::size_t WriteTr3Room(ByteWriter& out, Tr4Room& room, int index) {
    std::size_t facePos =
        WriteClassicRoomBlock(out, room, index, VertexForm::Full, StaticForm::WithShade2, WriteTr3AmbientAndLights);
    out.u8(room.WaterScheme);
    out.u8(room.ReverbInfo);
    out.u8(room.AlternateGroup);
    return facePos;
}

}  // namespace vosk
