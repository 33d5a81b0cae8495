#include "rooms/source_rooms.h"

#include <string>

#include "rooms/room_reader.h"

namespace vosk {

double ProgressStep(double span, int count, const char* what, const ErrorPlace& place) {
    if (count == 0) {
        throw LevelError(ErrorKind::DivisionByZero, std::string(what) + " has no rooms", place);
    }
    return span / count;
}

SourceRooms ReadSourceRooms(ByteReader& geometry, Reporter& report) {
    geometry.setSection("room block");
    SourceRooms out;
    out.LevelDataLead = geometry.u32();
    std::int16_t numRooms = ReadCount16(geometry, "NumRooms");

    report.WriteLog("Reading rooms");
    report.WriteLog("   Number of rooms: " + std::to_string(numRooms));
    double step = ProgressStep(20.0, numRooms, "the source level", geometry.place());
    double progress = 0;
    for (int i = 0; i < numRooms; ++i) {
        out.Rooms.push_back(ReadRoom(geometry, LevelVersion::Tr4, i));
        progress += step;
        report.SetProgress(static_cast<std::int16_t>(static_cast<int>(progress) + 40));
    }
    return out;
}

}  // namespace vosk
