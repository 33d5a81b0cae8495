// The TR2 and TR1 room converters and writers on hand-built rooms.

#include <gtest/gtest.h>

#include "room_fixture.h"
#include "rooms/classic_rooms.h"
#include "rooms/room_reader.h"
#include "rooms/shade_scale.h"
#include "rooms/tr1_rooms.h"
#include "rooms/tr2_rooms.h"
#include "test_support/error_kind.h"
#include "test_support/recorder.h"

using namespace vosk;
using vosk::test::KindOf;
using vosk::test::Recorder;

TEST(Tr2Rules, BoxIndexKeepsTheBoxNumberAndMapsNoBox) {
    struct Case {
        std::uint16_t in, out;
    };
    for (auto c : {Case{0x7FF6, 0xFFFF}, Case{0x0123, 0x0012}, Case{0x7FF5, 0x07FF}, Case{0x800F, 0x0000},
                   Case{0xFFF6, 0x07FF}, Case{0x0000, 0x0000}}) {
        EXPECT_EQ(BoxIndexToTr2(c.in), c.out) << std::hex << c.in;
    }
}

// Shades run from 0 (brightest) to 8191: 8191 - 32 x the BT.601 luma of the channels times 8.
TEST(ShadeScale, VertexShadesFollowTheColoursBrightness) {
    struct Case {
        std::uint16_t colour;
        std::int16_t shade;
    };
    // White: luma 248, 8191 - 7936. Grey 16: luma 128. Red 31 alone: luma 74; green: 146;
    // blue: 28. Bit 15 is not a colour.
    for (auto c : {Case{0x7FFF, 255}, Case{0x0000, 8191}, Case{0x8000, 8191}, Case{0xFFFF, 255}, Case{0x4210, 4095},
                   Case{0x7C00, 5823}, Case{0x03E0, 3519}, Case{0x001F, 7295}, Case{0x0421, 7935}}) {
        EXPECT_EQ(VertexShadeOfColour(c.colour), c.shade) << std::hex << c.colour;
        EXPECT_EQ(VertexShadeTr2(static_cast<std::int16_t>(c.colour)), c.shade) << std::hex << c.colour;
    }
}

// A room static's shade: 8192 - 32 x the luma, held at 8191, so that TR4's grey 16 (the
// texture as it is) gives the games' 4096. Static colours keep red in the low bits: red 31
// alone has luma 74, blue 31 alone 28.
TEST(ShadeScale, StaticShadesPutTr4sGreyAt4096) {
    struct Case {
        std::uint16_t colour;
        std::int16_t shade;
    };
    for (auto c : {Case{0x4210, 4096}, Case{0x7FFF, 256}, Case{0xFFFF, 256}, Case{0x0000, 8191}, Case{0x001F, 5824},
                   Case{0x7C00, 7296}, Case{0x0421, 7936}}) {
        EXPECT_EQ(StaticShadeOfColour(c.colour), c.shade) << std::hex << c.colour;
    }
}

// TR1's ambient from the TR4 room colour (low word: green, blue; high word: alpha, red) and its
// light intensity from the TR4 light's intensity and colour.
TEST(ShadeScale, Tr1AmbientAndLightIntensity) {
    EXPECT_EQ(Tr1AmbientOfRoomColour(0x1234, 3), 7647);             // luma(3, 18, 52) = 17
    EXPECT_EQ(Tr1AmbientOfRoomColour(-1, static_cast<std::int16_t>(0xFFFF)), 31);  // white
    EXPECT_EQ(Tr1AmbientOfRoomColour(0, 0x7F00), 8191);            // the alpha byte is no colour

    Tr4Light l;
    l.Red = 255, l.Green = 255, l.Blue = 255;
    struct Case {
        std::uint8_t type;
        std::int16_t intensity;
        std::uint16_t tr1;
    };
    for (auto c : {Case{1, 8191, 8191}, Case{0, 4000, 4000}, Case{2, -4000, 4000}, Case{1, 20000, 8191},
                   Case{1, -32768, 8191}, Case{3, 8191, 0}, Case{4, 8191, 0}}) {
        l.LightType = c.type;
        l.Intensity = c.intensity;
        EXPECT_EQ(Tr1LightIntensity(l), c.tr1) << int(c.type) << " " << c.intensity;
    }
    l.LightType = 1, l.Intensity = 8191;
    l.Red = 10, l.Green = 20, l.Blue = 30;  // luma 18: 8191 x 18 / 255 = 578.2
    EXPECT_EQ(Tr1LightIntensity(l), 578);
    l.Red = l.Green = l.Blue = 0;
    EXPECT_EQ(Tr1LightIntensity(l), 0);
}

