/*
 * Writes the shared moveable and static mesh records field by field in file order, reads and
 * writes the object set's texture sample, and reads a counted table whose records are kept as raw
 * bytes. The writers must emit exactly the header's record sizes: a moveable is 4+2+2+4+4+2 = 18
 * bytes, a sample 1+1+2+1+1+1+1 = 8.
 */
#include "wad/wad_records.h"

#include "formats/record_sizes.h"

namespace vosk {

void WriteMoveable(ByteWriter& out, const MoveableRecord& m) {
    out.u32(m.objectId);
    out.u16(m.meshCount);
    out.u16(m.firstMesh);
    out.u32(m.meshTree);
    out.u32(m.frameOffset);
    out.u16(m.animation);
}

void WriteStaticMesh(ByteWriter& out, const StaticMeshRecord& s) {
    out.u32(s.staticId);
    out.u16(s.mesh);
    for (auto v : s.visibilityBox) out.i16(v);
    for (auto v : s.collisionBox) out.i16(v);
    out.u16(s.flags);
}

// The fields are read in file order, so the page is the u16 at byte 2 of each 8-byte sample.
TextureSample ReadTextureSample(ByteReader& in) {
    TextureSample s;
    s.x = in.u8();
    s.y = in.u8();
    s.page = in.u16();
    s.flipX = in.u8();
    s.width = in.u8();
    s.flipY = in.u8();
    s.height = in.u8();
    return s;
}

void WriteTextureSample(ByteWriter& out, const TextureSample& s) {
    out.u8(s.x);
    out.u8(s.y);
    out.u16(s.page);
    out.u8(s.flipX);
    out.u8(s.width);
    out.u8(s.flipY);
    out.u8(s.height);
}

RawRecords ReadRawRecords(ByteReader& in, const char* section, std::uint64_t recordSize) {
    in.setSection(section);
    RawRecords r;
    r.count = in.u32();
    // requireRecords turns the count and record size into the byte length to take; the records are
    // copied unparsed, for a later writer to pass on unchanged.
    auto bytes = in.bytes(in.requireRecords(r.count, recordSize));
    r.bytes.assign(bytes.begin(), bytes.end());
    return r;
}

}  // namespace vosk
