/*
 * Decodes moveable, static mesh and object texture records field by field from a ByteReader,
 * reading only the bytes the given version has.
 */
#include "formats/object_records.h"

#include "formats/record_sizes.h"

namespace vosk {

// Reads 4+2+2+4+4+2 = 18 bytes.
MoveableRecord ReadMoveable(ByteReader& in) {
    MoveableRecord m;
    m.objectId = in.u32();
    m.meshCount = in.u16();
    m.firstMesh = in.u16();
    m.meshTree = in.u32();
    m.frameOffset = in.u32();
    m.animation = in.u16();
    return m;
}

MoveableRecord ReadLevelMoveable(ByteReader& in, LevelVersion v) {
    MoveableRecord m = ReadMoveable(in);
    if (v == LevelVersion::Tr5) in.skip(2);  // filler
    return m;
}

// Reads 4+2+12+12+2 = 32 bytes.
StaticMeshRecord ReadStaticMesh(ByteReader& in) {
    StaticMeshRecord s;
    s.staticId = in.u32();
    s.mesh = in.u16();
    for (auto& v : s.visibilityBox) v = in.i16();
    for (auto& v : s.collisionBox) v = in.i16();
    s.flags = in.u16();
    return s;
}

// TR1-TR3 read 2+2+16 = 20 bytes; TR4 adds the flags word and four 32-bit words for 38; TR5 adds
// the filler word for 40.
ObjectTexture ReadObjectTexture(ByteReader& in, LevelVersion v) {
    ObjectTexture t;
    t.attribute = in.u16();
    t.tile = in.u16();
    if (sizes::IsTr4Family(v)) t.flags = in.u16();
    for (auto& c : t.corners) {
        c.xCoordinate = in.u8();
        c.xPixel = in.u8();
        c.yCoordinate = in.u8();
        c.yPixel = in.u8();
    }
    if (sizes::IsTr4Family(v)) {
        t.uOrigin = in.u32();
        t.vOrigin = in.u32();
        t.width = in.u32();
        t.height = in.u32();
    }
    if (v == LevelVersion::Tr5) t.filler = in.u16();
    return t;
}

}  // namespace vosk
