// The TR5 room block as written: the patched offsets and sizes against where each section
// really lies, the fixed header words, the filler after an odd triangle count and after the
// portals, and the position handed to the texture remap.

#include <gtest/gtest.h>

#include <bit>

#include "room_fixture.h"
#include "rooms/tr5_room_writer.h"
#include "support/byte_reader.h"

using namespace vosk;
using vosk::test::MakeRoom;

namespace {

constexpr std::size_t kHeader = 216;

struct Written {
    std::vector<std::uint8_t> bytes;
    std::size_t label = 0;
    std::size_t firstRectangle = 0;

    std::uint32_t u32(std::size_t at) const { return LoadU32(bytes.data() + label + at); }
    std::uint16_t u16(std::size_t at) const { return LoadU16(bytes.data() + label + at); }
    // A byte of the data sections, counted from the data start.
    std::uint8_t data(std::size_t at) const { return bytes[label + kHeader + at]; }
};

Written Write(const Tr5Room& room) {
    ByteWriter w;
    w.fill(13, 0xEE);  // the room does not start at 0 in a level
    Written out;
    out.label = w.pos();
    out.firstRectangle = WriteTr5Room(w, room, 0);
    out.bytes = w.take();
    return out;
}

Tr5Room Convert(const Tr4Room& src, bool eraseStatics = false) {
    FaceTextureList faces;
    return ConvertToTr5Room(src, {.eraseStaticMeshes = eraseStatics}, 0, faces);
}

Tr4Light FogBulb() {
    Tr4Light l;
    l.LightType = 4;
    return l;
}

}  // namespace