// A dark and a bright TR4 room: both converters keep their order (a larger shade is darker, a
// larger TR1 light intensity brighter) and stay inside 0 to 8191.
TEST(ShadeScale, DarkAndBrightRoomsKeepTheirOrderInTr1AndTr2) {
    auto room = [](std::uint16_t vertexColour, std::uint8_t ambient, std::uint8_t light) {
        Tr4Room r = test::MakeRoom(1);
        for (auto& v : r.Vertices) v.Lighting = static_cast<std::int16_t>(vertexColour);
        r.Ambient1 = static_cast<std::int16_t>(ambient << 8 | ambient);  // green, blue
        r.Ambient2 = ambient;                                             // red
        for (auto& l : r.Lights) l.Red = l.Green = l.Blue = light, l.LightType = 1;
        return r;
    };
    const Tr4Room dark = room(0x0C63, 24, 40), bright = room(0x6F7B, 200, 230);  // channels 3 and 27
    for (bool tr1 : {true, false}) {
        SCOPED_TRACE(tr1 ? "TR1" : "TR2");
        std::vector<Tr4Room> rooms = {dark, bright};
        FaceTextureList faces;
        Log log;
        if (tr1) Tr4ToTr1(rooms, faces);
        else Tr4ToTr2(rooms, log, faces);
        for (const Tr4Room& r : rooms) {
            for (const auto& v : r.Vertices) {
                EXPECT_GE(v.Lighting, 0);
                EXPECT_LE(v.Lighting, 8191);
            }
            EXPECT_GE(r.Ambient1, 0);
            EXPECT_LE(r.Ambient1, 8191);
        }
        EXPECT_GT(rooms[0].Vertices[0].Lighting, rooms[1].Vertices[0].Lighting);
        EXPECT_GT(rooms[0].Ambient1, rooms[1].Ambient1);
        // The vertices are about as bright as their colours: channel 3 of 31 and 27 of 31.
        EXPECT_NEAR(1.0 - rooms[0].Vertices[0].Lighting / 8191.0, 3.0 / 31, 0.03);
        EXPECT_NEAR(1.0 - rooms[1].Vertices[0].Lighting / 8191.0, 27.0 / 31, 0.035);
        if (tr1) {
            EXPECT_LT(rooms[0].Tr1Lights[0].Intensity, rooms[1].Tr1Lights[0].Intensity);
            EXPECT_LE(rooms[1].Tr1Lights[0].Intensity, 8191);
        }
    }
}

TEST(Tr12Rules, LightsOfBothLayouts) {
    Tr4Light l;
    l.X = 1, l.Y = -2, l.Z = 3;
    l.In = 512.0f;
    l.Red = l.Green = l.Blue = 255;  // white: the TR1 intensity is the TR4 one, at most 8191
    struct Case {
        std::uint8_t type;
        std::int16_t intensity;
        float out;
        std::int16_t tr2Intensity;
        std::int32_t tr2Fade;
        std::uint16_t tr1Intensity;
        std::uint32_t tr1Fade;
    };
    for (auto c : {Case{1, 8191, 1536.5f, 8191, 1024, 8191, 1536}, Case{1, 100, 1537.5f, 100, 1026, 100, 1538},
                   Case{3, 8191, 1536.5f, -8191, 0, 0, 1536}, Case{3, -32768, 700.0f, -32768, 0, 0, 700},
                   Case{0, 4000, 2048.0f, 4000, 0, 4000, 2048}, Case{2, 10, -2.5f, 10, 0, 10, 0xFFFFFFFE}}) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " out " << c.out);
        l.LightType = c.type;
        l.Intensity = c.intensity;
        l.Out = c.out;
        EXPECT_EQ(ConvertToTr2Light(l, {}), (Tr2Light{1, -2, 3, c.tr2Intensity, c.tr2Intensity, c.tr2Fade, c.tr2Fade}));
        // TR1: the intensity on its own scale (shadow lights none), the fade from Out alone.
        EXPECT_EQ(ConvertToTr1Light(l, {}), (Tr1Light{1, -2, 3, c.tr1Intensity, c.tr1Fade}));
    }
    l.Out = 3.0e10f;  // beyond the 32-bit range
    l.LightType = 0;
    EXPECT_EQ(KindOf([&] { ConvertToTr1Light(l, {}); }), ErrorKind::Overflow);
    EXPECT_EQ(ConvertToTr2Light(l, {}).Fade1, 0);  // only point lights take a fade in TR2
    l.LightType = 1;
    EXPECT_EQ(KindOf([&] { ConvertToTr2Light(l, {}); }), ErrorKind::Overflow);
}

