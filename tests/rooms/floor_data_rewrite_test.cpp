// The floor data rewrite on hand-made entries, one sector each (or two sharing words): what each
// target keeps, where the end bits land, which items actions name, and what is kept as it
// stands. Words are written out as the games read them (function in the low 5 bits, trigger
// type in bits 8-13, action in bits 10-13, parameter in bits 0-9, end bit 15).

#include <gtest/gtest.h>

#include <vector>

#include "rooms/floor_data_rewrite.h"
#include "support/errors.h"

using namespace vosk;

namespace {

constexpr std::uint16_t E = 0x8000;
constexpr std::uint16_t Trig(int type) { return static_cast<std::uint16_t>(4 | (type << 8)); }
constexpr std::uint16_t Act(int action, int value) { return static_cast<std::uint16_t>((action << 10) | value); }
constexpr std::uint16_t kSetup = 0x3E00;

struct Case {
    const char* name;
    LevelVersion target;
    std::vector<std::uint16_t> entry;     // placed at word 1, the sector pointing at it
    std::vector<std::int32_t> itemMap;    // empty: every item keeps its index
    std::vector<std::uint16_t> expected;  // the new words from word 1; empty: the sector points at 0
    FloorChange change;                   // a kind of change logged once
};

const Case kCases[] = {
    {"flyby last: the end bit moves to the camera's second word", LevelVersion::Tr2,
     {E | Trig(0), kSetup, Act(1, 2), 0x0005, Act(12, 1), E | 0x0100},
     {}, {E | Trig(0), kSetup, Act(1, 2), E | 0x0005}, FloorChange::FlybyActions},
    {"cut scene between actions", LevelVersion::Tr3,
     {E | Trig(0), kSetup, Act(0, 1), Act(13, 4), E | Act(9, 3)},
     {}, {E | Trig(0), kSetup, Act(0, 1), E | Act(9, 3)}, FloorChange::CutsceneActions},
    {"body bag in TR1, kept in TR2", LevelVersion::Tr1,
     {E | Trig(0), kSetup, Act(0, 1), E | Act(11, 0)}, {}, {E | Trig(0), kSetup, E | Act(0, 1)},
     FloorChange::OtherActions},
    {"antitrigger: an antipad in TR1", LevelVersion::Tr1, {E | Trig(9), kSetup, E | Act(0, 1)}, {},
     {E | Trig(6), kSetup, E | Act(0, 1)}, FloorChange::TriggersRetyped},
    {"heavy switch: heavy", LevelVersion::Tr3, {E | Trig(10), kSetup, E | Act(0, 1)}, {},
     {E | Trig(5), kSetup, E | Act(0, 1)}, FloorChange::TriggersRetyped},
    {"climb trigger type: a plain trigger", LevelVersion::Tr2, {E | Trig(16), kSetup, E | Act(0, 1)}, {},
     {E | Trig(0), kSetup, E | Act(0, 1)}, FloorChange::TriggersRetyped},
    {"heavy antitrigger: left out, the entry empty", LevelVersion::Tr2, {E | Trig(11), kSetup, E | Act(0, 1)}, {}, {},
     FloorChange::TriggersLeftOut},
    {"monkey trigger: left out in TR2", LevelVersion::Tr2, {19, E | Trig(12), kSetup, E | Act(0, 1)}, {}, {},
     FloorChange::TriggersLeftOut},
    {"monkey trigger: plain in TR3", LevelVersion::Tr3, {19, E | Trig(12), kSetup, E | Act(0, 1)}, {},
     {19, E | Trig(0), kSetup, E | Act(0, 1)}, FloorChange::TriggersRetyped},
    {"a trigger triggerer takes its trigger along; the kill floor after them ends the entry", LevelVersion::Tr3,
     {20, Trig(0), kSetup, E | Act(0, 1), E | 5}, {}, {E | 5}, FloorChange::TriggersLeftOut},
    {"climb in TR1: the function before it ends the entry", LevelVersion::Tr1, {2, 0x0102, E | 6}, {},
     {E | 2, 0x0102}, FloorChange::FunctionsLeftOut},
    {"items renumbered, a gone one's action left out", LevelVersion::Tr2,
     {E | Trig(0), kSetup, Act(0, 1), Act(6, 2), E | Act(0, 3)}, {0, 5, -1, 7},
     {E | Trig(0), kSetup, Act(0, 5), E | Act(0, 7)}, FloorChange::ItemActions},
    {"an item past the map is gone", LevelVersion::Tr2, {E | Trig(0), kSetup, Act(0, 1), E | Act(0, 9)}, {0, 1},
     {E | Trig(0), kSetup, E | Act(0, 1)}, FloorChange::ItemActions},
    {"a switch that is gone takes its trigger along", LevelVersion::Tr2,
     {E | Trig(2), kSetup, Act(0, 2), E | Act(0, 1)}, {0, 1, -1}, {}, FloorChange::TriggersLeftOut},
    {"a coplanar split floor is that slope exactly", LevelVersion::Tr2,
     // Both triangles rise one click towards +x: corners (0,0) and (0,1) at 0, (1,0), (1,1) at 1.
     {static_cast<std::uint16_t>(E | 7 | (0x1F << 5) | (0x1F << 10)), 0x1001}, {}, {E | 2, 0x0001},
     FloorChange::SplitsSloped},
    {"an open triangle is left out in TR1", LevelVersion::Tr1, {E | 11, 0}, {}, {}, FloorChange::TrianglesOpened},
};

TEST(FloorDataRewrite, EachRuleForItsTarget) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint16_t> words{0};
        words.insert(words.end(), c.entry.begin(), c.entry.end());
        const std::vector<PlacedSector> sectors{{0, 1, 1, RoomSector{1, 0, 255, 4, 255, -8}}};
        const FloorDataRewrite r = RewriteFloorData(c.target, words, sectors, c.itemMap);
        EXPECT_EQ(r.damagedAt, "");
        if (c.expected.empty()) {
            EXPECT_EQ(r.sectors[0].FloorDataIndex, 0);
        } else {
            ASSERT_EQ(r.sectors[0].FloorDataIndex, 1);
            EXPECT_EQ(std::vector<std::uint16_t>(r.words.begin() + 1, r.words.end()), c.expected);
        }
        EXPECT_EQ(r.tally(c.change).count, 1u);
        EXPECT_EQ(r.tally(c.change).places, std::vector<std::string>{"room 0 sector 1,1"});
    }
}

