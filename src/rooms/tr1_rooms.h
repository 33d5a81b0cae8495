#pragma once
// TR1 and Unfinished Business rooms: the in-place conversion of the source rooms (`Tr4ToTr1`)
// and the TR1 room block layout they are saved in: 8-byte vertices (no attributes, no
// colour), one ambient word, 18-byte lights and 18-byte statics (no second shade). Vertex
// shades, the ambient and the lights take TR1's intensity scales; everything else is written
// as the TR4 room holds it.

#include <cstdint>
#include <vector>

#include "rooms/room_rules.h"
#include "formats/room_records.h"
#include "support/byte_writer.h"
#include "support/errors.h"

namespace vosk {

// Position as it is; the intensity on TR1's scale (Tr1LightIntensity); the fade is Out rounded
// half to even for every type. An Out outside the 32-bit range is the overflow error.
Tr1Light ConvertToTr1Light(const Tr4Light& light, const ErrorPlace& place);

// Converts the vertex shades (VertexShadeOfColour), the ambient (Tr1AmbientOfRoomColour) and
// the lights of every room and appends every face's texture number to `faces`
// (rectangles, then triangles, room by room) so that the faces get their own textures in the
// new level; logs nothing.
void Tr4ToTr1(std::vector<Tr4Room>& rooms, FaceTextureList& faces);

// Writes one converted room in the TR1 layout, recomputing and storing NumDataWords (8-byte
// vertices). Returns the position of the room's rectangle count.
std::size_t WriteTr1Room(ByteWriter& out, Tr4Room& room, int index);

}  // namespace vosk
