#pragma once
// What the extractor's tree lists for a loaded level: one name per moveable and one per static
// mesh, in table order. Each shows the name its own game gives it and, where the TR5 name the
// set will use differs, that one beside it: "DOBERMAN (TR5: LARA_HOLSTERS_UZIS)". A slot without
// a name (or no name table at all) shows its number.

#include <string>
#include <vector>

#include "wad/level_tables.h"
#include "wad/object_names.h"

namespace vosk::gui {

struct ObjectList {
    std::vector<std::string> moveables;
    std::vector<std::string> statics;
};

ObjectList ListObjects(const LoadedLevel& level, const ObjectNames* names, const ObjectNames* gameNames = nullptr);

}  // namespace vosk::gui
