#pragma once
// The room writer of a TR1, Unfinished Business, TR2 or TR3 target, chosen by version; the
// saving loop is the same for all four.

#include <cstddef>

#include "formats/level_version.h"
#include "formats/room_records.h"
#include "support/byte_writer.h"

namespace vosk {

// Writes one converted room in the layout of `target` and returns the position of its
// rectangle count. Any other target is refused with the damaged-data error.
std::size_t WriteClassicRoom(LevelVersion target, ByteWriter& out, Tr4Room& room, int index);

}  // namespace vosk
