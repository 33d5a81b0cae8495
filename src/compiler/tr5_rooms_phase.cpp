#include "compiler/tr5_phases.h"
#include "rooms/tr5_room_writer.h"

namespace vosk {

void ConvertTr5Rooms(Conversion& c) {
    Tr5RoomOptions options{.eraseStaticMeshes = c.options.eraseStaticMeshes,
                           .convertLights = c.options.convertTr5Lights};
    c.tr5.rooms = Tr4ToTr5(c.rooms.Rooms, options, c.report, c.faceTextures);
}

void SaveTr5Rooms(Conversion& c) {
    // The level data size words are known only when the level data is complete.
    c.tr5.levelDataSizePos = c.out.pos();
    c.out.u32(0);
    c.out.u32(0);
    c.out.u32(c.rooms.LevelDataLead);  // the source's word
    c.out.u32(static_cast<std::uint32_t>(c.tr5.rooms.size()));

    const double step = c.tr5.rooms.empty() ? 0.0 : 10.0 / static_cast<double>(c.tr5.rooms.size());
    double progress = 0;
    c.tr5.faces.clear();
    for (std::size_t i = 0; i < c.tr5.rooms.size(); ++i) {
        const Tr5Room& room = c.tr5.rooms[i];
        std::size_t firstRectangle = WriteTr5Room(c.out, room, static_cast<int>(i));
        c.tr5.faces.push_back({firstRectangle, static_cast<std::uint32_t>(room.Rectangles.size()),
                               static_cast<std::uint32_t>(room.Triangles.size())});
        progress += step;
        c.report.SetProgress(static_cast<std::int16_t>(70 + static_cast<int>(progress)));
    }
    c.report.SetProgress(80);
}

}  // namespace vosk
