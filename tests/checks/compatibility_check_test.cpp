// The compatibility check over generated levels: each kind of finding, for each target it
// applies to, with its count; and nothing at all on a clean pair.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "checks/check_fixture.h"
#include "checks/engine_limits.h"

using namespace vosk;
using namespace vosk::test;

namespace {

constexpr LevelVersion kTargets[] = {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2, LevelVersion::Tr3,
                                     LevelVersion::Tr5};

std::string Lines(const std::vector<Finding>& findings) {
    std::string all;
    for (const Finding& f : findings) all += f.line() + "\n";
    return all;
}

struct Case {
    const char* name;
    std::function<void(CheckPair&)> fault;
    CheckOptions options;
    std::vector<LevelVersion> targets;  // where the finding is expected; elsewhere none at all
    std::string expected;               // the finding's text; "%g" stands for the game's name
};

std::string ForGame(std::string text, LevelVersion target) {
    auto at = text.find("%g");
    if (at != std::string::npos) text.replace(at, 2, GameName(target));
    return text;
}

const std::vector<LevelVersion> kAll(std::begin(kTargets), std::end(kTargets));
const std::vector<LevelVersion> kTr1Tr2 = {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2};
const std::vector<LevelVersion> kTr1ToTr3 = {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2,
                                             LevelVersion::Tr3};

// Item 2 of a decorative object (ANIMATING1) the source defines: the conversion keeps it as
// room scenery, wherever the base does not hold that object as the source does.
void DecorativeThirdItem(CheckPair& p) {
    p.source.moveables.push_back({427, 1, 0, 0, 0, 0xFFFF});
    p.source.items[2].objectId = 427;
}

const Case kCases[] = {
    {"item of an object the base lacks", [](CheckPair& p) { p.source.items[2].objectId = FreeObject(p); }, {}, kAll,
     "1 item's object has no moveable or sprite in the base level"},
    // TR1 holds 191 object types, TR2 265, TR3 376, TR5 460: the new level leaves the item
    // out, and the check names only what it holds.
    {"item past the game's object table, the base lacking it too",
     [](CheckPair& p) { p.source.items[2].objectId = 300; }, {}, {LevelVersion::Tr3, LevelVersion::Tr5},
     "1 item's object has no moveable or sprite in the base level"},
    {"item past every game's object table", [](CheckPair& p) { p.source.items[2].objectId = 470; }, {}, {}, ""},
    {"item kept as scenery", DecorativeThirdItem, {}, {}, ""},
    // With the items erased nothing is scenery, and the item goes with the rest.
    {"decorative item erased", DecorativeThirdItem, {true, false}, {}, ""},
    // An item of TR4's own object that no target has (FreeObject: from 100 on, SAS_CAPTAIN_MIP
    // and the like), defined by the source and not by the base.
    {"item of TR4's own object without a counterpart",
     [](CheckPair& p) {
         const std::int16_t id = FreeObject(p);
         p.source.moveables.push_back({static_cast<std::uint32_t>(id), 1, 0, 0, 0, 0xFFFF});
         p.source.items[2].objectId = id;
     },
     {}, kAll, "1 item's object is TR4's own, and the base level holds no counterpart of it"},
    {"pick-up drawn from a base sprite sequence",
     [](CheckPair& p) {
         const std::int16_t id = FreeObject(p);
         p.base.spriteSequences[0].objectId = id;
         p.source.items[2].objectId = id;
     },
     {}, {}, ""},
    {"erased items are not checked", [](CheckPair& p) { p.source.items[2].objectId = FreeObject(p); }, {true, false},
     {}, ""},
    {"room static mesh the base lacks", [](CheckPair& p) { p.source.rooms[0].staticMeshes[0].meshId = 999; }, {},
     kAll, "1 room static mesh has no static mesh in the base level"},
    {"erased static meshes (TR3, TR5 writers)",
     [](CheckPair& p) { p.source.rooms[0].staticMeshes[0].meshId = 999; }, {false, true}, kTr1Tr2,
     "1 room static mesh has no static mesh in the base level"},
    // What the conversion rewrites or leaves out is not named: the check reads the floor data
    // as the conversion writes it.
    {"monkey-swing ceiling, left out", [](CheckPair& p) { PointFirstSector(p.source, {LastWord(Function(19))}); },
     {}, {}, ""},
    {"triangulated floor, made a slope", [](CheckPair& p) { PointFirstSector(p.source, {LastWord(Function(7)), 0}); },
     {}, {}, ""},
    {"trigger triggerer (TR4 meaning), left out",
     [](CheckPair& p) { PointFirstSector(p.source, {LastWord(Function(20))}); }, {}, {}, ""},
    {"skeleton trigger type, a plain trigger", [](CheckPair& p) { PointFirstSector(p.source, Trigger(13, 0, 1)); },
     {}, {}, ""},
    {"antitrigger type, an antipad in TR1", [](CheckPair& p) { PointFirstSector(p.source, Trigger(9, 0, 1)); }, {},
     {}, ""},
    {"cut scene action, left out", [](CheckPair& p) { PointFirstSector(p.source, Trigger(0, 13, 0)); }, {}, {}, ""},
    {"flyby sequence, left out but in TR5", [](CheckPair& p) { PointFirstSector(p.source, Trigger(0, 12, 0)); }, {},
     {}, ""},
    // An action naming an item the new level does not hold is left out, TR5's included.
    {"item past the erased items, its action left out",
     [](CheckPair& p) { PointFirstSector(p.source, Trigger(0, 0, 3)); }, {true, false}, {}, ""},
    {"item past the items, its action left out", [](CheckPair& p) { PointFirstSector(p.source, Trigger(0, 0, 40)); },
     {}, {}, ""},
    {"item within the items", [](CheckPair& p) { PointFirstSector(p.source, Trigger(0, 0, 3)); }, {}, {}, ""},
    {"camera past the cameras",
     [](CheckPair& p) {
         PointFirstSector(p.source, Trigger(0, 1, static_cast<std::uint16_t>(p.source.cameras.size())));
     },
     {}, kAll, "1 trigger names a camera past the level's camera count (3)"},
    // Links and views the games would follow into nothing (TRX Room_GetSector, TOMB4 GetFloor
    // and TestTriggers index them unchecked): the conversion leaves them out, and the check names
    // them.
    {"portal to a room the level lacks",
     [](CheckPair& p) { PointFirstSector(p.source, {LastWord(Function(1)), 40}); }, {}, kAll,
     "1 floor data link leads to a room the level lacks there"},
    {"room below the level lacks", [](CheckPair& p) { p.source.rooms[0].sectors[0].roomBelow = 40; }, {}, kAll,
     "1 floor data link leads to a room the level lacks there"},
    {"room above not over the sector", [](CheckPair& p) { p.source.rooms[0].sectors[0].roomAbove = 1; }, {}, kAll,
     "1 floor data link leads to a room the level lacks there"},
    {"flyby sequence no flyby camera belongs to", [](CheckPair& p) { PointFirstSector(p.source, Trigger(0, 12, 9)); },
     {}, {LevelVersion::Tr5}, "1 trigger starts a flyby sequence no flyby camera of the level belongs to"},
    {"sound the base's map lacks",
     [](CheckPair& p) {
         std::uint16_t silent = 0;
         while (p.base.soundMap[silent] >= 0) ++silent;
         p.source.soundSources[1].soundId = silent;
     },
     {}, kAll, "1 sound source plays a sound the base level's sound map does not hold"},
    {"300 items", [](CheckPair& p) { p.source.items.resize(300, p.source.items[1]); }, {}, kTr1Tr2,
     "300 items; the %g game holds 256"},
    // The items left out are not counted: 256 remain.
    {"300 items, 44 past the game's object table",
     [](CheckPair& p) {
         p.source.items.resize(300, p.source.items[1]);
         for (std::size_t i = 256; i < 300; ++i) p.source.items[i].objectId = 470;
     },
     {}, {}, ""},
    {"1600 vertices in a room",
     [](CheckPair& p) { p.source.rooms[0].vertices.resize(1600, p.source.rooms[0].vertices[0]); }, {},
     {LevelVersion::Tr2}, "1 room has more vertices than the %g game holds (1500 a room)"},
};

TEST(CompatibilityCheck, ACleanPairHasNoFinding) {
    for (LevelVersion target : kTargets) {
        CheckPair p = CleanPair(target, 3);
        EXPECT_EQ(Lines(FindingsOf(p, target)), "") << VersionName(target);
    }
}

TEST(CompatibilityCheck, EachFindingForEachTargetItAppliesTo) {
    for (const Case& c : kCases) {
        for (LevelVersion target : kTargets) {
            CheckPair p = CleanPair(target, 5);
            c.fault(p);
            std::vector<Finding> found = FindingsOf(p, target, c.options);
            bool expected = std::find(c.targets.begin(), c.targets.end(), target) != c.targets.end();
            SCOPED_TRACE(std::string(c.name) + ", " + VersionName(target) + ":\n" + Lines(found));
            if (!expected) {
                EXPECT_TRUE(found.empty());
                continue;
            }
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].text, ForGame(c.expected, target));
        }
    }
}