TEST(Tr4ToTr2, ConvertsShadesLightsAmbientAndBoxesAndListsFaces) {
    std::vector<Tr4Room> rooms = {test::MakeRoom(0), test::MakeRoom(255)};
    rooms[1].Vertices[0].Lighting = 0x03FF;  // red 0, green and blue 31: luma 174
    rooms[1].Sectors[0].BoxIndex = 0x7FF6;
    Recorder rec;
    FaceTextureList faces;

    Tr4ToTr2(rooms, rec.log, faces);

    EXPECT_EQ(rec.sink.messagesOnly(), std::vector<std::string>{"Converting rooms in TR2 format"});
    EXPECT_EQ(faces, (FaceTextureList{5, 5, 12, 13, 5, 5, 12, 13}));
    EXPECT_EQ(rooms[0].Vertices[0].Lighting, 5823);  // red 31 alone: luma 74
    EXPECT_EQ(rooms[0].Vertices[0].Colour, 5823);
    EXPECT_EQ(rooms[0].Vertices[0].Attributes, 0x10);
    EXPECT_EQ(rooms[1].Vertices[0].Lighting, 2623);
    EXPECT_EQ(rooms[1].Vertices[0].Colour, 2623);
    EXPECT_EQ(rooms[0].Ambient1, 8191);
    EXPECT_EQ(rooms[0].Ambient2, 8191);
    EXPECT_EQ(rooms[1].Ambient1, 31);
    EXPECT_EQ(rooms[1].Ambient2, 31);
    EXPECT_EQ(rooms[0].LightMode, 0);
    EXPECT_EQ(rooms[1].Sectors[0].BoxIndex, 0xFFFF);
    EXPECT_EQ(rooms[1].Sectors[1].BoxIndex, 0x0012);  // 0x0124
    ASSERT_EQ(rooms[1].Tr2Lights.size(), 2u);
    EXPECT_EQ(rooms[1].Tr2Lights[1].Intensity2, -8191);
    // Statics pass unchecked: slot 50 stays. Their colour 0x1111 (red 17, green 8, blue 4:
    // luma 82) becomes a shade in both words.
    EXPECT_EQ(rooms[1].StaticMeshes[1].MeshID, 50);
    EXPECT_EQ(rooms[1].StaticMeshes[1].Shade1, 5568);
    EXPECT_EQ(rooms[1].StaticMeshes[1].Shade2, 5568);

    std::vector<Tr4Room> bad = {test::MakeRoom(1)};
    bad[0].Ambient2 = 1024;
    EXPECT_EQ(KindOf([&] { Tr4ToTr2(bad, rec.log, faces); }), ErrorKind::Overflow);
}

TEST(Tr4ToTr1, ConvertsShadesAmbientAndLightsAndListsFaces) {
    std::vector<Tr4Room> rooms = {test::MakeRoom(3)};
    rooms[0].Sectors[0].BoxIndex = 0x7FF6;
    rooms[0].Sectors[1].BoxIndex = 0x0124;
    Tr4Room before = rooms[0];
    FaceTextureList faces;

    Tr4ToTr1(rooms, faces);

    EXPECT_EQ(faces, (FaceTextureList{5, 5, 12, 13}));
    // Colours (10, 20, 30) at intensity 8191: luma 18, 578; the second is a shadow light.
    EXPECT_EQ(rooms[0].Tr1Lights, (std::vector<Tr1Light>{{100, -200, 300, 578, 1536}, {101, -200, 300, 0, 1536}}));
    Tr4Room expected = before;
    expected.Tr1Lights = rooms[0].Tr1Lights;
    expected.Vertices[0].Lighting = 5823;  // 0x7C00
    expected.Vertices[1].Lighting = 5791;  // 0x7C01: luma(248, 0, 8) = 75
    expected.Ambient1 = expected.Ambient2 = 7647;  // colour 0x0003'1234: luma(3, 18, 52) = 17
    for (auto& s : expected.StaticMeshes) s.Shade1 = 5568;  // 0x1111: luma(136, 64, 32) = 82
    // TR1 reads a plain box number, as TR2 does.
    expected.Sectors[0].BoxIndex = 0xFFFF;
    expected.Sectors[1].BoxIndex = 0x0012;
    for (std::size_t k = 2; k < expected.Sectors.size(); ++k)
        expected.Sectors[k].BoxIndex = static_cast<std::uint16_t>((before.Sectors[k].BoxIndex >> 4) & 0x7FF);
    EXPECT_EQ(rooms[0], expected);  // the rest untouched
}

