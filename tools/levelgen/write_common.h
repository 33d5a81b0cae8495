#pragma once
// Internal: small helpers shared by the writers.

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "support/byte_writer.h"
#include "tools/levelgen/level_model.h"

namespace vosk::gen::detail {

// A 16-bit count field; a generated list too long for it is a misuse of the generator.
inline std::uint16_t Count16(std::size_t n, const char* what) {
    if (n > 0xFFFF) throw std::invalid_argument(std::string("levelgen: too many ") + what + " for a 16-bit count");
    return static_cast<std::uint16_t>(n);
}
inline std::uint32_t Count32(std::size_t n) { return static_cast<std::uint32_t>(n); }

// Float to the nearest integer, halves to even (the current rounding mode of the platform).
inline std::int32_t RoundEven(float f) { return static_cast<std::int32_t>(std::nearbyint(f)); }

inline void WriteFace4(ByteWriter& out, const RoomRectangle& r) {
    for (auto v : r.vertices) out.u16(v);
    out.u16(r.texture);
}
inline void WriteFace3(ByteWriter& out, const RoomTriangle& t) {
    for (auto v : t.vertices) out.u16(v);
    out.u16(t.texture);
}
inline void WriteSprite(ByteWriter& out, const RoomSprite& s) {
    out.i16(s.vertex);
    out.i16(s.texture);
}
inline void WritePortal(ByteWriter& out, const RoomPortal& p) {
    out.u16(p.adjoiningRoom);
    for (auto n : p.normal) out.i16(n);
    for (const auto& c : p.corners)
        for (auto v : c) out.i16(v);
}
inline void WriteSector(ByteWriter& out, const RoomSector& s) {
    out.u16(s.floorDataIndex);
    out.u16(s.boxIndex);
    out.u8(s.roomBelow);
    out.i8(s.floor);
    out.u8(s.roomAbove);
    out.i8(s.ceiling);
}
// Static mesh of TR2 to TR5 rooms (20 bytes).
inline void WriteRoomStatic20(ByteWriter& out, const RoomStaticMesh& m) {
    out.i32(m.x);
    out.i32(m.y);
    out.i32(m.z);
    out.u16(m.rotation);
    out.u16(m.shade1);
    out.u16(m.shade2);
    out.u16(m.meshId);
}

}  // namespace vosk::gen::detail
