/*
 * Chooses the room writer for a TR1, Unfinished Business, TR2 or TR3 target and returns that
 * writer's result; any other target throws, naming the room by its index.
 */
#include "rooms/classic_rooms.h"

#include <string>

#include "rooms/tr1_rooms.h"
#include "rooms/tr2_rooms.h"
#include "rooms/tr3_rooms.h"

namespace vosk {

std::size_t WriteClassicRoom(LevelVersion target, ByteWriter& out, Tr4Room& room, int index) {
    switch (target) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub: return WriteTr1Room(out, room, index);
        case LevelVersion::Tr2: return WriteTr2Room(out, room, index);
        case LevelVersion::Tr3: return WriteTr3Room(out, room, index);
        default: break;
    }
    throw LevelError(ErrorKind::DamagedData,
                     std::string("no TR1 to TR3 room layout for ") + VersionName(target) + " targets",
                     {"new level", "rooms (room " + std::to_string(index) + ")"});
}

}  // namespace vosk
