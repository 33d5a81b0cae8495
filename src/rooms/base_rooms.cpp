/*
 * Reads a base level's rooms in the TR1, Unfinished Business, TR2 or TR3 layout. With a LevelMap,
 * the lead word and room count come from the map and each room is read at its mapped offset.
 * Without one, both are read from the stream and the rooms follow one after another. Progress
 * starts at 60 and grows by one step per room.
 */
#include "rooms/base_rooms.h"

#include <string>

#include "rooms/room_reader.h"
#include "rooms/source_rooms.h"

namespace vosk {

BaseRooms ParseBaseRooms(ByteReader& base, LevelVersion version, Reporter& report, const LevelMap* map) {
    if (version != LevelVersion::Tr1 && version != LevelVersion::Tub && version != LevelVersion::Tr2 &&
        version != LevelVersion::Tr3) {
        throw LevelError(ErrorKind::DamagedData, std::string("no base room layout for ") + VersionName(version),
                         base.place());
    }
    base.setSection("room block");
    BaseRooms out;
    const SectionInfo* block = map ? &map->at(section::kRoomBlock) : nullptr;
    std::uint16_t numRooms = 0;
    if (block) {
        base.seek(block->offset + block->countBytes);
        out.LevelDataLead = map->levelDataLead;
        // Truncated to 16 bits like the stored count.
        numRooms = static_cast<std::uint16_t>(map->rooms.size());  // a 16-bit count in these layouts
    } else {
        out.LevelDataLead = base.u32();
        numRooms = base.u16();
    }
    double step = ProgressStep(10.0, numRooms, "the base level", base.place());
    report.WriteLog("Parsing base level rooms");
    double progress = 0;
    for (int i = 0; i < numRooms; ++i) {
        // The base-room table has room for 256 entries; the rooms before the limit are parsed first.
        if (i == kMaxBaseRooms) {
            // Thrown at index 256, so exactly 256 rooms still parse.
            throw LevelError(ErrorKind::IndexOutOfRange,
                             "the base level has " + std::to_string(numRooms) + " rooms; at most " +
                                 std::to_string(kMaxBaseRooms) + " are supported",
                             base.place());
        }
        // Seeking makes gaps between mapped rooms harmless; without a map each ReadRoom must leave
        // the reader at the next room.
        if (map) base.seek(map->rooms[static_cast<std::size_t>(i)].offset);
        out.Rooms.push_back(ReadRoom(base, version, i));
        progress += step;
        report.SetProgress(static_cast<std::int16_t>(static_cast<int>(progress) + 60));
    }
    // Without a map the reader stays where the last room ended.
    if (block) base.seek(block->end());
    return out;
}

}  // namespace vosk
