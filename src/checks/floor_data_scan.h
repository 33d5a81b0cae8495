#pragma once
// Reads a TR4 level's floor data the way the game does, from every sector that points into it,
// and lists what it holds: the functions, the trigger types and the trigger actions with
// their parameters, each with the first sector that reaches it.

#include <cstdint>
#include <span>
#include <vector>

#include "formats/level_records.h"

namespace vosk {

// Floor data functions (the low 5 bits of a function word).
namespace fd {
inline constexpr std::uint16_t kPortal = 1, kFloorSlant = 2, kCeilingSlant = 3, kTrigger = 4, kKill = 5,
                               kClimb = 6, kFirstTriangle = 7, kLastTriangle = 18, kMonkey = 19,
                               kTriggerTriggerer = 20, kBeetle = 21;
// Trigger actions (bits 10-14 of an action word).
inline constexpr std::uint16_t kActionObject = 0, kActionCamera = 1, kActionLookAt = 6, kActionFlyby = 12,
                               kActionCutscene = 13;
}  // namespace fd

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
// empty entry every plain sector points at.
FloorDataScan ScanFloorData(std::span<const std::uint16_t> floorData, std::span<const PlacedSector> sectors);

}  // namespace vosk