// Each written room reads back in its layout as converted, ends where the reader ends, and
// the recorded position is the rectangle count.
TEST(WriteTr12Room, WritesTheLayoutsAndRecordsTheFaceListPosition) {
    struct Case {
        LevelVersion target;
        std::size_t vertexBytes, roomBytes;
    };
    // 20 info + 2 + 2 vertices + 2 + 20 + 2 + 16 + 2 + 8 + 2 + 64 + 4 + 48 sectors, then ambient,
    // lights and statics, alternate room and flags.
    const std::size_t shared = 20 + 2 + 2 + 20 + 2 + 16 + 2 + 8 + 2 + 64 + 4 + 48 + 4;
    for (auto c : {Case{LevelVersion::Tr2, 12, shared + 2 * 12 + 6 + 2 + 48 + 2 + 40},
                   Case{LevelVersion::Tr1, 8, shared + 2 * 8 + 2 + 2 + 36 + 2 + 36},
                   Case{LevelVersion::Tub, 8, shared + 2 * 8 + 2 + 2 + 36 + 2 + 36}}) {
        SCOPED_TRACE(VersionName(c.target));
        std::vector<Tr4Room> rooms = {test::MakeRoom(7)};
        Log log;
        FaceTextureList faces;
        if (c.target == LevelVersion::Tr2) Tr4ToTr2(rooms, log, faces);
        else Tr4ToTr1(rooms, faces);
        ByteWriter w;
        w.fill(5, 0xEE);  // the room does not start at 0
        std::size_t facePos = WriteClassicRoom(c.target, w, rooms[0], 0);

        EXPECT_EQ(w.pos(), 5 + c.roomBytes);
        EXPECT_EQ(facePos, 5u + 20 + 2 + 2 * c.vertexBytes);
        EXPECT_EQ(LoadU16(w.data().data() + facePos), 2);
        EXPECT_EQ(rooms[0].NumDataWords, (2 * c.vertexBytes + 20 + 16 + 8 + 8) / 2);
        ByteReader in(w.data(), "new level");
        in.skip(5);
        Tr4Room back = ReadRoom(in, c.target, 0);
        EXPECT_TRUE(in.atEnd());
        Tr4Room expected = test::AsReadIn(rooms[0], c.target);
        if (c.target == LevelVersion::Tr2) expected.Ambient2 = expected.Ambient1;  // written twice
        EXPECT_EQ(back, expected);
    }
}

TEST(WriteTr12Room, MeshDataAbove32767BytesOverflowsAndOtherTargetsAreRefused) {
    Tr4Room r = test::MakeRoom(1);
    r.Vertices.resize(4091);  // 8 x 4091 + 20 + 16 + 8 = 32772 bytes in TR1
    r.Sprites.clear();
    ByteWriter w;
    EXPECT_EQ(KindOf([&] { WriteClassicRoom(LevelVersion::Tr1, w, r, 0); }), ErrorKind::Overflow);
    r.Vertices.resize(4085);  // 32724 bytes: fits
    EXPECT_NO_THROW(WriteClassicRoom(LevelVersion::Tub, w, r, 0));
    EXPECT_EQ(KindOf([&] { WriteClassicRoom(LevelVersion::Tr2, w, r, 0); }), ErrorKind::Overflow);  // 12-byte vertices
    EXPECT_EQ(KindOf([&] { WriteClassicRoom(LevelVersion::Tr5, w, r, 0); }), ErrorKind::DamagedData);
}
