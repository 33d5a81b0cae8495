#include "checks/item_index_map.h"

#include "checks/item_plan.h"

namespace vosk {

std::vector<std::int32_t> ItemIndexMapFor(const NewLevelInputs& in) {
    return NotEmpty(PlanItems(in.target, ItemObjectIds(ReadItems(in.source, in.sourceFile)), in.eraseItems,
                              in.keptAsScenery)
                        .newIndex);
}

std::vector<std::int32_t> NotEmpty(std::vector<std::int32_t> map) {
    if (map.empty()) map.push_back(-1);
    return map;
}

}  // namespace vosk
