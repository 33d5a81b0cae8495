#pragma once
// Walks a TR1, Unfinished Business, TR2 or TR3 base level past its room block ("Parsing base
// level rooms"). Room blocks of these versions carry no total length, so every room is read
// in the base version's own layout. Only the position after the last room and the base's
// lead word matter to the conversion; the rooms are kept for inspection.

#include <cstdint>
#include <vector>

#include "formats/level_version.h"
#include "formats/room_records.h"
#include "support/byte_reader.h"
#include "support/log.h"

namespace vosk {

inline constexpr int kMaxBaseRooms = 256;

struct BaseRooms {
    std::uint32_t LevelDataLead = 0;  // replaces the source's word in the new level
    std::vector<Tr4Room> Rooms;
};

// `base` stands at the lead word before the room count; it is left at the floor data.
// Progress runs from 60 towards 70. A base without rooms is the division-by-zero error;
// more than 256 rooms the index error.
BaseRooms ParseBaseRooms(ByteReader& base, LevelVersion version, Reporter& report);

}  // namespace vosk
