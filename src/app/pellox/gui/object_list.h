#pragma once
// What the extractor's tree lists for a loaded level: one name per moveable and one per static
// mesh, in table order. A slot without a name (or no name table at all) shows its number.

#include <string>
#include <vector>

#include "wad/level_tables.h"
#include "wad/object_names.h"

namespace vosk::gui {

struct ObjectList {
    std::vector<std::string> moveables;
    std::vector<std::string> statics;
};

ObjectList ListObjects(const LoadedLevel& level, const ObjectNames* names);

}  // namespace vosk::gui
