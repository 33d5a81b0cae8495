#pragma once
// Reads a level's floor data the way a game does, from every sector that points into it, and
// lists what it holds: the functions, the trigger types and the trigger actions with their
// parameters, each with the first sector that reaches it.

#include <cstdint>
#include <span>
#include <vector>

#include "formats/floor_vocabulary.h"
#include "formats/level_records.h"

namespace vosk {

struct FloorDataUse {
    std::uint16_t value = 0;     // the function, trigger type or action
    std::uint16_t parameter = 0; // actions: their 10-bit parameter (item, camera, sequence ...)
    std::uint32_t word = 0;      // index of the word in the floor data
    PlacedSector sector;         // the first sector whose floor data holds it
};

struct FloorDataScan {
    std::vector<FloorDataUse> functions;
    std::vector<FloorDataUse> triggerTypes;
    std::vector<FloorDataUse> actions;
    // Sectors whose floor data ran past its end or met a function of unknown length.
    std::vector<FloorDataUse> brokenChains;
};

// Each function word is read once, for the first sector whose entry reaches it; index 0 is the
// empty entry every plain sector points at. Actions take their words as in `game` (a flyby's
// second word only where the game knows flybys); functions as in TR4, so that one a game does
// not know is listed and the reading goes on past it.
FloorDataScan ScanFloorData(LevelVersion game, std::span<const std::uint16_t> floorData,
                            std::span<const PlacedSector> sectors);

}  // namespace vosk
