#pragma once
// Which of the source's items the new level holds, and at which index: the numbering trigger
// actions naming items follow (checks/item_plan.h). Read by the conversion and the check alike.

#include <cstdint>
#include <vector>

#include "checks/level_counts.h"

namespace vosk {

// `map[i]`: the new level's index of source item i, -1 when it does not hold it.
std::vector<std::int32_t> ItemIndexMapFor(const NewLevelInputs& in);

// The floor data rewrite reads an empty map as "every item keeps its index"; a level without
// items holds none, so its map is one -1 and every reference lies past it.
std::vector<std::int32_t> NotEmpty(std::vector<std::int32_t> map);

}  // namespace vosk
