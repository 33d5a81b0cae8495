// Which source items a conversion keeps, per target game: the object table boundaries, "Erase
// items", items turned into scenery, and the line that names the ones left out.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plan/item_plan.h"

using namespace vosk;

namespace {

struct PlanCase {
    const char* name;
    LevelVersion target;
    std::vector<std::int16_t> objects;
    bool erase;
    std::vector<std::uint8_t> scenery;
    std::vector<std::int32_t> newIndex;
    std::vector<std::uint32_t> leftOut;
};

// The games refuse an item at or past their table's size: TR1 191 (TRX ids_tr1.def), TR2 265
// (ids_tr2.def), TR3 376 (tomb3 objects.h), TR5 460 (TOMB5 objects.h); and below 0.
const PlanCase kPlans[] = {
    {"TR1 table", LevelVersion::Tr1, {0, 5, 191, 190, 427, -1, 0}, false, {}, {0, 1, -1, 2, -1, -1, 3}, {2, 4, 5}},
    {"Unfinished Business, TR1's table", LevelVersion::Tub, {190, 191}, false, {}, {0, -1}, {1}},
    {"TR2 table", LevelVersion::Tr2, {0, 191, 264, 265}, false, {}, {0, 1, 2, -1}, {3}},
    {"TR3 table", LevelVersion::Tr3, {265, 375, 376}, false, {}, {0, 1, -1}, {2}},
    {"TR5 table", LevelVersion::Tr5, {375, 459, 460, 464}, false, {}, {0, 1, -1, -1}, {2, 3}},
    {"erase keeps the first player", LevelVersion::Tr1, {5, 0, 427, 0}, true, {}, {-1, 0, -1, -1}, {}},
    {"erase without a player", LevelVersion::Tr2, {5, 427}, true, {}, {-1, -1}, {}},
    {"scenery is neither kept nor left out", LevelVersion::Tr1, {0, 427, 5, 6}, false, {0, 1, 1},
     {0, -1, -1, 1}, {}},
};

TEST(ItemPlan, KeepsTheItemsTheTargetsTableHoldsInOrder) {
    for (const PlanCase& c : kPlans) {
        SCOPED_TRACE(c.name);
        const ItemPlan plan = PlanItems(c.target, c.objects, c.erase, c.scenery);
        EXPECT_EQ(plan.newIndex, c.newIndex);
        EXPECT_EQ(plan.leftOut, c.leftOut);
        std::uint32_t kept = 0;
        for (std::int32_t i : c.newIndex) kept += i >= 0;
        EXPECT_EQ(plan.kept, kept);
    }
}

TEST(ItemPlan, TheLineNamesEachObjectLeftOutOnce) {
    const std::vector<std::int16_t> objects = {0, 453, 427, 445, 12, 451, 427};
    const ItemPlan plan = PlanItems(LevelVersion::Tr1, objects, false);
    EXPECT_EQ(ItemsLeftOutLine(plan.leftOut, objects, LevelVersion::Tr1),
              "Items left out: 5, objects the TR1 game has no slot for (427, 445, 451, 453)");
    const ItemPlan none = PlanItems(LevelVersion::Tr5, objects, false);
    EXPECT_EQ(ItemsLeftOutLine(none.leftOut, objects, LevelVersion::Tr5), "");
}

}  // namespace

namespace {

using Kind = ObjectFate::Kind;

// TR4 objects of a level built with TR4's own: FLAME_EMITTER (143) becomes TR2's (253), DOG
// (91) its doberman (15), KEY_ITEM1 (203) and KEY_HOLE1 (284) TR2's key and keyhole (193, 201);
// SCORPION (55) has no counterpart; 7 is the base's own object and stays.
const ObjectFates kTr2Fates = {
    {143, {Kind::Become, 253, "FLAME_EMITTER"}}, {91, {Kind::Become, 15, "DOBERMAN"}},
    {203, {Kind::Become, 193, "KEY1_ITEM"}},     {284, {Kind::Become, 201, "KEYHOLE1"}},
    {55, {Kind::NoCounterpart, -1, ""}},
};

TEST(ItemPlan, TurnsTr4ObjectsIntoTheTargetsOwnAndLeavesOutTheRest) {
    const std::vector<std::int16_t> objects = {0, 143, 55, 203, 7, 284, 143, 91, 55, 143, 143, 300};
    const ItemPlan plan = PlanItems(LevelVersion::Tr2, objects, false, {}, kTr2Fates);
    EXPECT_EQ(plan.newIndex, (std::vector<std::int32_t>{0, 1, -1, 2, 3, 4, 5, 6, -1, 7, 8, -1}));
    EXPECT_EQ(plan.newObject, (std::vector<std::int16_t>{0, 253, 55, 193, 7, 201, 253, 15, 55, 253, 253, 300}));
    EXPECT_EQ(plan.noCounterpart, (std::vector<std::uint32_t>{2, 8}));
    EXPECT_EQ(plan.leftOut, (std::vector<std::uint32_t>{11}));
    EXPECT_EQ(plan.kept, 9u);
    EXPECT_EQ(ObjectsTurnedLine(plan, LevelVersion::Tr2),
              "Objects turned into the TR2 game's own: 1 DOG -> DOBERMAN (15), 4 FLAME_EMITTER -> FLAME_EMITTER "
              "(253), 1 KEY_ITEM1 -> KEY1_ITEM (193), 1 KEY_HOLE1 -> KEYHOLE1 (201)");
    EXPECT_EQ(NoCounterpartLine(plan, objects),
              "Items left out: 2, TR4 objects the base level has no counterpart for (SCORPION x2)");
    EXPECT_EQ(ItemsLeftOutLine(plan.leftOut, objects, LevelVersion::Tr2),
              "Items left out: 1, objects the TR2 game has no slot for (300)");
}

TEST(ItemPlan, ScenerySkipsTheFatesAndEraseKeepsThePlayerAlone) {
    const std::vector<std::int16_t> objects = {55, 143, 0, 0};
    const ItemPlan scenery = PlanItems(LevelVersion::Tr2, objects, false, std::vector<std::uint8_t>{1, 0}, kTr2Fates);
    EXPECT_TRUE(scenery.noCounterpart.empty());
    EXPECT_EQ(scenery.newIndex, (std::vector<std::int32_t>{-1, 0, 1, 2}));
    // "Erase items" names nothing as left out: every item but the player goes anyway.
    const ItemPlan erased = PlanItems(LevelVersion::Tr2, objects, true, {}, kTr2Fates);
    EXPECT_EQ(erased.newIndex, (std::vector<std::int32_t>{-1, -1, 0, -1}));
    EXPECT_TRUE(erased.noCounterpart.empty());
    EXPECT_EQ(ObjectsTurnedLine(erased, LevelVersion::Tr2), "");
}

}  // namespace
