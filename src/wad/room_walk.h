#pragma once
// Passing over the room block of a level on the way to the object sections.

#include "support/byte_reader.h"
#include "support/log.h"
#include "wad/level_tables.h"

namespace vosk {

// Thrown when a TR5 room does not begin with its label: the walk has lost its place.
struct LostRoomLabel {};

// TR1-TR4: reads each room's header into level.rooms and passes over the rest. The skips of
// the portal, sector, light and static mesh lists are 16-bit results (overflow is an error).
void WalkRooms(ByteReader& in, LoadedLevel& level);

// TR5: passes over the header and every "XELA" room by its declared size.
void WalkTr5Rooms(ByteReader& in, LoadedLevel& level);

}  // namespace vosk
