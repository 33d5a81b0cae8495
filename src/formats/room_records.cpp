/*
 * Decodes a room sector (2+2+1+1+1+1 = 8 bytes) and a room static mesh, whose second shade word
 * exists only outside TR1 and Unfinished Business, giving 18 or 20 bytes.
 */
#include "formats/room_records.h"

#include "formats/record_sizes.h"

namespace vosk {

RoomSector ReadRoomSector(ByteReader& in) {
    RoomSector s;
    s.FloorDataIndex = in.u16();
    s.BoxIndex = in.u16();
    s.RoomBelow = in.u8();
    s.Floor = in.i8();
    s.RoomAbove = in.u8();
    s.Ceiling = in.i8();
    return s;
}

RoomStaticMesh ReadRoomStatic(ByteReader& in, LevelVersion v) {
    RoomStaticMesh s;
    s.X = in.i32();
    s.Y = in.i32();
    s.Z = in.i32();
    s.Rotation = in.u16();
    s.Shade1 = in.u16();
    if (!sizes::IsTr1Family(v)) s.Shade2 = in.u16();
    s.MeshID = in.u16();
    return s;
}

}  // namespace vosk
