#pragma once
// The source level's rooms: the lead word and room count that open the unpacked TR4 level
// data, and every TR4 room read field by field ("Reading rooms").

#include <cstdint>
#include <vector>

#include "formats/room_records.h"
#include "support/byte_reader.h"
#include "support/log.h"

namespace vosk {

struct SourceRooms {
    std::uint32_t LevelDataLead = 0;
    std::vector<Tr4Room> Rooms;  // file order; room i of the table is room i of the level

    std::int16_t NumRooms() const { return static_cast<std::int16_t>(Rooms.size()); }
};

// Reads from the first byte of the unpacked level data; leaves `geometry` right after the last
// room (at the floor data). Progress runs from 40 towards 60. A level without rooms is the
// division-by-zero error, raised after the room count has been logged.
SourceRooms ReadSourceRooms(ByteReader& geometry, Reporter& report);

// step = span / count as the progress loops compute it; a count of 0 is the division-by-zero
// error naming `what`.
double ProgressStep(double span, int count, const char* what, const ErrorPlace& place);

}  // namespace vosk
