/*
 * Plans which source items the new level keeps and how they are numbered, and phrases the items
 * left out. PlanItems walks the items once in order, so kept items keep their relative order and
 * leftOut comes out ascending. ItemsLeftOutLine reads that list back against the same object
 * numbers.
 */
#include "checks/item_plan.h"

#include <algorithm>

#include "checks/engine_limits.h"

namespace vosk {

namespace {

// A negative object number is never in the table.
bool InTable(std::int16_t object, LevelVersion target) {
    return object >= 0 && static_cast<std::uint32_t>(object) < ObjectTableSize(target);
}

}  // namespace

ItemPlan PlanItems(LevelVersion target, std::span<const std::int16_t> objectIds, bool eraseItems,
                   std::span<const std::uint8_t> keptAsScenery) {
    ItemPlan plan;
    plan.newIndex.assign(objectIds.size(), -1);
    for (std::size_t i = 0; i < objectIds.size(); ++i) {
        // Scenery items are skipped before any other test, so they are neither kept nor left out,
        // even under erase items.
        if (i < keptAsScenery.size() && keptAsScenery[i]) continue;
        if (eraseItems) {
            // Under erase items only the first object-0 item is kept, as index 0; the break leaves
            // every later item at -1, and nothing is ever left out.
            if (objectIds[i] != 0) continue;
            plan.newIndex[i] = 0;
            plan.kept = 1;
            break;
        }
        if (!InTable(objectIds[i], target)) {
            plan.leftOut.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        plan.newIndex[i] = static_cast<std::int32_t>(plan.kept++);
    }
    return plan;
}

std::string ItemsLeftOutLine(std::span<const std::uint32_t> leftOut, std::span<const std::int16_t> objectIds,
                             LevelVersion target) {
    if (leftOut.empty()) return {};
    std::vector<std::int16_t> objects;
    for (std::uint32_t i : leftOut) objects.push_back(objectIds[i]);
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    std::string list;
    for (std::int16_t o : objects) list += (list.empty() ? "" : ", ") + std::to_string(o);
    return "Items left out: " + std::to_string(leftOut.size()) + ", objects the " + GameName(target) +
           " game has no slot for (" + list + ")";
}

std::vector<std::int32_t> NotEmpty(std::vector<std::int32_t> newIndex) {
    if (newIndex.empty()) newIndex.push_back(-1);
    return newIndex;
}

}  // namespace vosk
