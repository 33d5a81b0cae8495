#pragma once
// TR2 rooms: the in-place conversion of the source rooms (`Tr4ToTr2`) and the TR2 room block
// layout they are saved in. TR2 keeps 12-byte vertices and 20-byte statics like TR4, but takes
// a shade instead of a colour per vertex, 24-byte lights with two intensities and two fades,
// the ambient word twice, a light mode word, and plain box numbers in its sectors.

#include <cstdint>
#include <vector>

#include "rooms/room_rules.h"
#include "formats/room_records.h"
#include "support/byte_writer.h"
#include "support/errors.h"
#include "support/log.h"

namespace vosk {

// A TR4 sector's box index word as TR2 reads it: 0x7FF6 (no box) becomes 0xFFFF; any other
// word keeps bits 4 to 14 shifted down (the box number); bit 15 and the low four bits (TR4's
// material bits) are dropped.
std::uint16_t BoxIndexToTr2(std::uint16_t word);

// The TR2 shade of a TR4 vertex colour: 8191 - 32 x the brightness of its channels times 8
// (VertexShadeOfColour), so 0 is brightest as in the room ambient.
std::int16_t VertexShadeTr2(std::int16_t lighting);

// Intensity (negated, wrapping, for shadow lights) in both words; for point lights the fade
// Out - In rounded half to even in both fade words, 0 otherwise.
Tr2Light ConvertToTr2Light(const Tr4Light& light, const ErrorPlace& place);

// Rewrites the rooms in place ("Converting rooms in TR2 format") and appends every face's
// texture number to `faces`. The ambient formula is range-checked (the overflow error).
void Tr4ToTr2(std::vector<Tr4Room>& rooms, Reporter& report, FaceTextureList& faces);

// Writes one converted room in the TR2 layout, recomputing and storing NumDataWords. Returns
// the position of the room's rectangle count, where the texture remap later seeks.
std::size_t WriteTr2Room(ByteWriter& out, Tr4Room& room, int index);

}  // namespace vosk