// An entry TOMB4 cannot read whole is cut after its last whole function (here: nothing is
// left), and named as such; nothing the target game does not know is left behind.
TEST(CompatibilityCheck, DamagedFloorDataIsNamed) {
    for (LevelVersion target : kTargets) {
        CheckPair p = CleanPair(target, 5);
        PointFirstSector(p.source, {Function(7)});  // a triangle whose corner word is missing
        std::vector<Finding> found = FindingsOf(p, target);
        SCOPED_TRACE(std::string(VersionName(target)) + ":\n" + Lines(found));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].text, "1 floor data entry ends past the floor data or in a function of unknown length");
        EXPECT_EQ(found[0].examples, std::vector<std::string>{"room 0 sector 0,0 (word 1)"});
    }
}

TEST(CompatibilityCheck, ListsTenExamplesAndCountsTheRest) {
    CheckPair p = CleanPair(LevelVersion::Tr3, 7);
    p.source.items.resize(14, p.source.items[1]);
    for (std::size_t i = 1; i < p.source.items.size(); ++i) p.source.items[i].objectId = 300;
    std::vector<Finding> found = FindingsOf(p, LevelVersion::Tr3);
    ASSERT_EQ(found.size(), 1u);
    const std::string line = found[0].line();
    EXPECT_EQ(line.rfind("Warning: 13 items' objects have no moveable or sprite in the base level: item 1 (object 300, room ", 0),
              0u)
        << line;
    EXPECT_EQ(found[0].examples.size(), 10u);
    EXPECT_NE(line.find("; and 3 more"), std::string::npos) << line;
}

}  // namespace
