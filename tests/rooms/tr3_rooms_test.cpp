/*
 * Tests the conversion of TR4 rooms to TR3: the ambient, data word count and light rules one by
 * one, then Tr4ToTr3 over fixture rooms, then WriteTr3Room checked by reading its bytes back with
 * ReadRoom. The rule tests pass an empty {} as the last argument and expect an Overflow error kind
 * through KindOf when a 16-bit or 32-bit result would not fit. The last two tests show the order
 * of calls: Tr4ToTr3 converts the rooms in place and fills the face texture list before a room is
 * written.
 */
#include <gtest/gtest.h>

#include "room_fixture.h"
#include "rooms/room_reader.h"
#include "rooms/room_rules.h"
#include "rooms/tr3_rooms.h"
#include "test_support/error_kind.h"
#include "test_support/recorder.h"

using namespace vosk;
using vosk::test::KindOf;
using vosk::test::Recorder;

// 8191 - 32 x high, each step 16-bit signed: the product overflows outside -1024..1023, and
// the difference overflows for highs of -769 and below.
TEST(Tr3Rules, AmbientFromColourHighWordAndItsOverflow) {
    struct Case {
        std::int16_t high;
        // Because 8191 is odd, 8191 - 32 x high can never be 0, so 0 never clashes with a real
        // result.
        std::int32_t ambient;  // 0 marks an overflow
    };
    // Worked: 255 gives 8191 - 8160 = 31. 1023 gives a product of 32736 and 8191 - 32736 = -24545.
    // -768 gives 8191 + 24576 = 32767, the largest that fits. 1024 and -1025 overflow in the
    // product, and -769 overflows in the difference (32799).
    for (auto c : {Case{0, 8191}, Case{255, 31}, Case{1023, -24545}, Case{-768, 32767}, Case{1024, 0},
                   Case{-769, 0}, Case{-1025, 0}}) {
        SCOPED_TRACE(c.high);
        if (c.ambient != 0) {
            EXPECT_EQ(AmbientFromColourHigh(c.high, {}), c.ambient);
        } else {
            EXPECT_EQ(KindOf([&] { AmbientFromColourHigh(c.high, {}); }), ErrorKind::Overflow);
        }
    }
}

TEST(Tr3Rules, NumDataWordsCountsFromTheVertexCountToTheSpritesAndOverflows) {
    Tr4Room r;
    r.Vertices.resize(2);
    r.Rectangles.resize(1);
    r.Sprites.resize(3);
    // Byte counts: two 12-byte vertices, one 10-byte rectangle, no triangles, three 4-byte sprites
    // and 8 more bytes. The second argument is the vertex size.
    EXPECT_EQ(NumDataWords(r, 12, {}), 27u);  // (24 + 10 + 0 + 12 + 8) / 2
    EXPECT_EQ(NumDataWords(r, 8, {}), 23u);   // TR1 vertices are 8 bytes
    // 2729 is the smallest vertex count whose total passes 32767 bytes; 2728 vertices give 32766.
    r.Vertices.resize(2729);                  // 32748 + 10 + 12 + 8 = 32778 bytes
    EXPECT_EQ(KindOf([&] { NumDataWords(r, 12, {}); }), ErrorKind::Overflow);
}

TEST(Tr3Rules, LightsTakeColourSignedIntensityAndAFadeRoundedHalfToEven) {
    Tr4Light l;
    l.X = 1, l.Y = 2, l.Z = 3, l.Red = 40, l.Green = 50, l.Blue = 60;
    l.Intensity = 8191;
    l.In = 512.0f;
    struct Case {
        std::uint8_t type;
        float out;
        std::int32_t intensity, fade;
    };
    // The fades are Out - In = 1024.5, 1025.5 and -412, which round half to even to 1024, 1026 and
    // -412. Only type 1 gets a fade, type 3 gets its intensity negated, and type 2 keeps its
    // intensity with no fade.
    for (auto c : {Case{1, 1536.5f, 8191, 1024}, Case{1, 1537.5f, 8191, 1026}, Case{1, 100.0f, 8191, -412},
                   Case{3, 1536.5f, -8191, 0}, Case{2, 1536.5f, 8191, 0}}) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " out " << c.out);
        l.LightType = c.type;
        l.Out = c.out;
        Tr3Light t = ConvertToTr3Light(l, {});
        EXPECT_EQ(t.X, 1);
        EXPECT_EQ(t.Z, 3);
        EXPECT_EQ(t.Colour, (std::array<std::uint8_t, 4>{40, 50, 60, 0}));
        EXPECT_EQ(t.Intensity, c.intensity);
        EXPECT_EQ(t.Fade, c.fade);
    }
    l.LightType = 1;
    l.Out = 3.0e10f;  // a fade beyond the 32-bit range
    EXPECT_EQ(KindOf([&] { ConvertToTr3Light(l, {}); }), ErrorKind::Overflow);
}

