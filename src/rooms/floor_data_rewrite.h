#pragma once
// A TR4 level's floor data rewritten in a target game's vocabulary (formats/floor_vocabulary.h):
// split floors and ceilings become slopes, open triangles open the whole sector, what the
// target lacks is left out, item references follow the new level's item numbering. Pure: the
// conversion and the compatibility check run the same rewrite.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/level_records.h"
#include "formats/level_version.h"

namespace vosk {

// The kinds of change, in the order the log tells them.
enum class FloorChange {
    SplitsSloped,      // sectors whose split floor or ceiling became a slope
    TrianglesOpened,   // sectors whose open triangle opened the whole sector
    FunctionsLeftOut,  // climb, monkey swing, trigger triggerer, beetle floor
    TriggersRetyped,   // triggers given the nearest type the target has
    TriggersLeftOut,   // no type fits, no action left, its switch item gone, or gated
    FlybyActions,      // flyby sequences started (12), with their second word
    CutsceneActions,   // cut scenes started (13)
    OtherActions,      // other actions the target lacks (11 in TR1)
    ItemActions,       // actions naming an item the new level does not hold
    HeightsHeld,       // sector heights held inside the byte a sector keeps them in
    Count
};

struct FloorChangeTally {
    static constexpr std::size_t kPlaces = 3;
    std::uint64_t count = 0;
    std::vector<std::string> places;  // the first few, "room 3 sector 2,4"
    bool morePlaces = false;          // places past those
};

struct FloorDataRewrite {
    std::vector<std::uint16_t> words;
    std::vector<RoomSector> sectors;  // the input's, in its order, index and heights rewritten
    std::array<FloorChangeTally, static_cast<std::size_t>(FloorChange::Count)> changes{};
    int worstSlopeError = 0;  // world units, over every split sector's samples
    // The data could not be read whole (an entry past the end, an unknown function, entries
    // overlapping): it is kept as it stands, and this names the first place.
    std::string damagedAt;

    const FloorChangeTally& tally(FloorChange k) const { return changes[static_cast<std::size_t>(k)]; }
};

// `newItemIndex[i]`: the new level's index of source item i, -1 when it does not hold it; an
// empty span keeps every index. A TR5 target keeps the data as it stands. Raises the overflow
// error when a sector's entry lands past what its 16-bit index can address.
FloorDataRewrite RewriteFloorData(LevelVersion target, std::span<const std::uint16_t> words,
                                  std::span<const PlacedSector> sectors, std::span<const std::int32_t> newItemIndex);

// One line per kind of change, "Floor data: 70 split sectors turned into slopes (room 3 sector
// 2,4; ...)"; none when nothing changed. `game` names the target ("TR1").
std::vector<std::string> FloorDataChangeLines(const FloorDataRewrite& rewrite, std::string_view game);

}  // namespace vosk
