#pragma once
// Which of the source's items the new level holds, and at which index: the numbering trigger
// actions naming items follow. One place, read by the conversion and the check alike.

#include <cstdint>
#include <vector>

#include "checks/level_counts.h"

namespace vosk {

// `map[i]`: the new level's index of source item i, -1 when it does not hold it. Empty when
// every item keeps its index. "Erase items" keeps the first player item only, as item 0.
std::vector<std::int32_t> ItemIndexMapFor(const NewLevelInputs& in);

}  // namespace vosk
