#pragma once
// The parts of a room block the TR1 to TR3 layouts share, written field by field.

#include "rooms/room_types.h"
#include "support/byte_writer.h"

namespace vosk {

enum class VertexForm { Full, Tr1 };            // 12 bytes, or X, Y, Z, Lighting only
enum class StaticForm { WithShade2, Tr1 };      // 20 bytes, or 18 without the second shade

// X, Z, YBottom, YTop and NumDataWords.
void WriteRoomInfo(ByteWriter& out, const Tr4Room& room);
void WriteVertices(ByteWriter& out, const Tr4Room& room, VertexForm form);
// Rectangles, triangles, sprites, portals and sectors, each list after its count.
void WriteFacesSpritesPortalsSectors(ByteWriter& out, const Tr4Room& room);
// NumStaticMeshes and that many statics.
void WriteStatics(ByteWriter& out, const Tr4Room& room, StaticForm form);

}  // namespace vosk
