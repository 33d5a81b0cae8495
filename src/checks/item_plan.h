#pragma once
// Which of a conversion's source items the new level holds, and where. An item whose object
// number lies past the target game's object table is left out: the game refuses the whole
// level for it. "Erase items" keeps only the first item with object 0 (the player). Items kept
// as room scenery are not items of the new level. The others keep their order and are
// numbered densely. The conversion writes the items by this plan and maps trigger actions by
// it; the compatibility check checks the items it keeps.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/level_version.h"

namespace vosk {

struct ItemPlan {
    // Per source item: its index in the new level, -1 when the new level does not hold it.
    std::vector<std::int32_t> newIndex;
    // Source indices of the items left out for an object past the target's table, ascending.
    std::vector<std::uint32_t> leftOut;
    std::uint32_t kept = 0;
};

// `objectIds`: the source items' object numbers in item order. `keptAsScenery`: per source
// item, true when the conversion turns it into room scenery (empty: none).
ItemPlan PlanItems(LevelVersion target, std::span<const std::int16_t> objectIds, bool eraseItems,
                   std::span<const std::uint8_t> keptAsScenery = {});

// The floor data rewrite reads an empty numbering as "every item keeps its index"; a level
// without items holds none, so its numbering is one -1 and every reference lies past it.
std::vector<std::int32_t> NotEmpty(std::vector<std::int32_t> newIndex);

// "Items left out: 25, objects the TR1 game has no slot for (427, 445, 451, 453)": the count,
// then each object once, ascending. Empty when nothing was left out.
// `leftOut`: ItemPlan::leftOut.
std::string ItemsLeftOutLine(std::span<const std::uint32_t> leftOut, std::span<const std::int16_t> objectIds,
                             LevelVersion target);

}  // namespace vosk
