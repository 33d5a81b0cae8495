// The floor data rewrite on hand-made entries, one sector each (or two sharing words): what each
// target keeps, where the end bits land, which items actions name, and what is kept as it
// stands. Words are written out as the games read them (function in the low 5 bits, trigger
// type in bits 8-13, action in bits 10-13, parameter in bits 0-9, end bit 15).

#include <gtest/gtest.h>

#include <optional>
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
    {"an open triangle over no room is solid: a slope in TR1", LevelVersion::Tr1, {E | 11, 0}, {}, {E | 2, 0},
     FloorChange::SplitsSloped},
};

TEST(FloorDataRewrite, EachRuleForItsTarget) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint16_t> words{0};
        words.insert(words.end(), c.entry.begin(), c.entry.end());
        const std::vector<PlacedSector> sectors{{0, 1, 1, RoomSector{1, 0, 255, 4, 255, -8}}};
        FloorDataLevel level;
        level.newItemIndex = c.itemMap;
        const FloorDataRewrite r = RewriteFloorData(c.target, words, sectors, level);
        EXPECT_TRUE(r.notes.empty());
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
    EXPECT_TRUE(tr3.notes.empty());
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

// The words one sector's entry holds in the new level, read by the TR1 to TR3 games' rules (TRX
// src/tr2/game/room.c Room_GetHeight and Room_TestTriggers: a portal and a slope carry one word,
// a trigger its setup word and actions to the one with the end bit, a camera a second word; a
// flyby is a TR5 action of two words); empty where the game stops.
std::vector<std::uint16_t> EntryOf(const FloorDataRewrite& r, std::size_t sector, bool flybys = false) {
    const std::vector<std::uint16_t>& fd = r.words;
    std::size_t at = r.sectors[sector].FloorDataIndex;
    std::vector<std::uint16_t> read;
    if (at == 0) return read;
    const auto take = [&]() -> std::optional<std::uint16_t> {
        if (at >= fd.size()) return std::nullopt;
        read.push_back(fd[at]);
        return fd[at++];
    };
    while (true) {
        const auto head = take();
        if (!head) return {};
        const int f = *head & 0x1F;
        if (f == 1 || f == 2 || f == 3) {
            if (!take()) return {};
        } else if (f == 4) {
            if (!take()) return {};
            for (auto w = take(); w; w = take()) {
                const int action = (*w >> 10) & 0xF;
                if (action == 1 || (flybys && action == 12)) w = take();
                if (!w) return {};
                if (*w & E) break;
            }
        } else if (f != 5) {
            return {};
        }
        if (*head & E) return read;
    }
}

// The level editor's one-word flyby: the word after it, its second word as TOMB4 reads it, is
// the first word of the next sector's entry (a portal, a trigger). Each sector reads on its
// own what it read before, less the flyby where the target lacks it; a TR5 target keeps every
// word, shared as it was.
TEST(FloorDataRewrite, EntriesSharingAFlybysWordReadAsBefore) {
    const std::vector<std::uint16_t> words{
        0,
        E | Trig(0), kSetup, E | Act(12, 3),             // word 1: a trigger starting flyby 3 alone
        E | 1, 5,                                        // word 4: a portal to room 5
        E | Trig(0), kSetup, Act(0, 1), E | Act(12, 2),  // word 6: an item and flyby 2
        E | Trig(0), kSetup, E | Act(0, 2),              // word 10
    };
    std::vector<PlacedSector> sectors;
    for (std::uint16_t at : {1, 4, 6, 10, 10}) sectors.push_back({1, 1, at, RoomSector{at, 0, 255, 4, 255, -8}});
    const std::vector<std::vector<std::uint16_t>> before{
        {E | Trig(0), kSetup, E | Act(12, 3), E | 1},
        {E | 1, 5},
        {E | Trig(0), kSetup, Act(0, 1), E | Act(12, 2), E | Trig(0)},
        {E | Trig(0), kSetup, E | Act(0, 2)},
        {E | Trig(0), kSetup, E | Act(0, 2)},
    };
    const FloorDataRewrite tr5 = RewriteFloorData(LevelVersion::Tr5, words, sectors, {});
    EXPECT_EQ(tr5.words, words);
    for (std::size_t k = 0; k < sectors.size(); ++k) EXPECT_EQ(EntryOf(tr5, k, true), before[k]) << k;

    for (LevelVersion target : {LevelVersion::Tr1, LevelVersion::Tr2, LevelVersion::Tr3}) {
        SCOPED_TRACE(VersionName(target));
        const FloorDataRewrite r = RewriteFloorData(target, words, sectors, {});
        EXPECT_TRUE(r.notes.empty());
        EXPECT_EQ(r.sectors[0].FloorDataIndex, 0);  // the trigger held nothing else
        EXPECT_EQ(EntryOf(r, 1), before[1]);
        EXPECT_EQ(EntryOf(r, 2), (std::vector<std::uint16_t>{E | Trig(0), kSetup, E | Act(0, 1)}));
        EXPECT_EQ(EntryOf(r, 3), before[3]);
        EXPECT_EQ(r.sectors[4].FloorDataIndex, r.sectors[3].FloorDataIndex);  // still shared
        EXPECT_EQ(r.tally(FloorChange::FlybyActions).count, 2u);
        EXPECT_EQ(r.tally(FloorChange::TriggersLeftOut).count, 1u);
    }
}

