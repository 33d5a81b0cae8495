// Which source items a conversion keeps, per target game: the object table boundaries, "Erase
// items", items turned into scenery, and the line that names the ones left out.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "checks/item_plan.h"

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
