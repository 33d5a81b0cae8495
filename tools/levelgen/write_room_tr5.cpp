// Rooms in the TR5 layout: "XELA", the room size, a 216-byte header of counts, offsets and
// fixed filler words, then lights, fog bulbs, sectors, portals, static meshes, one layer,
// faces and float vertices. The data sections are built first so that the header can carry
// the final offsets and sizes.

#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "formats/record_sizes.h"
#include "tools/levelgen/write_common.h"
#include "tools/levelgen/write_parts.h"

namespace vosk::gen::detail {

namespace {

constexpr std::uint32_t kCd = 0xCDCDCDCDu;
constexpr std::uint32_t kFillFloat = 0xCE48C8C9u;  // the float filler of an unused light slot

void F32Bits(ByteWriter& out, std::uint32_t bits) { out.u32(bits); }

// One 88-byte light slot; a fog bulb's slot is pure filler (its data goes to the fog bulbs).
void WriteTr5Light(ByteWriter& out, const RoomLight& l) {
    const std::size_t start = out.pos();
    if (l.type == static_cast<std::uint8_t>(LightType::FogBulb)) {
        for (int i = 0; i < 6; ++i) F32Bits(out, kFillFloat);  // X, Y, Z, Red, Green, Blue
        out.u32(kCd);                                          // separator
        for (int i = 0; i < 8; ++i) F32Bits(out, kFillFloat);  // In .. DirZ
        for (int i = 0; i < 6; ++i) out.u32(kCd);              // integer position and direction
        out.u8(0xCD);
    } else {
        const float k = 8192.0f / (static_cast<float>(l.intensity) + 1e-16f);
        out.f32(static_cast<float>(l.x));
        out.f32(static_cast<float>(l.y));
        out.f32(static_cast<float>(l.z));
        out.f32(l.red / k / 255.0f);
        out.f32(l.green / k / 255.0f);
        out.f32(l.blue / k / 255.0f);
        const bool shadow = l.type == static_cast<std::uint8_t>(LightType::Shadow);
        const bool directed = l.type == static_cast<std::uint8_t>(LightType::Sun) ||
                              l.type == static_cast<std::uint8_t>(LightType::Spot);
        // separator: rounded down, so that a negative intensity gives a negative word
        out.i32(shadow ? static_cast<std::int32_t>(std::floor(l.intensity / 32.0 / 2.0)) : 0);
        out.f32(l.in);
        out.f32(l.out);
        out.f32(directed ? l.in * (3.14f / 180.0f) : 0.0f);
        out.f32(directed ? l.out * (3.14f / 180.0f) : 0.0f);
        out.f32(directed ? l.length - l.cutOff : 0.0f);
        const float dx = directed ? l.dirX : 0.0f, dy = directed ? l.dirY : 0.0f,
                    dz = directed ? l.dirZ : (shadow ? -1.0f : 0.0f);
        out.f32(dx);
        out.f32(dy);
        out.f32(dz);
        out.i32(l.x);
        out.i32(l.y);
        out.i32(l.z);
        out.i32(RoundEven(dx * 16384.0f));
        out.i32(RoundEven(dy * 16384.0f));
        out.i32(RoundEven(dz * 16384.0f));
        out.u8(l.type);
    }
    out.fill(3, 0xCD);
    if (out.pos() - start != sizes::kTr5Light) throw std::logic_error("levelgen: TR5 light size");
}

void WriteFogBulb(ByteWriter& out, const RoomLight& l) {
    out.f32(static_cast<float>(l.x));
    out.f32(static_cast<float>(l.y));
    out.f32(static_cast<float>(l.z));
    out.f32(1440.0f);
    F32Bits(out, 0x40FD2000u);
    out.f32(352.0f);
    F32Bits(out, 0x3F3FBFC0u);
    F32Bits(out, 0x3F0F8F90u);
    F32Bits(out, 0x3F6FEFF1u);
}

void WriteLayer(ByteWriter& out, const Room& room) {
    out.u32(Count32(room.vertices.size()));
    out.u16(0);
    out.u16(Count16(room.rectangles.size(), "room rectangles"));
    out.u16(Count16(room.triangles.size(), "room triangles"));
    out.fill(6, 0);
    out.f32(0.0f);
    out.f32(static_cast<float>(room.yTop));
    out.f32(0.0f);
    out.f32(static_cast<float>(room.numXSectors * 1024));
    out.f32(static_cast<float>(room.yBottom));
    out.f32(static_cast<float>(room.numZSectors * 1024));
    out.u32(0);
    out.u32(0x0036362Cu);
    out.u32(0x022E1DE4u);
    out.u32(0x01651DB0u);
}

void WriteVertex(ByteWriter& out, const RoomVertex& v) {
    out.f32(v.x);
    out.f32(v.y);
    out.f32(v.z);
    out.f32(0.0f);
    out.f32(0.0f);
    out.f32(0.0f);
    const auto w = static_cast<std::uint16_t>(v.lighting);
    out.u8(static_cast<std::uint8_t>((w & 31u) * 8));
    out.u8(static_cast<std::uint8_t>(((w >> 5) & 31u) * 8));
    out.u8(static_cast<std::uint8_t>(((w >> 10) & 31u) * 8));
    out.u8(255);
}

struct DataOffsets {
    std::uint32_t startSD = 0, endSD = 0, endPortal = 0, layer = 0, poly = 0, vertices = 0;
    std::uint32_t fogBulbs = 0;
};

DataOffsets WriteData(ByteWriter& d, const Room& room, bool gameLayout) {
    DataOffsets o;
    for (const auto& l : room.lights) WriteTr5Light(d, l);
    for (const auto& l : room.lights)
        if (l.type == static_cast<std::uint8_t>(LightType::FogBulb)) {
            WriteFogBulb(d, l);
            ++o.fogBulbs;
        }
    o.startSD = Count32(d.pos());
    if (room.sectors.size() != std::size_t{room.numZSectors} * room.numXSectors)
        throw std::invalid_argument("levelgen: sector list does not match the sector counts");
    for (const auto& s : room.sectors) WriteSector(d, s);
    o.endSD = Count32(d.pos());
    d.u16(Count16(room.portals.size(), "portals"));
    for (const auto& p : room.portals) WritePortal(d, p);
    d.u16(0xCDCD);
    o.endPortal = Count32(d.pos());
    for (const auto& m : room.staticMeshes) WriteRoomStatic20(d, m);
    o.layer = Count32(d.pos());
    WriteLayer(d, room);
    o.poly = Count32(d.pos());
    for (const auto& r : room.rectangles) {
        WriteFace4(d, r);
        d.u16(0);
    }
    for (const auto& t : room.triangles) {
        WriteFace3(d, t);
        d.u16(0);
    }
    if (room.triangles.size() % 2 != 0) d.fill(2, 0xCD);
    o.vertices = Count32(d.pos());
    for (const auto& v : room.vertices) WriteVertex(d, v);
    if (!gameLayout) d.fill(2, 0xCD);
    return o;
}

}  // namespace

void WriteRoomTr5(ByteWriter& out, const Room& room, bool gameLayout) {
    ByteWriter data;
    const DataOffsets o = WriteData(data, room, gameLayout);
    const std::uint32_t vertexBytes = Count32(data.pos()) - o.vertices;
    const std::size_t start = out.pos();
    const auto lights = Count16(room.lights.size(), "room lights");

    out.text("XELA");
    out.u32(static_cast<std::uint32_t>(sizes::kTr5RoomHeader - 8 + data.pos()));  // 4
    out.u32(kCd);                                        // 8
    out.u32(o.endSD);                                    // 12
    out.u32(o.startSD);                                  // 16
    out.u32(0);                                          // 20
    out.u32(o.endPortal);                                // 24
    out.i32(room.x);                                     // 28
    out.i32(0);                                          // 32
    out.i32(room.z);                                     // 36
    out.i32(room.yBottom);                               // 40
    out.i32(room.yTop);                                  // 44
    out.u16(room.numZSectors);                           // 48
    out.u16(room.numXSectors);                           // 50
    out.u16(room.ambient1);                              // 52: the room colour, low word first
    out.u16(room.ambient2);
    out.u16(lights);                                     // 56
    out.u16(Count16(room.staticMeshes.size(), "room static meshes"));  // 58
    out.u16(static_cast<std::uint16_t>(room.alternateGroup << 8));     // 60
    out.u16(0);                                          // 62
    out.u32(0x00007FFFu);                                // 64
    out.u32(0x00007FFFu);                                // 68
    out.u32(kCd);                                        // 72
    out.u32(kCd);                                        // 76
    out.fill(4, 0xFF);                                   // 80
    out.i16(room.alternateRoom);                         // 84
    out.i16(room.flags);                                 // 86
    out.u16(64);                                         // 88
    out.fill(10, 0);                                     // 90
    out.u32(kCd);                                        // 100
    out.u32(0);                                          // 104
    out.i32(room.x);                                     // 108
    out.u32(kCd);                                        // 112
    out.i32(room.z);                                     // 116
    for (int i = 0; i < 4; ++i) out.u32(kCd);            // 120
    out.u32(0);                                          // 136
    out.u32(kCd);                                        // 140
    out.u32(Count32(room.triangles.size()));             // 144
    out.u32(Count32(room.rectangles.size()));            // 148
    out.u32(0);                                          // 152
    out.u32(88u * lights);                               // 156
    out.u32(lights);                                     // 160
    out.u32(o.fogBulbs);                                 // 164
    out.i32(room.yTop);                                  // 168
    out.i32(room.yBottom);                               // 172
    out.u32(1);                                          // 176
    out.u32(o.layer);                                    // 180
    out.u32(o.vertices);                                 // 184
    out.u32(o.poly);                                     // 188
    out.u32(o.poly);                                     // 192
    out.u32(vertexBytes);                                // 196
    for (int i = 0; i < 4; ++i) out.u32(kCd);            // 200
    if (out.pos() - start != sizes::kTr5RoomHeader) throw std::logic_error("levelgen: TR5 room header size");
    out.bytes(data.data());
}

}  // namespace vosk::gen::detail