// An entry TOMB4 cannot read whole (an unknown function, one running past the end, one
// starting on another's operand and running out) is cut after its last whole function and
// named; the sectors beside it keep theirs.
TEST(FloorDataRewrite, ADamagedEntryCostsOnlyItsSector) {
    const struct {
        const char* name;
        std::vector<std::uint16_t> words;
        std::uint16_t damaged;                // the damaged sector's index
        std::vector<std::uint16_t> keeps;     // what the damaged sector still reads
        const char* detail;
    } cases[] = {
        {"a triangle missing its corner word", {0, E | 5, E | 7}, 2, {}, "word 2"},
        {"an unknown function first", {0, E | 5, E | 30, 0}, 2, {}, "word 2"},
        {"a slope, then an unknown function", {0, E | 5, 2, 0x0101, E | 30}, 2, {E | 2, 0x0101}, "word 4"},
        {"a trigger running past the end", {0, E | 5, 2, 0x0101, E | Trig(0), kSetup, Act(0, 1)}, 2, {E | 2, 0x0101},
         "word 4"},
        {"an entry starting on a slope's operand (a portal missing its room)", {0, E | 5, E | 2, 0x0101}, 3, {}, "word 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PlacedSector> sectors{{0, 1, 1, RoomSector{1, 0, 255, 4, 255, -8}},
                                                {0, 1, 2, RoomSector{c.damaged, 0, 255, 4, 255, -8}}};
        const FloorDataRewrite r = RewriteFloorData(LevelVersion::Tr1, c.words, sectors, {});
        EXPECT_EQ(EntryOf(r, 0), std::vector<std::uint16_t>{E | 5});
        EXPECT_EQ(EntryOf(r, 1), c.keeps);
        if (c.keeps.empty()) {
            EXPECT_EQ(r.sectors[1].FloorDataIndex, 0);
        }
        ASSERT_EQ(r.notes.size(), 1u);
        EXPECT_EQ(r.notes[0].place, "room 0 sector 1,2");
        EXPECT_EQ(r.notes[0].detail, c.detail);
        EXPECT_EQ(FloorDataChangeLines(r, "TR1").at(0),
                  "Floor data: 1 sector whose entries cannot be read whole cut after its last whole entry (room 0 "
                  "sector 1,2)");
    }
}

// Links the games would follow into nothing: a portal to a room the level lacks, a room below
// it lacks, a room above that does not lie over the sector; a camera and a flyby sequence the
// level lacks. Each is left out and named; an open triangle left without its room is solid.
TEST(FloorDataRewrite, LinksAndViewsTheLevelLacksAreLeftOut) {
    FloorDataLevel level;
    // Room 1 lies under room 0; room 2 far off.
    level.rooms = std::vector<RoomFootprint>{{0, 0, 4, 4}, {0, 0, 4, 4}, {20480, 0, 2, 2}};
    level.cameras = 2;
    level.flybySequences = std::vector<bool>{true, true};
    const std::vector<std::uint16_t> words{
        0,
        E | 1, 9,                                                    // word 1: a portal to room 9
        E | Trig(0), kSetup, Act(1, 4), 0, Act(12, 3), 0, Act(1, 1), 0, Act(12, 1), E,  // word 3
        E | 11, 0,                                                   // word 13: an open triangle
    };
    const std::vector<PlacedSector> sectors{
        {0, 1, 1, RoomSector{1, 0, 1, 4, 2, -8}},    // room below 1 holds it, room above 2 does not
        {0, 1, 2, RoomSector{3, 0, 7, 4, 255, -8}},  // room below 7: none
        {0, 2, 2, RoomSector{13, 0, 1, 4, 255, -8}},
        {0, 2, 1, RoomSector{13, 0, 7, 4, 255, -8}},
    };
    const FloorDataRewrite r = RewriteFloorData(LevelVersion::Tr5, words, sectors, level);
    EXPECT_EQ(r.sectors[0].FloorDataIndex, 0);
    EXPECT_EQ(r.sectors[0].RoomBelow, 1);
    EXPECT_EQ(r.sectors[0].RoomAbove, 255);
    EXPECT_EQ(r.sectors[1].RoomBelow, 255);
    EXPECT_EQ(EntryOf(r, 1, true), (std::vector<std::uint16_t>{E | Trig(0), kSetup, Act(1, 1), 0, Act(12, 1), E}));
    std::vector<std::string> notes;
    for (const FloorDataNote& n : r.notes) notes.push_back(n.place + ": " + n.detail);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "room 0 sector 1,1: room above 2, which does not cover it",
                         "room 0 sector 1,2: room below 7",
                         "room 0 sector 2,1: room below 7",
                         "room 0 sector 1,1: portal to room 9",
                         "room 0 sector 1,2: camera 4",
                         "room 0 sector 1,2: flyby sequence 3",
                     }));
    const std::vector<std::string> lines = FloorDataChangeLines(r, "TR5");
    EXPECT_EQ(lines.at(0), "Floor data: 4 links to rooms the level lacks left out (room 0 sector 1,1; room 0 sector "
                           "1,2; room 0 sector 2,1)");
    EXPECT_EQ(lines.at(1),
              "Floor data: 2 actions naming cameras or flyby sequences the level lacks left out (room 0 sector 1,2)");

    // In TR1 the open triangle over its room opens the whole sector; over none it is a slope.
    const FloorDataRewrite tr1 = RewriteFloorData(LevelVersion::Tr1, words, sectors, level);
    EXPECT_EQ(tr1.sectors[2].FloorDataIndex, 0);
    EXPECT_EQ(tr1.sectors[2].RoomBelow, 1);
    EXPECT_EQ(tr1.tally(FloorChange::TrianglesOpened).places, std::vector<std::string>{"room 0 sector 2,2"});
    EXPECT_EQ(tr1.tally(FloorChange::SplitsSloped).places, std::vector<std::string>{"room 0 sector 2,1"});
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