// The coplanar split above: the plane's top corner is a click above the sector's floor, so the
// floor rises by one while the slope falls from it.
TEST(FloorDataRewrite, ASlopeMovesTheSectorHeightToItsTop) {
    const std::vector<std::uint16_t> words{0, static_cast<std::uint16_t>(E | 7 | (0x1F << 5) | (0x1F << 10)), 0x1001};
    const std::vector<PlacedSector> sectors{{0, 1, 1, RoomSector{1, 0, 255, 4, 255, -8}}};
    const FloorDataRewrite r = RewriteFloorData(LevelVersion::Tr1, words, sectors, {});
    EXPECT_EQ(r.sectors[0].Floor, 3);
    EXPECT_EQ(r.sectors[0].Ceiling, -8);
    EXPECT_EQ(r.worstSlopeError, 0);
}

// Words no sector reaches stay where they are, entries sectors share stay shared, and a TR5
// target or a level with nothing to rewrite keeps every word.
TEST(FloorDataRewrite, KeepsWhatNeedsNoRewrite) {
    const std::vector<std::uint16_t> words{0,      E | 2,      0x0101,     0x1234, E | Trig(0),
                                           kSetup, Act(0, 1), Act(12, 0), E,      0x4321};
    const std::vector<PlacedSector> sectors{{0, 1, 1, RoomSector{1, 0, 255, 4, 255, -8}},
                                            {0, 1, 2, RoomSector{1, 0, 255, 4, 255, -8}},
                                            {1, 2, 1, RoomSector{4, 0, 255, 4, 255, -8}}};
    const FloorDataRewrite tr5 = RewriteFloorData(LevelVersion::Tr5, words, sectors, {});
    EXPECT_EQ(tr5.words, words);
    const FloorDataRewrite tr3 = RewriteFloorData(LevelVersion::Tr3, words, sectors, {});
    const std::vector<std::uint16_t> expected{0, E | 2, 0x0101, 0x1234, E | Trig(0), kSetup, E | Act(0, 1), 0x4321};
    EXPECT_EQ(tr3.damagedAt, "");
    EXPECT_EQ(tr3.words, expected);
    EXPECT_EQ(tr3.sectors[0].FloorDataIndex, 1);
    EXPECT_EQ(tr3.sectors[1].FloorDataIndex, 1);
    EXPECT_EQ(tr3.sectors[2].FloorDataIndex, 4);
    const std::vector<PlacedSector> plain{sectors[0]};
    EXPECT_EQ(RewriteFloorData(LevelVersion::Tr1, std::vector<std::uint16_t>(words.begin(), words.begin() + 4), plain,
                               {})
                  .words,
              std::vector<std::uint16_t>(words.begin(), words.begin() + 4));
}

