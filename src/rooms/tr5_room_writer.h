#pragma once
// The TR5 room block layout: the label "XELA", the room's byte size, a 216-byte header of
// counts, offsets and fixed filler words, then lights, fog bulbs, sectors, portals, static
// meshes, the layer, faces and vertices. The header's offsets and sizes are patched once the
// section they measure has been written.

#include <cstddef>

#include "rooms/tr5_rooms.h"
#include "support/byte_writer.h"

namespace vosk {

// Writes the room at the end of `out`. Returns the position of its first rectangle record,
// where the texture remap later seeks (the face counts live in the header, not in front of the
// faces).
std::size_t WriteTr5Room(ByteWriter& out, const Tr5Room& room, int index);

}  // namespace vosk
