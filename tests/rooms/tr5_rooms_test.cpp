// TR5 rooms from TR4 rooms: header values, the layer bounds, vertex colours, faces and their
// texture list, static meshes, and the 16-bit limits of the header.

#include <gtest/gtest.h>

#include "room_fixture.h"
#include "rooms/tr5_geometry.h"
#include "rooms/tr5_rooms.h"
#include "test_support/recorder.h"

using namespace vosk;
using vosk::test::Recorder;
using vosk::test::MakeRoom;

namespace {

Tr4Room WithSectors(Tr4Room r, std::int16_t z, std::int16_t x) {
    r.NumZSectors = z;
    r.NumXSectors = x;
    r.Sectors.assign(static_cast<std::size_t>(z * x), RoomSector{});
    return r;
}

}  // namespace

TEST(Tr5Rooms, HeaderValuesComeFromTheSourceRoom) {
    Tr4Room src = MakeRoom(3);
    src.Ambient1 = static_cast<std::int16_t>(0xA1B2);
    src.Ambient2 = 0x00C3;
    FaceTextureList faces;
    Tr5Room r = ConvertToTr5Room(src, {}, 0, faces);
    EXPECT_EQ(std::make_tuple(r.X, r.Z, r.YBottom, r.YTop), std::make_tuple(src.X, src.Z, src.YBottom, src.YTop));
    EXPECT_EQ(r.Colour, (std::array<std::uint8_t, 4>{0xB2, 0xA1, 0xC3, 0x00}));
    EXPECT_EQ(r.AlternateGroupWord, 0x0300);  // group 3 in the high byte
    EXPECT_EQ(r.AlternateRoom, src.AlternateRoom);
    EXPECT_EQ(r.Flags, src.Flags);
    EXPECT_EQ(r.NumLights, 2);
    EXPECT_EQ(r.NumStaticMeshes, 2);
    EXPECT_EQ(r.Sectors, src.Sectors);  // box index words keep their TR4 form
    EXPECT_EQ(r.Portals, src.Portals);
}

TEST(Tr5Rooms, LayerBoundsAndCounts) {
    Tr4Room src = WithSectors(MakeRoom(1), 6, 10);
    src.YTop = -3840;
    src.YBottom = 256;
    Tr5Layer l = MakeTr5Layer(src, {});
    EXPECT_EQ(l.NumLayerVertices, 2u);
    EXPECT_EQ(l.NumLayerRectangles, 2);
    EXPECT_EQ(l.NumLayerTriangles, 2);
    EXPECT_EQ(std::make_tuple(l.X1, l.Y1, l.Z1), std::make_tuple(0.0f, -3840.0f, 0.0f));
    EXPECT_EQ(std::make_tuple(l.X2, l.Y2, l.Z2), std::make_tuple(10240.0f, 256.0f, 6144.0f));
}

TEST(Tr5Rooms, VertexColourIsTheLightingWordsChannelsTimesEight) {
    struct Case {
        std::uint16_t lighting;
        std::uint8_t blue, green, red;
    };
    for (Case c : {Case{0x7FFF, 248, 248, 248}, Case{0, 0, 0, 0}, Case{0x7C00, 0, 0, 248}, Case{0x03E0, 0, 248, 0},
                   Case{0x801F, 248, 0, 0}, Case{0x0421, 8, 8, 8}}) {
        SCOPED_TRACE(c.lighting);
        Tr5Vertex v = ConvertToTr5Vertex({-5, 7, 1024, static_cast<std::int16_t>(c.lighting), 0x10, 0x20});
        EXPECT_EQ(std::make_tuple(v.X, v.Y, v.Z), std::make_tuple(-5.0f, 7.0f, 1024.0f));
        EXPECT_EQ(std::make_tuple(v.Blue, v.Green, v.Red, v.Alpha), std::make_tuple(c.blue, c.green, c.red, 255));
    }
}

TEST(Tr5Rooms, FacesKeepTheirWordAndListTheNumberWithoutTheDoubleSidedBit) {
    Tr4Room a = MakeRoom(1);  // rectangles 5 and 0x8005, triangles 12 and 13
    Tr4Room b = MakeRoom(2);
    b.Rectangles[0].Texture = 0x8123;
    b.Triangles.pop_back();
    Recorder rec;
    FaceTextureList faces;
    std::vector<Tr5Room> rooms = Tr4ToTr5({a, b}, {}, rec.log, faces);
    EXPECT_EQ(faces, (FaceTextureList{5, 5, 12, 13, 291, 5, 12}));
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[1].Rectangles[0].Texture, 0x8123);
    EXPECT_EQ(rooms[0].Rectangles[1].Texture, 0x8005);
    EXPECT_EQ(rooms[0].Triangles[1].Vertices, a.Triangles[1].Vertices);
    EXPECT_EQ(rooms[0].Rectangles[0].Vertices, a.Rectangles[0].Vertices);
    for (const auto& r : rooms[0].Rectangles) EXPECT_EQ(r.Flags, 0);
    for (const auto& t : rooms[0].Triangles) EXPECT_EQ(t.Flags, 0);
    EXPECT_EQ(rec.sink.messagesOnly(), (std::vector<std::string>{"Converting rooms in TR5 format", "Rooms converted"}));
}

TEST(Tr5Rooms, StaticMeshesGetSecondShadeOneOrAreErased) {
    Tr4Room src = MakeRoom(1);
    FaceTextureList faces;
    Tr5Room kept = ConvertToTr5Room(src, {}, 0, faces);
    ASSERT_EQ(kept.StaticMeshes.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        RoomStaticMesh want = src.StaticMeshes[i];
        want.Shade2 = 1;
        EXPECT_EQ(kept.StaticMeshes[i], want);
    }
    Tr5Room erased = ConvertToTr5Room(src, {.eraseStaticMeshes = true}, 0, faces);
    EXPECT_EQ(erased.NumStaticMeshes, 0);
    EXPECT_TRUE(erased.StaticMeshes.empty());
}

// The 16-bit header values: 28 x vertices and the layer bounds overflow one step past the
// largest room that fits.
TEST(Tr5Rooms, SixteenBitLimitsAreOverflowErrorsNamingTheRoom) {
    struct Case {
        const char* name;
        Tr4Room room;
        bool fits;
    };
    Tr4Room base = MakeRoom(1);
    auto withVertices = [&](std::size_t n) {
        Tr4Room r = base;
        r.Vertices.resize(n);
        return r;
    };
    const Case cases[] = {
        {"1170 vertices", withVertices(1170), true},  {"1171 vertices", withVertices(1171), false},
        {"31 x 31 sectors", WithSectors(base, 31, 31), true},
        {"32 sectors along X", WithSectors(base, 2, 32), false},
        {"32 sectors along Z", WithSectors(base, 32, 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaceTextureList faces;
        if (c.fits) {
            EXPECT_NO_THROW(ConvertToTr5Room(c.room, {}, 7, faces));
            continue;
        }
        try {
            ConvertToTr5Room(c.room, {}, 7, faces);
            ADD_FAILURE() << "accepted";
        } catch (const LevelError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Overflow);
            EXPECT_EQ(e.place().section, "rooms (room 7)");
        }
    }
    FaceTextureList faces;
    EXPECT_EQ(ConvertToTr5Room(withVertices(10), {}, 0, faces).VertexDataSize, 280u);
}
