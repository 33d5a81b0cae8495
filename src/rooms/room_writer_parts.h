#pragma once
// The room block the TR1 to TR3 layouts share, written field by field (each layout adds only
// what differs), and the sector, portal and static records every layout holds alike.

#include <cstddef>

#include "formats/room_records.h"
#include "support/byte_writer.h"

namespace vosk {

enum class VertexForm { Full, Tr1 };            // 12 bytes, or X, Y, Z, Lighting only
enum class StaticForm { WithShade2, Tr1 };      // 20 bytes, or 18 without the second shade

// 8 bytes.
void WriteSector(ByteWriter& out, const RoomSector& s);
// 32 bytes: the adjoining room, the normal and four corners.
void WritePortal(ByteWriter& out, const RoomPortal& p);
void WriteStatic(ByteWriter& out, const RoomStaticMesh& s, StaticForm form = StaticForm::WithShade2);

// What a layout holds between the sectors and the statics: its ambient words and lights.
using AmbientAndLightsWriter = void (*)(ByteWriter& out, Tr4Room& room);

// NumDataWords recomputed for the vertex form and stored (the overflow error names room
// `index`), then X, Z, YBottom, YTop, NumDataWords, the vertices, rectangles, triangles,
// sprites, portals and sectors (each list after its count), the layout's ambient and lights,
// NumStaticMeshes and that many statics, the alternate room and the flags. Returns the position
// of the rectangle count, where the texture remap later seeks.
std::size_t WriteClassicRoomBlock(ByteWriter& out, Tr4Room& room, int index, VertexForm vertices, StaticForm statics,
                                  AmbientAndLightsWriter ambientAndLights);

}  // namespace vosk