TEST(Tr4ToTr3, ListsFacesChecksStaticSlotsAndErasesStaticsOnRequest) {
    for (bool erase : {false, true}) {
        SCOPED_TRACE(erase);
        std::vector<Tr4Room> rooms = {test::MakeRoom(0), test::MakeRoom(255)};
        rooms[0].StaticMeshes[0].MeshID = 49;
        rooms[0].StaticMeshes[1].MeshID = 0x8000;  // negative as a signed slot: passes
        rooms[1].StaticMeshes[0].MeshID = 50;
        Recorder rec;
        FaceTextureList faces;

        Tr4ToTr3(rooms, erase, rec.log, faces);

        // Rectangles before triangles, room by room; the double-sided bit is cleared.
        EXPECT_EQ(faces, (FaceTextureList{5, 5, 12, 13, 5, 5, 12, 13}));
        // Only room 1's statics are reported, one error block per slot, each showing ID 50 against
        // the limit of 49. Room 0's IDs 49 and 0x8000 produce no line.
        EXPECT_EQ(rec.sink.messagesOnly(),
                  (std::vector<std::string>{"Converting rooms in TR3 format",
                                            "Tr4ToTr3() -> Error: Invalid static mesh slot in Room #1, Static #0",
                                            "              Static ID: 50, Max TR3 ID = 49 ",
                                            "              Tomb Raider may crash while loading this level!",
                                            "Tr4ToTr3() -> Error: Invalid static mesh slot in Room #1, Static #1",
                                            "              Static ID: 50, Max TR3 ID = 49 ",
                                            "              Tomb Raider may crash while loading this level!"}));
        EXPECT_EQ(rooms[0].StaticMeshes[0].MeshID, 49);
        EXPECT_EQ(rooms[0].StaticMeshes[1].MeshID, 0x8000);
        // The out-of-range slot is set to 0 whether or not statics are erased; erasing changes
        // only the count.
        EXPECT_EQ(rooms[1].StaticMeshes[0].MeshID, 0);
        EXPECT_EQ(rooms[1].NumStaticMeshes, erase ? 0 : 2);
        // These are the same numbers the first test gives for highs 0 and 255.
        EXPECT_EQ(rooms[0].Ambient1, 8191);
        EXPECT_EQ(rooms[1].Ambient1, 31);
        EXPECT_EQ(rooms[1].Ambient2, 0);
        ASSERT_EQ(rooms[1].Tr3Lights.size(), 2u);
        // These match the light test's results for type 1 (fade 1024) and type 3 (negated
        // intensity).
        EXPECT_EQ(rooms[1].Tr3Lights[0].Fade, 1024);
        EXPECT_EQ(rooms[1].Tr3Lights[1].Intensity, -8191);
    }
}

// The written room reads back in the TR3 layout as converted, and the recorded position is
// the rectangle count.
TEST(WriteTr3Room, WritesTheTr3LayoutAndRecordsTheFaceListPosition) {
    std::vector<Tr4Room> rooms = {test::MakeRoom(7)};
    Log log;
    FaceTextureList faces;
    // Converting first, with statics erased, leaves the room in the state that WriteTr3Room writes
    // out.
    Tr4ToTr3(rooms, true, log, faces);
    ByteWriter w;
    w.fill(5, 0xEE);  // the room does not start at 0
    // The returned position is absolute within the writer, so it includes the 5 filler bytes.
    std::size_t facePos = WriteTr3Room(w, rooms[0], 0);

    // 5 filler bytes, 20 bytes, a 2-byte word and two 12-byte vertices place the rectangle count
    // at byte 51.
    EXPECT_EQ(facePos, 5u + 20 + 2 + 2 * 12);
    EXPECT_EQ(LoadU16(w.data().data() + facePos), 2);
    ByteReader in(w.data(), "new level");
    in.skip(5);
    Tr4Room back = ReadRoom(in, LevelVersion::Tr3, 0);
    EXPECT_TRUE(in.atEnd());
    Tr4Room expected = test::AsReadIn(rooms[0], LevelVersion::Tr3);
    // Recomputed for the converted room: 24 + 20 + 16 + 8 + 8 = 76 bytes, which is 38 words.
    expected.NumDataWords = (24 + 20 + 16 + 8 + 8) / 2;
    expected.StaticMeshes.clear();  // erased: the count written is 0
    expected.NumStaticMeshes = 0;
    EXPECT_EQ(back, expected);
}