// Entries that run past the end, into an unknown function or into each other's words are kept
// as they stand, and the place is named.
TEST(FloorDataRewrite, DamagedEntriesAreKeptAsTheyStand) {
    const struct {
        std::vector<std::uint16_t> words;
        std::uint16_t second;  // the second sector's index
        const char* place;
    } cases[] = {
        {{0, E | 7}, 0, "room 0 sector 1,1 (word 1)"},
        {{0, E | 30, 0}, 0, "room 0 sector 1,1 (word 1)"},
        {{0, E | 2, 0x0101}, 2, "room 0 sector 1,2 (word 2)"},
    };
    for (const auto& c : cases) {
        std::vector<PlacedSector> sectors{{0, 1, 1, RoomSector{1, 0, 255, 4, 255, -8}}};
        if (c.second) sectors.push_back({0, 1, 2, RoomSector{c.second, 0, 255, 4, 255, -8}});
        const FloorDataRewrite r = RewriteFloorData(LevelVersion::Tr1, c.words, sectors, {});
        EXPECT_EQ(r.words, c.words);
        EXPECT_EQ(r.damagedAt, c.place);
        EXPECT_EQ(r.sectors[0], sectors[0].sector);
    }
}

TEST(FloorDataRewrite, ChangeLinesCountAndPlaceEachKind) {
    const std::vector<std::uint16_t> words{0, E | Trig(0), kSetup, Act(12, 1), 0, E | Act(13, 2)};
    std::vector<PlacedSector> sectors;
    for (std::uint16_t z = 0; z < 5; ++z) sectors.push_back({2, 3, z, RoomSector{1, 0, 255, 4, 255, -8}});
    const FloorDataRewrite r = RewriteFloorData(LevelVersion::Tr2, words, sectors, {});
    const std::vector<std::string> expected{
        "Floor data: 1 trigger left out (room 2 sector 3,0)",
        "Floor data: 1 flyby action left out (room 2 sector 3,0)",
        "Floor data: 1 cut-scene action left out (room 2 sector 3,0)",
    };
    EXPECT_EQ(FloorDataChangeLines(r, "TR2"), expected);
    for (const RoomSector& s : r.sectors) EXPECT_EQ(s.FloorDataIndex, 0);
}

}  // namespace

namespace {

// Two functions of one sector count twice and name the sector once; "..." follows only when a
// place goes unnamed.
TEST(FloorDataRewrite, ChangeLinesNameEachPlaceOnce) {
    const std::vector<std::uint16_t> twoInOne{0, 6, E | 19};
    const FloorDataRewrite one =
        RewriteFloorData(LevelVersion::Tr1, twoInOne, std::vector<PlacedSector>{{0, 1, 1, RoomSector{1, 0, 255, 4, 255, -8}}}, {});
    EXPECT_EQ(FloorDataChangeLines(one, "TR1"),
              std::vector<std::string>{"Floor data: 2 functions the TR1 game does not know left out (room 0 sector 1,1)"});

    const std::vector<std::uint16_t> climbs{0, E | 6, E | 6, E | 6, E | 6};
    std::vector<PlacedSector> sectors;
    for (std::uint16_t z = 0; z < 4; ++z) sectors.push_back({0, 2, z, RoomSector{static_cast<std::uint16_t>(1 + z), 0, 255, 4, 255, -8}});
    const FloorDataRewrite four = RewriteFloorData(LevelVersion::Tr1, climbs, sectors, {});
    EXPECT_EQ(FloorDataChangeLines(four, "TR1"),
              std::vector<std::string>{"Floor data: 4 functions the TR1 game does not know left out (room 0 sector 2,0; "
                                       "room 0 sector 2,1; room 0 sector 2,2; ...)"});
}

}  // namespace
