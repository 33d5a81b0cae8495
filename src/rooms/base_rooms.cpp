#include "rooms/base_rooms.h"

#include <string>

#include "rooms/room_reader.h"
#include "rooms/source_rooms.h"

namespace vosk {

BaseRooms ParseBaseRooms(ByteReader& base, LevelVersion version, Reporter& report) {
    if (version != LevelVersion::Tr1 && version != LevelVersion::Tub && version != LevelVersion::Tr2 &&
        version != LevelVersion::Tr3) {
        throw LevelError(ErrorKind::DamagedData, std::string("no base room layout for ") + VersionName(version),
                         base.place());
    }
    base.setSection("room block");
    BaseRooms out;
    out.LevelDataLead = base.u32();
    std::uint16_t numRooms = base.u16();
    double step = ProgressStep(10.0, numRooms, "the base level", base.place());
    report.WriteLog("Parsing base level rooms");
    double progress = 0;
    for (int i = 0; i < numRooms; ++i) {
        // The base-room table has room for 256 entries; the rooms before the limit are parsed first.
        if (i == kMaxBaseRooms) {
            throw LevelError(ErrorKind::IndexOutOfRange,
                             "the base level has " + std::to_string(numRooms) + " rooms; at most " +
                                 std::to_string(kMaxBaseRooms) + " are supported",
                             base.place());
        }
        out.Rooms.push_back(ReadRoom(base, version, i));
        progress += step;
        report.SetProgress(static_cast<std::int16_t>(static_cast<int>(progress) + 60));
    }
    return out;
}

}  // namespace vosk
