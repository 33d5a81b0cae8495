#include "rooms/tr5_rooms.h"

#include "rooms/tr5_geometry.h"
#include "rooms/tr5_lights.h"

namespace vosk {

Tr5Room ConvertToTr5Room(const Tr4Room& source, const Tr5RoomOptions& options, int index, FaceTextureList& faces) {
    const ErrorPlace place = SourceRoomPlace(index);
    Tr5Room room;
    room.X = source.X;
    room.Z = source.Z;
    room.YBottom = source.YBottom;
    room.YTop = source.YTop;
    room.NumZSectors = source.NumZSectors;
    room.NumXSectors = source.NumXSectors;
    // The TR4 room colour words, byte for byte.
    const auto low = static_cast<std::uint16_t>(source.Ambient1), high = static_cast<std::uint16_t>(source.Ambient2);
    room.Colour = {static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(low >> 8),
                   static_cast<std::uint8_t>(high), static_cast<std::uint8_t>(high >> 8)};
    room.NumStaticMeshes = options.eraseStaticMeshes ? 0 : static_cast<std::uint16_t>(source.StaticMeshes.size());
    room.AlternateGroupWord = static_cast<std::uint16_t>(source.AlternateGroup << 8);
    room.AlternateRoom = source.AlternateRoom;
    room.Flags = source.Flags;

    ConvertTr5Lights(source.Lights, options.convertLights, room, place);
    ConvertTr5Geometry(source, room, faces, place);
    return room;
}

std::vector<Tr5Room> Tr4ToTr5(const std::vector<Tr4Room>& rooms, const Tr5RoomOptions& options, Reporter& report,
                              FaceTextureList& faces) {
    report.WriteLog("Converting rooms in TR5 format");
    std::vector<Tr5Room> out;
    out.reserve(rooms.size());
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        out.push_back(ConvertToTr5Room(rooms[i], options, static_cast<int>(i), faces));
    }
    report.WriteLog("Rooms converted");
    return out;
}

}  // namespace vosk
