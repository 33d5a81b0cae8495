#include "checks/item_index_map.h"

#include <algorithm>

namespace vosk {

std::vector<std::int32_t> ItemIndexMapFor(const NewLevelInputs& in) {
    if (!in.eraseItems) return {};
    const std::vector<ItemRecord> items = ReadItems(in.source, in.sourceFile);
    // Never empty, which would keep every index: without items every reference is past the map.
    std::vector<std::int32_t> map(std::max<std::size_t>(items.size(), 1), -1);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].objectId == 0) {
            map[i] = 0;
            break;
        }
    return map;
}

}  // namespace vosk
