#include "rooms/tr2_rooms.h"

#include "rooms/room_rules.h"
#include "rooms/room_writer_parts.h"
#include "rooms/shade_scale.h"

namespace vosk {

namespace {

constexpr std::uint16_t kNoBoxTr4 = 0x7FF6;
constexpr std::uint16_t kNoBoxTr2 = 0xFFFF;

}  // namespace

std::uint16_t BoxIndexToTr2(std::uint16_t word) {
    if (word == kNoBoxTr4) return kNoBoxTr2;
    return static_cast<std::uint16_t>((word >> 4) & 0x7FF);
}

std::int16_t VertexShadeTr2(std::int16_t lighting) {
    // TR2, like TR1, counts 0 as brightest: the same direction as the room ambient.
    return VertexShadeOfColour(static_cast<std::uint16_t>(lighting));
}

Tr2Light ConvertToTr2Light(const Tr4Light& light, const ErrorPlace& place) {
    Tr2Light out;
    out.X = light.X;
    out.Y = light.Y;
    out.Z = light.Z;
    // A shadow light darkens; -(-32768) wraps to itself as the 16-bit field holds it.
    out.Intensity1 = light.LightType == 3 ? static_cast<std::int16_t>(-static_cast<std::int32_t>(light.Intensity))
                                          : light.Intensity;
    out.Intensity2 = out.Intensity1;
    out.Fade1 = light.LightType == 1 ? FadeFromRange(light.In, light.Out, place) : 0;
    out.Fade2 = out.Fade1;
    return out;
}

void Tr4ToTr2(std::vector<Tr4Room>& rooms, Reporter& report, FaceTextureList& faces) {
    report.WriteLog("Converting rooms in TR2 format");
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        Tr4Room& room = rooms[i];
        int index = static_cast<int>(i);
        for (auto& v : room.Vertices) {
            v.Lighting = VertexShadeTr2(v.Lighting);
            v.Colour = static_cast<std::uint16_t>(v.Lighting);
        }
        // Both words: a room whose light flickers moves its statics' light between them
        // (TR2Main specific/output.cpp S_CalculateStaticMeshLight).
        for (auto& m : room.StaticMeshes) m.Shade1 = m.Shade2 = static_cast<std::uint16_t>(StaticShadeOfColour(m.Shade1));
        AppendFaceTextures(room, faces);
        room.Tr2Lights.clear();
        for (const auto& l : room.Lights) room.Tr2Lights.push_back(ConvertToTr2Light(l, SourceRoomPlace(index)));
        room.Ambient1 = AmbientFromColourHigh(room.Ambient2, SourceRoomPlace(index));
        room.Ambient2 = room.Ambient1;
        for (auto& s : room.Sectors) s.BoxIndex = BoxIndexToTr2(s.BoxIndex);
        room.LightMode = 0;
    }
}

namespace {

void WriteTr2AmbientAndLights(ByteWriter& out, Tr4Room& room) {
    out.i16(room.Ambient1);
    out.i16(room.Ambient1);  // TR2 holds the ambient twice
    room.LightMode = 0;
    out.i16(room.LightMode);
    out.u16(static_cast<std::uint16_t>(room.Tr2Lights.size()));
    for (const auto& l : room.Tr2Lights) {
        out.i32(l.X);
        out.i32(l.Y);
        out.i32(l.Z);
        out.i16(l.Intensity1);
        out.i16(l.Intensity2);
        out.i32(l.Fade1);
        out.i32(l.Fade2);
    }
}

}  // namespace

std::size_t WriteTr2Room(ByteWriter& out, Tr4Room& room, int index) {
    return WriteClassicRoomBlock(out, room, index, VertexForm::Full, StaticForm::WithShade2, WriteTr2AmbientAndLights);
}

}  // namespace vosk
