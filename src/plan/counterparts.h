#pragma once
// TR4's objects and their counterparts in the other games: the object of each target that the
// target's own code gives the same behaviour (a TR4 flame emitter is TR2's FLAME_EMITTER, 253).
// The table is data/counterparts.txt, checked against the games' object lists and built into
// the programs by make_data.

#include <cstdint>
#include <optional>
#include <string>

#include "formats/level_version.h"

namespace vosk {

struct CounterpartName {
    std::int32_t id = -1;  // -1: the game has none
    const char* name = "";
};

struct CounterpartRow {
    std::int32_t tr4 = 0;
    CounterpartName targets[5];  // TR1, Unfinished Business, TR2, TR3, TR5
};

// The target's object for a TR4 object, or nothing when the table names none.
std::optional<CounterpartName> CounterpartOf(std::int32_t tr4Object, LevelVersion target);

// The TR4 name of an object ("FLAME_EMITTER"); its number when past TR4's list.
std::string Tr4ObjectName(std::int32_t tr4Object);

}  // namespace vosk
