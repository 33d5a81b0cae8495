#pragma once
// What a level must hold for the games to play it without reading past their tables: every
// room, item, object, camera, flyby sequence and box a reference names exists, and every link
// between rooms lands inside the room it names. The level is read here by the games' own rules
// (cited per rule in the .cpp); the project's section walker only says where each section and
// room lies.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/level_version.h"

namespace vosk::test {

struct ConsistencyFinding {
    std::string rule;  // the rule's short name, e.g. "portal room", "item object"
    std::string text;  // where and what, e.g. "room 0 sector (4,1): floor data portal to room 508"
};

struct ConsistencyOptions {
    // Objects placed on purpose past the game's object table or without a moveable (levelgen
    // --extra-items): items of them are passed over.
    std::vector<std::int32_t> deliberateObjects;
};

// How many object types the item loader of the game playing version v holds an item's object
// number below (TR1 and Unfinished Business 191, TR2 265, TR3 376, TR4 465, TR5 460).
std::int32_t GameObjectTable(LevelVersion v);

// Every broken rule of the level at `path` (the path decides the version with the first word).
// Throws what the walk throws when the level does not walk at all.
std::vector<ConsistencyFinding> ConsistencyFindings(std::span<const std::uint8_t> level, const std::string& path,
                                                    const ConsistencyOptions& options = {});

// The findings one to a line, for a test's failure message ("" when there are none).
std::string Describe(const std::vector<ConsistencyFinding>& findings);

}  // namespace vosk::test
