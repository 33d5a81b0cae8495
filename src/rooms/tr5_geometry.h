#pragma once
// The TR5 room's geometry from a TR4 room: sectors, portals and static meshes in their TR4
// form, the layer with the room's bounds, float vertices with a 32-bit colour, and faces with a
// flags word. Face texture words are kept as they are (double-sided bit included) and listed
// for the room texture table.

#include "formats/room_records.h"
#include "rooms/tr5_rooms.h"
#include "support/errors.h"

namespace vosk {

// The layer of a room: its counts, and bounds from (0, YTop, 0) to (NumXSectors x 1024,
// YBottom, NumZSectors x 1024), the two products 16-bit (32 or more sectors along a side
// overflow).
Tr5Layer MakeTr5Layer(const Tr4Room& room, const ErrorPlace& place);

// Position as floats; the 5-5-5 lighting word's channels times 8 as blue, green, red; alpha 255.
Tr5Vertex ConvertToTr5Vertex(const RoomVertex& v);

// Fills the room's Sectors, Portals, StaticMeshes (the first NumStaticMeshes, each with its
// second shade set to 1), Layer, Vertices, VertexDataSize (28 x vertices, 16-bit: more than
// 1170 vertices overflow), Rectangles and Triangles, and appends each face's texture number
// (bit 15 cleared), rectangles first, to `faces`.
void ConvertTr5Geometry(const Tr4Room& source, Tr5Room& room, FaceTextureList& faces, const ErrorPlace& place);

}  // namespace vosk
