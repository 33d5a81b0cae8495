#pragma once
// Prints a walked level as a readable table or as JSON.

#include <ostream>
#include <string_view>

#include "formats/level_map.h"

namespace vosk::levelinfo {

void PrintTable(std::ostream& out, std::string_view path, const LevelMap& map, bool withMeshes);
void PrintJson(std::ostream& out, std::string_view path, const LevelMap& map, bool withMeshes);

}  // namespace vosk::levelinfo
