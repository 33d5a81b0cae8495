// Generated levels hold what the games need to play them: every link between rooms lands in
// a room covering it, every item shows an object the level holds inside the game's object
// table, Lara stands on a floor of her room, every trigger, box and overlap names something
// that exists. Read by the games' rules (test_support/level_consistency), for every version and
// every kind of sample level; and the checker itself catches each kind of broken link.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "formats/level_version.h"
#include "test_support/level_consistency.h"
#include "tools/levelgen/levelgen.h"

using namespace vosk;
using vosk::gen::GenOptions;
using vosk::test::ConsistencyFindings;

namespace {

std::string PathFor(LevelVersion v) { return gen::DefaultFileName(v, 1); }

struct Sample {
    const char* name;
    GenOptions options;
    std::vector<std::int32_t> deliberate;  // --extra-items objects
};

std::vector<Sample> Samples() {
    std::vector<Sample> out;
    for (LevelVersion v : {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2, LevelVersion::Tr3,
                           LevelVersion::Tr4, LevelVersion::Tr5})
        for (std::uint32_t seed : {1u, 2u, 12u}) {
            out.push_back({"plain", {.version = v, .seed = seed, .rooms = seed == 12 ? 4 : 3}, {}});
            out.push_back({"one room", {.version = v, .seed = seed, .rooms = 1}, {}});
            // Objects past an older game's table, and one with neither moveable nor sprites.
            const std::vector<std::int16_t> extra = {351, 427, 445, 190};
            out.push_back({"extra items", {.version = v, .seed = seed, .rooms = 5, .extraItemObjects = extra},
                           {351, 427, 445, 190}});
            if (v == LevelVersion::Tr4 || v == LevelVersion::Tr5)
                out.push_back({"animating items", {.version = v, .seed = seed, .rooms = 4, .animatingItems = 9}, {}});
        }
    out.push_back({"TR3 first word", {.version = LevelVersion::Tr3, .tr3Word = kVersionWordTr3a, .seed = 5}, {}});
    out.push_back({"TR5 game rooms", {.version = LevelVersion::Tr5, .seed = 5, .tr5GameRoomLayout = true}, {}});
    return out;
}

TEST(GeneratedLevelConsistency, EveryKindOfSampleLevelOfEveryVersionHoldsWhatItNames) {
    for (const Sample& s : Samples()) {
        const auto bytes = gen::GenerateLevel(s.options);
        const auto findings = ConsistencyFindings(bytes, PathFor(s.options.version), {.deliberateObjects = s.deliberate});
        EXPECT_TRUE(findings.empty()) << VersionName(s.options.version) << " " << s.name << ", seed "
                                      << s.options.seed << ":\n" << test::Describe(findings);
    }
}

// The floor data the level editor writes (--editor-floor-data) is held to the same rules: its
// slopes and split surfaces stay inside their rooms, its open triangles lead into rooms covering
// them, its triggers name what the level holds, and the player stands on her floor. Damaged
// floor data (--damaged-floor-data) breaks the readable-entry rule, on purpose, and no other.
TEST(GeneratedLevelConsistency, EditorFloorDataHoldsWhatItNames) {
    std::vector<GenOptions> cases;
    for (std::uint32_t seed : {1u, 2u, 12u}) {
        cases.push_back({.version = LevelVersion::Tr4, .seed = seed, .rooms = 4, .editorFloorData = true});
        cases.push_back({.version = LevelVersion::Tr4, .seed = seed, .rooms = 4, .editorFloorData = true, .animatingItems = 9});
        cases.push_back({.version = LevelVersion::Tr4, .seed = seed, .rooms = 8, .editorFloorData = true});
    }
    cases.push_back({.version = LevelVersion::Tr4, .seed = 33, .rooms = 8, .pages = 1, .compressionLevel = 1,
                     .editorFloorData = true, .animatingItems = 3});
    for (GenOptions o : cases) {
        const std::string which = "seed " + std::to_string(o.seed) + ", " + std::to_string(o.rooms) + " rooms, " +
                                  std::to_string(o.animatingItems) + " animating items";
        const auto findings = ConsistencyFindings(gen::GenerateLevel(o), PathFor(o.version));
        EXPECT_TRUE(findings.empty()) << which << ":\n" << test::Describe(findings);

        o.damagedFloorData = true;
        const auto damaged = ConsistencyFindings(gen::GenerateLevel(o), PathFor(o.version));
        EXPECT_FALSE(damaged.empty()) << which << ", damaged";
        for (const auto& f : damaged) EXPECT_EQ(f.rule, "floor data") << which << ", damaged: " << f.text;
    }
}

// One damage per case on an otherwise sound level, and the rule the checker must name.
struct Damage {
    const char* what;
    LevelVersion version;
    std::function<void(gen::Level&)> damage;
    const char* rule;
    const char* text;  // part of the finding's text
};

gen::RoomSector& InnerSector(gen::Level& l, int room = 0) {
    gen::Room& r = l.rooms[static_cast<std::size_t>(room)];
    return r.sectors[static_cast<std::size_t>(1 * r.numZSectors + 1)];
}

// Points room 0's inner sector (1,1) at a new floor data entry.
void PutEntry(gen::Level& l, std::vector<std::uint16_t> words) {
    InnerSector(l).floorDataIndex = static_cast<std::uint16_t>(l.floorData.size());
    l.floorData.insert(l.floorData.end(), words.begin(), words.end());
}

const Damage kDamages[] = {
    {"a portal to a room the level lacks", LevelVersion::Tr4,
     [](gen::Level& l) { PutEntry(l, {0x8001, 508}); }, "portal room", "portal to room 508, which the level lacks"},
    {"a portal to a room far away", LevelVersion::Tr1,
     [](gen::Level& l) { PutEntry(l, {0x8001, 2}); }, "portal room", "does not cover the sector"},
    {"a portal back to its own room", LevelVersion::Tr2,
     [](gen::Level& l) { PutEntry(l, {0x8001, 0}); }, "portal room", "its own room"},
    {"a room below the level lacks", LevelVersion::Tr3,
     [](gen::Level& l) { InnerSector(l).roomBelow = 9; }, "room below", "room below 9, which the level lacks"},
    {"a room above not over the sector", LevelVersion::Tr5,
     [](gen::Level& l) { InnerSector(l).roomAbove = 2; }, "room above", "room above 2 does not cover it"},
    {"an item past TR1's object table", LevelVersion::Tr1,
     [](gen::Level& l) { l.items[1].objectId = 304; }, "item object", "past the game's 191 object types"},
    {"an item of an object the level does not hold", LevelVersion::Tr2,
     [](gen::Level& l) { l.items[1].objectId = 7; l.moveables.erase(std::remove_if(l.moveables.begin(), l.moveables.end(),
         [](const gen::Moveable& m) { return m.objectId == 7; }), l.moveables.end()); },
     "item object", "no moveable or sprite sequence"},
    {"an item in a room the level lacks", LevelVersion::Tr4,
     [](gen::Level& l) { l.items[2].room = 40; }, "item room", "room 40"},
    {"Lara inside a wall", LevelVersion::Tub,
     [](gen::Level& l) { l.items[0].x = l.rooms[0].x + 512; }, "player floor", "outside the inner sectors"},
    {"Lara above her floor", LevelVersion::Tr3,
     [](gen::Level& l) { l.items[0].y -= 512; }, "player floor", "her feet at"},
    {"a trigger naming a camera the level lacks", LevelVersion::Tr1,
     [](gen::Level& l) { PutEntry(l, {0x8004, 0x3E00, (1 << 10) | 9, 0x8000}); }, "trigger camera", "camera 9 of 3"},
    {"a trigger naming an item the level lacks", LevelVersion::Tr3,
     [](gen::Level& l) { PutEntry(l, {0x8004, 0x3E00, 0x8000 | 300}); }, "trigger item", "item 300"},
    {"a trigger naming a flyby sequence the level lacks", LevelVersion::Tr4,
     [](gen::Level& l) { PutEntry(l, {0x8004, 0x3E00, (12 << 10) | 7, 0x8000}); }, "trigger flyby", "flyby sequence 7"},
    {"a floor data entry past the end", LevelVersion::Tr2,
     [](gen::Level& l) { PutEntry(l, {0x0002, 0x0101}); }, "floor data", "runs past the end"},
    {"a floor slope below the room's bottom", LevelVersion::Tr1,
     [](gen::Level& l) { InnerSector(l).floor = static_cast<std::int8_t>(l.rooms[0].yBottom / 256); PutEntry(l, {0x8002, 0x0202}); },
     "slope", "below the room's bottom"},
    {"a split floor stepped below the room's bottom", LevelVersion::Tr4,
     [](gen::Level& l) { InnerSector(l).floor = static_cast<std::int8_t>(l.rooms[0].yBottom / 256); PutEntry(l, {0x8007 | (2 << 10), 0x0000}); },
     "slope", "split floor reaches down to"},
    {"a split ceiling tilted above the room's top", LevelVersion::Tr3,
     [](gen::Level& l) { InnerSector(l).ceiling = static_cast<std::int8_t>(l.rooms[0].yTop / 256); PutEntry(l, {0x800A, 0x0300}); },
     "slope", "split ceiling reaches up to"},
    {"a sector box the level lacks", LevelVersion::Tr2,
     [](gen::Level& l) { InnerSector(l).boxIndex = 77; }, "sector box", "box 77 of 5"},
    {"a TR4 sector box the level lacks", LevelVersion::Tr4,
     [](gen::Level& l) { InnerSector(l).boxIndex = 77 << 4; }, "sector box", "box 77 of 5"},
    {"an overlap naming a box the level lacks", LevelVersion::Tr5,
     [](gen::Level& l) { l.overlaps[0] = 0x8000 | 99; }, "overlap", "overlaps box 99"},
    {"a visibility portal to a room the level lacks", LevelVersion::Tr3,
     [](gen::Level& l) { l.rooms[1].portals[0].adjoiningRoom = 33; }, "portal room", "visibility portal to room 33"},
};

TEST(GeneratedLevelConsistency, TheCheckerNamesEachBrokenLinkWithItsPlace) {
    for (const Damage& d : kDamages) {
        gen::Level level = gen::Generate({.version = d.version, .seed = 3, .rooms = 3});
        ASSERT_TRUE(ConsistencyFindings(gen::Serialize(level), PathFor(d.version)).empty()) << d.what;
        d.damage(level);
        const auto findings = ConsistencyFindings(gen::Serialize(level), PathFor(d.version));
        bool named = false;
        for (const auto& f : findings) named = named || (f.rule == d.rule && f.text.find(d.text) != std::string::npos);
        EXPECT_TRUE(named) << d.what << ": wanted " << d.rule << " \"" << d.text << "\", found:\n" << test::Describe(findings);
    }
}

}  // namespace