TEST(Tr5RoomWriter, OffsetsAndSizesPointWhereTheSectionsLie) {
    struct Case {
        const char* name;
        std::size_t lights, fogBulbs, triangles, vertices;
        bool eraseStatics;
    };
    const Case cases[] = {
        {"no lights, even triangles", 0, 0, 2, 2, false},
        {"fog bulbs, odd triangles", 5, 2, 3, 10, false},
        {"statics erased, no faces", 1, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tr4Room src = MakeRoom(2);  // 3 x 2 sectors, 2 portals, 2 statics, 2 rectangles
        src.Lights.resize(c.lights);
        for (std::size_t i = 0; i < c.fogBulbs; ++i) src.Lights[i * 2] = FogBulb();
        src.Triangles.resize(c.triangles);
        src.Vertices.resize(c.vertices);
        if (c.triangles == 0) src.Rectangles.clear();
        Written w = Write(Convert(src, c.eraseStatics));

        const std::size_t rects = src.Rectangles.size(), statics = c.eraseStatics ? 0 : 2;
        const std::size_t startSD = 88 * c.lights + 36 * c.fogBulbs;
        const std::size_t endSD = startSD + 8 * 6;
        const std::size_t endPortal = endSD + 2 + 32 * 2 + 2;
        const std::size_t layer = endPortal + 20 * statics;
        const std::size_t poly = layer + 56;
        const std::size_t vertices = poly + 12 * rects + 10 * c.triangles + (c.triangles % 2 ? 2 : 0);
        const std::size_t end = vertices + 28 * c.vertices;  // nothing after the vertices

        EXPECT_EQ(w.bytes.size(), w.label + kHeader + end);
        EXPECT_EQ(std::string(w.bytes.begin() + 13, w.bytes.begin() + 17), "XELA");
        EXPECT_EQ(w.u32(4), kHeader + end - 8);  // RoomDataSize
        EXPECT_EQ(w.u32(16), startSD);
        EXPECT_EQ(w.u32(12), endSD);
        EXPECT_EQ(w.u32(24), endPortal);
        EXPECT_EQ(w.u32(180), layer);
        EXPECT_EQ(w.u32(184), vertices);
        EXPECT_EQ(w.u32(188), poly);
        EXPECT_EQ(w.u32(192), poly);
        EXPECT_EQ(w.u32(196), 28 * c.vertices);      // VertexDataSize
        EXPECT_EQ(w.u32(156), 88 * c.lights);        // LightDataSize
        EXPECT_EQ(w.u16(56), c.lights);
        EXPECT_EQ(w.u32(160), c.lights);
        EXPECT_EQ(w.u32(164), c.fogBulbs);
        EXPECT_EQ(w.u16(58), statics);
        EXPECT_EQ(w.u32(144), c.triangles);
        EXPECT_EQ(w.u32(148), rects);
        EXPECT_EQ(w.firstRectangle, w.label + kHeader + poly);
        // The filler word after the portals is there even without statics.
        EXPECT_EQ(w.data(endPortal - 2), 0xCD);
        EXPECT_EQ(w.data(endPortal - 1), 0xCD);
        if (c.triangles % 2) {
            EXPECT_EQ(w.data(vertices - 2), 0xCD);
            EXPECT_EQ(w.data(vertices - 1), 0xCD);
        }
        if (c.vertices > 0) {
            EXPECT_EQ(w.data(end - 1), 0xFF);  // the last vertex's alpha ends the room
        }
    }
}

TEST(Tr5RoomWriter, FixedHeaderWordsAndRoomValues) {
    Tr4Room src = MakeRoom(4);
    src.X = -70000;
    src.Z = 123456;
    src.Ambient1 = 0x0201;
    src.Ambient2 = 0x0403;
    Written w = Write(Convert(src));
    EXPECT_EQ(w.u32(8), 0xCDCDCDCDu);
    EXPECT_EQ(w.u32(20), 0u);
    EXPECT_EQ(static_cast<std::int32_t>(w.u32(28)), -70000);
    EXPECT_EQ(w.u32(32), 0u);
    EXPECT_EQ(static_cast<std::int32_t>(w.u32(36)), 123456);
    EXPECT_EQ(static_cast<std::int32_t>(w.u32(40)), src.YBottom);
    EXPECT_EQ(static_cast<std::int32_t>(w.u32(44)), src.YTop);
    EXPECT_EQ(w.u16(48), 3);  // NumZSectors
    EXPECT_EQ(w.u16(50), 2);  // NumXSectors
    EXPECT_EQ(w.u32(52), 0x04030201u);  // the colour bytes in order
    EXPECT_EQ(w.u16(60), 0x0300);       // alternate group 3
    EXPECT_EQ(w.u16(62), 0);
    EXPECT_EQ(w.u32(64), 0x7FFFu);
    EXPECT_EQ(w.u32(68), 0x7FFFu);
    EXPECT_EQ(w.u32(72), 0xCDCDCDCDu);
    EXPECT_EQ(w.u32(76), 0xCDCDCDCDu);
    EXPECT_EQ(w.u32(80), 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<std::int16_t>(w.u16(84)), src.AlternateRoom);
    EXPECT_EQ(static_cast<std::int16_t>(w.u16(86)), src.Flags);
    EXPECT_EQ(w.u16(88), 64);
    for (std::size_t at = 90; at < 100; ++at) EXPECT_EQ(w.bytes[w.label + at], 0) << at;
    EXPECT_EQ(w.u32(100), 0xCDCDCDCDu);
    EXPECT_EQ(w.u32(104), 0u);
    EXPECT_EQ(static_cast<std::int32_t>(w.u32(108)), -70000);
    EXPECT_EQ(w.u32(112), 0xCDCDCDCDu);
    EXPECT_EQ(static_cast<std::int32_t>(w.u32(116)), 123456);
    for (std::size_t at : {120u, 124u, 128u, 132u, 140u, 200u, 204u, 208u, 212u}) EXPECT_EQ(w.u32(at), 0xCDCDCDCDu) << at;
    EXPECT_EQ(w.u32(136), 0u);
    EXPECT_EQ(w.u32(152), 0u);
    EXPECT_EQ(static_cast<std::int32_t>(w.u32(168)), src.YTop);
    EXPECT_EQ(static_cast<std::int32_t>(w.u32(172)), src.YBottom);
    EXPECT_EQ(w.u32(176), 1u);  // one layer
}

TEST(Tr5RoomWriter, RecordsInFileLayout) {
    Tr4Room src = MakeRoom(5);
    src.Lights.resize(1);  // a point light
    src.Vertices[0].Lighting = 0x7C1F;
    Tr5Room room = Convert(src);
    Written w = Write(room);
    const std::size_t data = w.label + kHeader;
    ByteReader in(w.bytes, "room");

    in.seek(data);  // the light: position floats, colour, separator, ..., type, 3 filler bytes
    EXPECT_EQ(in.f32(), 100.0f);  // the fixture's first light stands at X 100
    in.seek(data + 84);
    EXPECT_EQ(in.u8(), 1);
    EXPECT_EQ(in.u8(), 0xCD);
    EXPECT_EQ(in.u8(), 0xCD);
    EXPECT_EQ(in.u8(), 0xCD);

    in.seek(data + 88);  // the first sector
    EXPECT_EQ(in.u16(), src.Sectors[0].FloorDataIndex);
    EXPECT_EQ(in.u16(), src.Sectors[0].BoxIndex);

    in.seek(data + w.u32(24));  // the first static: position, rotation, shades, slot
    EXPECT_EQ(in.i32(), src.StaticMeshes[0].X);
    in.skip(8);
    EXPECT_EQ(in.u16(), src.StaticMeshes[0].Rotation);
    EXPECT_EQ(in.u16(), src.StaticMeshes[0].Shade1);
    EXPECT_EQ(in.u16(), 1);
    EXPECT_EQ(in.u16(), src.StaticMeshes[0].MeshID);

    in.seek(data + w.u32(180));  // the layer
    EXPECT_EQ(in.u32(), 2u);
    EXPECT_EQ(in.u16(), 0);
    EXPECT_EQ(in.u16(), 2);
    EXPECT_EQ(in.u16(), 2);
    in.skip(6);
    EXPECT_EQ(in.f32(), 0.0f);
    EXPECT_EQ(in.f32(), static_cast<float>(src.YTop));
    EXPECT_EQ(in.f32(), 0.0f);
    EXPECT_EQ(in.f32(), 2048.0f);
    EXPECT_EQ(in.f32(), static_cast<float>(src.YBottom));
    EXPECT_EQ(in.f32(), 3072.0f);
    EXPECT_EQ(in.u32(), 0u);
    EXPECT_EQ(in.u32(), 0x0036362Cu);
    EXPECT_EQ(in.u32(), 0x022E1DE4u);
    EXPECT_EQ(in.u32(), 0x01651DB0u);

    in.seek(w.firstRectangle);  // rectangle 1 is double-sided
    in.skip(12);
    for (auto v : src.Rectangles[1].Vertices) EXPECT_EQ(in.u16(), v);
    EXPECT_EQ(in.u16(), 0x8005);
    EXPECT_EQ(in.u16(), 0);

    in.seek(data + w.u32(184));  // the first vertex: floats, zero normal, blue, green, red, alpha
    EXPECT_EQ(in.f32(), static_cast<float>(src.Vertices[0].X));
    EXPECT_EQ(in.f32(), static_cast<float>(src.Vertices[0].Y));
    EXPECT_EQ(in.f32(), static_cast<float>(src.Vertices[0].Z));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(in.f32(), 0.0f);
    EXPECT_EQ(in.u32(), 0xFFF800F8u);
}
