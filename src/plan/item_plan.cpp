/*
 * Builds a conversion's item plan and turns it into report lines. `PlanItems` walks the source
 * items once, in order: it skips scenery, applies each object's fate, and numbers the kept items
 * densely. The three line builders read the plan's lists back, and `NotEmpty` guards a numbering
 * handed to the floor data rewrite.
 */
#include "plan/item_plan.h"

#include <algorithm>

#include "checks/engine_limits.h"
#include "plan/counterparts.h"

namespace vosk {

namespace {

bool InTable(std::int16_t object, LevelVersion target) {
    return object >= 0 && static_cast<std::uint32_t>(object) < ObjectTableSize(target);
}

}  // namespace

ItemPlan PlanItems(LevelVersion target, std::span<const std::int16_t> objectIds, bool eraseItems,
                   std::span<const std::uint8_t> keptAsScenery, const ObjectFates& fates) {
    ItemPlan plan;
    // Every item starts unheld with its own object number, so an item that any branch below skips
    // stays that way.
    plan.newIndex.assign(objectIds.size(), -1);
    plan.newObject.assign(objectIds.begin(), objectIds.end());
    std::map<std::int32_t, ObjectTurn> turned;
    for (std::size_t i = 0; i < objectIds.size(); ++i) {
        if (i < keptAsScenery.size() && keptAsScenery[i]) continue;
        const auto fate = fates.find(objectIds[i]);
        if (fate != fates.end() && fate->second.kind == ObjectFate::Kind::NoCounterpart) {
            // With items erased, items without a counterpart are dropped without being listed.
            if (!eraseItems) plan.noCounterpart.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        const bool becomes = fate != fates.end() && fate->second.kind == ObjectFate::Kind::Become;
        const std::int16_t object = becomes ? static_cast<std::int16_t>(fate->second.to) : objectIds[i];
        if (eraseItems) {
            // The first item whose resulting object is 0 becomes index 0 and ends the loop. Items
            // before it stay unheld, and if none matches, `kept` stays 0.
            if (object != 0) continue;
            plan.newIndex[i] = 0;
            plan.newObject[i] = 0;
            plan.kept = 1;
            break;
        }
        // Negative numbers and numbers at or past the target's object table size are left out.
        if (!InTable(object, target)) {
            plan.leftOut.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        plan.newObject[i] = object;
        plan.newIndex[i] = static_cast<std::int32_t>(plan.kept++);
        if (becomes) {
            // Keyed by source object, so three items of object 5 that become 12 make one turn with
            // an item count of 3.
            ObjectTurn& t = turned.try_emplace(objectIds[i], ObjectTurn{objectIds[i], object, fate->second.toName, 0})
                                .first->second;
            ++t.items;
        }
    }
    // The map's order lists the turns ascending by source object number.
    for (auto& [from, turn] : turned) plan.turned.push_back(std::move(turn));
    return plan;
}

std::string ItemsLeftOutLine(std::span<const std::uint32_t> leftOut, std::span<const std::int16_t> objectIds,
                             LevelVersion target) {
    if (leftOut.empty()) return {};
    std::vector<std::int16_t> objects;
    for (std::uint32_t i : leftOut) objects.push_back(objectIds[i]);
    std::sort(objects.begin(), objects.end());
    // After sorting and removing duplicates, each object appears once in ascending order. For
    // example, 451, 427, 451 becomes 427, 451, while the reported count stays 3.
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    std::string list;
    for (std::int16_t o : objects) list += (list.empty() ? "" : ", ") + std::to_string(o);
    return "Items left out: " + std::to_string(leftOut.size()) + ", objects the " + GameName(target) +
           " game has no slot for (" + list + ")";
}

std::string ObjectsTurnedLine(const ItemPlan& plan, LevelVersion target) {
    if (plan.turned.empty()) return {};
    std::string list;
    for (const ObjectTurn& t : plan.turned) {
        list += (list.empty() ? "" : ", ") + std::to_string(t.items) + " " + Tr4ObjectName(t.from) + " -> " + t.toName +
                " (" + std::to_string(t.to) + ")";
    }
    return std::string("Objects turned into the ") + GameName(target) + " game's own: " + list;
}

std::string NoCounterpartLine(const ItemPlan& plan, std::span<const std::int16_t> objectIds) {
    if (plan.noCounterpart.empty()) return {};
    std::map<std::int16_t, std::size_t> counts;
    // Counting in a map lists each object once, ascending by number.
    for (std::uint32_t i : plan.noCounterpart) ++counts[objectIds[i]];
    std::string list;
    for (const auto& [object, n] : counts)
        list += (list.empty() ? "" : ", ") + Tr4ObjectName(object) + " x" + std::to_string(n);
    return "Items left out: " + std::to_string(plan.noCounterpart.size()) +
           ", TR4 objects the base level has no counterpart for (" + list + ")";
}

std::vector<std::int32_t> NotEmpty(std::vector<std::int32_t> newIndex) {
    // A single -1 ensures the floor data rewrite never sees an empty numbering, which it would
    // read as every item keeping its index.
    if (newIndex.empty()) newIndex.push_back(-1);
    return newIndex;
}

}  // namespace vosk
