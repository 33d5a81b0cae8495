// A generated level holds every kind of element the readers and converters must handle, and
// the options shape it.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "formats/record_sizes.h"
#include "tools/levelgen/levelgen.h"

using namespace vosk;
using vosk::gen::GenOptions;

namespace {

// For seeds 1 to 3 with default options, the level must hold all five light types 0 to 4, a light
// value whose fractional part is exactly one half, rooms with and without an alternate room,
// sectors with and without a box, and at least one room sprite; any seed lacking one of these
// fails.
TEST(LevelGenContents, Tr4LevelHoldsEveryKindOfRoomElement) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        GenOptions o;
        o.seed = seed;
        const gen::Level level = gen::Generate(o);
        std::set<int> lightTypes;
        bool half = false, alternate = false, noAlternate = false, noBox = false, box = false, sprite = false;
        for (const auto& room : level.rooms) {
            for (const auto& l : room.lights) {
                lightTypes.insert(l.type);
                // A value such as 2.5 gives 2.5 - 2 == 0.5 and sets the flag; whole values give 0
                // and never set it.
                for (float f : {l.in, l.out, l.length, l.cutOff}) half |= f - std::floor(f) == 0.5f;
            }
            (room.alternateRoom >= 0 ? alternate : noAlternate) = true;
            // Box index 0x7FF6 counts toward noBox and any other value toward box, so both flags
            // need at least one sector of each kind across the level.
            for (const auto& s : room.sectors) (s.boxIndex == 0x7FF6 ? noBox : box) = true;
            sprite |= !room.sprites.empty();
            EXPECT_LE(room.ambient2, 255);
        }
        EXPECT_EQ(lightTypes, (std::set<int>{0, 1, 2, 3, 4}));
        EXPECT_TRUE(half && alternate && noAlternate && noBox && box && sprite);

        // A set of bools reaches size 2 only when some static mesh id is at most 49 and some other
        // is above 49.
        std::set<bool> aboveTr3Slots;
        for (const auto& s : level.staticMeshes) aboveTr3Slots.insert(s.staticId > 49);
        EXPECT_EQ(aboveTr3Slots.size(), 2u);
        bool roomUsesHighSlot = false;
        for (const auto& room : level.rooms)
            for (const auto& m : room.staticMeshes) roomUsesHighSlot |= m.meshId > 49;
        EXPECT_TRUE(roomUsesHighSlot);
    }
}

// With 40 object textures, at least six distinct corner orders must appear, keyed on corner 0's x
// and y and the x of corners 1 and 2, and at least one texture must be a triangle.
TEST(LevelGenContents, ObjectTexturesVaryTheirCornerOrders) {
    for (LevelVersion v : {LevelVersion::Tr2, LevelVersion::Tr4, LevelVersion::Tr5}) {
        SCOPED_TRACE(VersionName(v));
        GenOptions o;
        o.version = v;
        o.objectTextures = 40;
        const gen::Level level = gen::Generate(o);
        std::set<std::array<int, 4>> orders;
        int triangles = 0;
        for (const auto& t : level.objectTextures) {
            orders.insert({t.corners[0].xCoordinate, t.corners[0].yCoordinate, t.corners[1].xCoordinate,
                           t.corners[2].xCoordinate});
            // A triangle is marked by an all-zero fourth corner; for TR4 the test also requires
            // bit 15 of the tile word to be set for triangles and only for them.
            const bool triangle = t.corners[3].xCoordinate == 0 && t.corners[3].xPixel == 0 &&
                                  t.corners[3].yCoordinate == 0 && t.corners[3].yPixel == 0;
            triangles += triangle;
            if (v == LevelVersion::Tr4) {
                EXPECT_EQ((t.tile & 0x8000) != 0, triangle);
            }
            for (const auto& c : t.corners) {
                EXPECT_TRUE(c.xCoordinate == 0 || c.xCoordinate == 255);
                EXPECT_TRUE(c.yCoordinate == 0 || c.yCoordinate == 255);
            }
        }
        EXPECT_GE(orders.size(), 6u);
        EXPECT_GT(triangles, 0);
    }
}

