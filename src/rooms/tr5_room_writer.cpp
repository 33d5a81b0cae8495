#include "rooms/tr5_room_writer.h"

#include <string>

#include "formats/record_sizes.h"
#include "formats/tr5_room_fields.h"
#include "rooms/room_writer_parts.h"

namespace vosk {

namespace {

constexpr std::uint32_t kCd = 0xCDCDCDCDu;  // the filler word of unused header fields
// Words of the layer record that carry no room value.
constexpr std::uint32_t kLayerWords[] = {0x0036362Cu, 0x022E1DE4u, 0x01651DB0u};

// The header fields patched once the room's sections are written.
using namespace tr5room;

class RoomPatcher {
public:
    RoomPatcher(ByteWriter& out, std::size_t label, int index) : out_(out), label_(label), index_(index) {}

    std::size_t dataStart() const { return label_ + sizes::kTr5RoomHeader; }
    // Writes `value` into the header field.
    void patch(Field f, std::uint64_t value) {
        if (value > UINT32_MAX) {
            throw LevelError(ErrorKind::Overflow,
                             "room " + std::to_string(index_) + " is too large for its 32-bit offsets (" +
                                 std::to_string(value) + " bytes)",
                             {"new level", "rooms (room " + std::to_string(index_) + ")", label_ + f});
        }
        out_.patchU32(label_ + f, static_cast<std::uint32_t>(value));
    }
    // The field receives the current position relative to the data start.
    void patchHere(Field f) { patch(f, out_.pos() - dataStart()); }

private:
    ByteWriter& out_;
    std::size_t label_;
    int index_;
};

void F32Bits(ByteWriter& out, std::uint32_t bits) { out.u32(bits); }

void WriteHeader(ByteWriter& out, const Tr5Room& r) {
    out.text("XELA");
    out.u32(0);  // RoomDataSize, patched
    out.u32(kCd);
    out.u32(0);  // EndSDOffset, patched
    out.u32(0);  // StartSDOffset, patched
    out.u32(0);
    out.u32(0);  // EndPortalOffset, patched
    out.i32(r.X);
    out.i32(0);
    out.i32(r.Z);
    out.i32(r.YBottom);
    out.i32(r.YTop);
    out.i16(r.NumZSectors);
    out.i16(r.NumXSectors);
    for (auto b : r.Colour) out.u8(b);
    out.u16(r.NumLights);
    out.u16(r.NumStaticMeshes);
    out.u16(r.AlternateGroupWord);
    out.u16(0);  // water
    out.u32(0x00007FFFu);
    out.u32(0x00007FFFu);
    out.u32(kCd);
    out.u32(kCd);
    out.fill(4, 0xFF);
    out.i16(r.AlternateRoom);
    out.i16(r.Flags);
    out.u16(64);
    out.fill(10, 0);
    out.u32(kCd);
    out.u32(0);
    out.i32(r.X);  // the position again, as integers
    out.u32(kCd);
    out.i32(r.Z);
    for (int i = 0; i < 4; ++i) out.u32(kCd);
    out.u32(0);
    out.u32(kCd);
    out.u32(static_cast<std::uint32_t>(r.Triangles.size()));
    out.u32(static_cast<std::uint32_t>(r.Rectangles.size()));
    out.u32(0);
    out.u32(r.LightDataSize);
    out.u32(r.NumLights);
    out.u32(static_cast<std::uint32_t>(r.FogBulbs.size()));
    out.i32(r.YTop);
    out.i32(r.YBottom);
    out.u32(1);  // one layer
    out.u32(0);  // LayerOffset, patched
    out.u32(0);  // VerticesOffset, patched
    out.u32(0);  // PolyOffset, patched
    out.u32(0);  // PolyOffset2, patched
    out.u32(r.VertexDataSize);  // 28 x vertices; patched to the written vertex section, the same
    for (int i = 0; i < 4; ++i) out.u32(kCd);
}

void WriteLight(ByteWriter& out, const Tr5Light& l) {
    for (float f : {l.X, l.Y, l.Z, l.Red, l.Green, l.Blue}) out.f32(f);
    out.i32(l.Separator);
    for (float f : {l.In, l.Out, l.RadIn, l.RadOut, l.Range, l.DirX, l.DirY, l.DirZ}) out.f32(f);
    for (std::int32_t v : {l.IntX, l.IntY, l.IntZ, l.IntDirX, l.IntDirY, l.IntDirZ}) out.i32(v);
    out.u8(l.LightType);
    out.fill(3, 0xCD);
}

void WriteFogBulb(ByteWriter& out, const Tr5FogBulb& b) {
    for (float f : {b.X, b.Y, b.Z, b.Size1}) out.f32(f);
    F32Bits(out, b.Size2Bits);
    out.f32(b.Size3);
    for (std::uint32_t bits : b.ColourBits) F32Bits(out, bits);
}

void WriteLayer(ByteWriter& out, const Tr5Layer& l) {
    out.u32(l.NumLayerVertices);
    out.u16(0);
    out.u16(l.NumLayerRectangles);
    out.u16(l.NumLayerTriangles);
    out.fill(6, 0);
    for (float f : {l.X1, l.Y1, l.Z1, l.X2, l.Y2, l.Z2}) out.f32(f);
    out.u32(0);
    for (std::uint32_t w : kLayerWords) out.u32(w);
}

void WriteVertex(ByteWriter& out, const Tr5Vertex& v) {
    for (float f : {v.X, v.Y, v.Z, 0.0f, 0.0f, 0.0f}) out.f32(f);
    out.u8(v.Blue);
    out.u8(v.Green);
    out.u8(v.Red);
    out.u8(v.Alpha);
}

}  // namespace

std::size_t WriteTr5Room(ByteWriter& out, const Tr5Room& r, int index) {
    const std::size_t label = out.pos();
    RoomPatcher p(out, label, index);
    WriteHeader(out, r);

    for (const auto& l : r.Lights) WriteLight(out, l);
    for (const auto& b : r.FogBulbs) WriteFogBulb(out, b);
    p.patchHere(kStartSDOffset);
    for (const auto& s : r.Sectors) WriteSector(out, s);
    p.patchHere(kEndSDOffset);
    out.u16(static_cast<std::uint16_t>(r.Portals.size()));
    for (const auto& portal : r.Portals) WritePortal(out, portal);
    out.u16(0xCDCD);
    p.patchHere(kEndPortalOffset);
    for (const auto& s : r.StaticMeshes) WriteStatic(out, s);
    p.patchHere(kLayerOffset);
    WriteLayer(out, r.Layer);

    const std::size_t firstRectangle = out.pos();
    p.patchHere(kPolyOffset);
    p.patchHere(kPolyOffset2);
    for (const auto& f : r.Rectangles) {
        for (auto v : f.Vertices) out.u16(v);
        out.u16(f.Texture);
        out.u16(f.Flags);
    }
    for (const auto& f : r.Triangles) {
        for (auto v : f.Vertices) out.u16(v);
        out.u16(f.Texture);
        out.u16(f.Flags);
    }
    if (r.Triangles.size() % 2 != 0) out.fill(2, 0xCD);  // the vertices start on a 4-byte boundary

    const std::size_t vertices = out.pos();
    p.patchHere(kVerticesOffset);
    // Nothing follows the vertices: the game's own levels end each room there.
    for (const auto& v : r.Vertices) WriteVertex(out, v);

    p.patch(kRoomDataSize, out.pos() - (label + 8));
    p.patch(kVertexDataSize, out.pos() - vertices);
    return firstRectangle;
}

}  // namespace vosk
