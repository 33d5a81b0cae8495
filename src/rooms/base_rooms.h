#pragma once
// Reads a TR1, Unfinished Business, TR2 or TR3 base level's rooms ("Parsing base level rooms")
// at the places the section walker found, and leaves the reader after the room block. Only
// that position and the base's lead word matter to the conversion; the rooms are kept for
// inspection. A base the walker could not read is read room after room in the base version's
// own layout, so that its damage is named in the conversion's words.

#include <cstdint>
#include <vector>

#include "formats/level_map.h"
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

// `base` stands at the lead word before the room count; it is left at the floor data. `map`
// is the walk of the level `base` reads (offsets are `base`'s), or nullptr. Progress runs from
// 60 towards 70. A base without rooms is the division-by-zero error; more than 256 rooms the
// index error.
BaseRooms ParseBaseRooms(ByteReader& base, LevelVersion version, Reporter& report, const LevelMap* map = nullptr);

}  // namespace vosk