TEST(LevelGenContents, FlybyCamerasFormSequencesTheCinematicBuilderCanUse) {
    for (LevelVersion v : {LevelVersion::Tr4, LevelVersion::Tr5}) {
        GenOptions o;
        o.version = v;
        const gen::Level level = gen::Generate(o);
        // The default TR4 and TR5 levels hold exactly six flyby cameras over at least two
        // sequences, whose flags together are exactly 0 to 3, each with a positive timer and in an
        // existing room.
        ASSERT_EQ(level.flybyCameras.size(), 6u);
        std::set<int> sequences, flags;
        for (const auto& c : level.flybyCameras) {
            sequences.insert(c.sequence);
            flags.insert(c.flags);
            EXPECT_GT(c.timer, 0);
            EXPECT_NE(c.targetZ, c.z);
            EXPECT_GE(c.room, 0);
            EXPECT_LT(std::size_t(c.room), level.rooms.size());
        }
        EXPECT_GE(sequences.size(), 2u);
        EXPECT_EQ(flags, (std::set<int>{0, 1, 2, 3}));
    }
    GenOptions old;
    old.version = LevelVersion::Tr3;
    // TR3 and older get no flyby cameras at all.
    EXPECT_TRUE(gen::Generate(old).flybyCameras.empty());
}

TEST(LevelGenContents, FlybyCamerasStayWithinSixteenBitReachOfThePlayer) {
    // A cinematic frame holds camera and target relative to the player, each possibly moved by
    // the camera-target distance, in 16-bit words: that must fit however many rooms there are.
    for (LevelVersion v : {LevelVersion::Tr4, LevelVersion::Tr5}) {
        for (int rooms : {3, 5, 8, 12}) {
            for (std::uint32_t seed = 1; seed <= 8; ++seed) {
                SCOPED_TRACE(testing::Message() << VersionName(v) << " rooms " << rooms << " seed " << seed);
                const gen::Level level = gen::Generate({.version = v, .seed = seed, .rooms = rooms});
                ASSERT_EQ(level.items.front().objectId, 0);
                const gen::Item& player = level.items.front();
                // Differences computed wide, so that none can wrap.
                auto minus = [](std::int32_t a, std::int32_t b) { return static_cast<double>(a) - b; };
                for (const auto& c : level.flybyCameras) {
                    const double reach = std::hypot(minus(c.targetX, c.x), minus(c.targetZ, c.z));
                    for (double d : {minus(c.x, player.x), minus(c.targetX, player.x), minus(c.y, player.y),
                                     minus(c.targetY, player.y), minus(c.z, player.z), minus(c.targetZ, player.z)}) {
                        // 32767 is the largest signed 16-bit value: a camera 30000 units from the
                        // player whose target is 3000 away would total 33000 and fail.
                        EXPECT_LE(std::abs(d) + reach, 32767.0);
                    }
                }
            }
        }
    }
}

TEST(LevelGenContents, OptionsShapeTheLevel) {
    GenOptions o;
    // With no rooms and no player the generator still writes the 4 requested items, none of object
    // 0, which the player's item uses in the other tests.
    o.rooms = 0;
    o.items = 4;
    o.withPlayer = false;
    o.pages = 40;
    const gen::Level level = gen::Generate(o);
    EXPECT_TRUE(level.rooms.empty());
    EXPECT_EQ(level.roomPages, 40);
    // The page list holds the 40 room pages followed by the object and bump pages.
    EXPECT_EQ(level.pages.size(), std::size_t{40} + level.objectPages + level.bumpPages);
    ASSERT_EQ(level.items.size(), 4u);
    for (const auto& it : level.items) EXPECT_NE(it.objectId, 0);

    GenOptions tr1;
    tr1.version = LevelVersion::Tr1;
    tr1.rooms = 9;
    const gen::Level small = gen::Generate(tr1);
    EXPECT_EQ(small.rooms.size(), 9u);
    // Each sound map entry is a 16-bit value, so twice the entry count must give TR1's byte size.
    EXPECT_EQ(small.soundMap.size() * 2, sizes::SoundMap(LevelVersion::Tr1));
    EXPECT_EQ(small.colourMap.size(), sizes::kColourMap);
    EXPECT_EQ(gen::DefaultFileName(LevelVersion::Tr4, 1), "sample1.tr4");
    EXPECT_EQ(gen::DefaultFileName(LevelVersion::Tub, 12), "sample12.tub");
}

TEST(LevelGenContents, SoundMapMixesUnusedSlotsAndSoundDetails) {
    const gen::Level level = gen::Generate({});
    // soundDetails is raw bytes, so the record count is its length divided by the record size;
    // each used map entry must index one of those records, while -1 marks an unused slot.
    const std::size_t details = level.soundDetails.size() / sizes::kSoundDetail;
    int unused = 0, used = 0;
    for (auto e : level.soundMap) {
        if (e == -1) {
            ++unused;
        } else {
            ++used;
            EXPECT_GE(e, 0);
            EXPECT_LT(std::size_t(e), details);
        }
    }
    EXPECT_GT(unused, 0);
    EXPECT_GT(used, 0);
}

}  // namespace
