#pragma once
// A TR4 level's floor data rewritten in a target game's vocabulary (formats/floor_vocabulary.h),
// each sector's entry read on its own as TOMB4 reads it (game/control.cpp GetHeight,
// TestTriggers): split floors and ceilings become slopes, open triangles open the whole sector,
// what the target lacks is left out, item references follow the new level's item numbering, and
// links to rooms, cameras and flyby sequences the level lacks are left out. Entries may share
// words and overlap, as the level editor writes them; an entry TOMB4 itself cannot read is cut
// after its last whole function. Pure: the conversion and the compatibility check run the same
// rewrite.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/level_records.h"
#include "formats/level_version.h"

namespace vosk {

// The kinds of change, in the order the log tells them.
enum class FloorChange {
    EntriesCut,        // sectors whose entry TOMB4 cannot read whole, cut after the last whole function
    LinksLeftOut,      // portals, rooms below and above naming a room the level lacks there
    ViewActionsLeftOut,  // actions naming a camera or a flyby sequence the level lacks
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

// One change the compatibility check names too, every one of them: the cut entries, the links
// and the camera and flyby actions left out.
struct FloorDataNote {
    FloorChange kind = FloorChange::EntriesCut;
    std::string place;   // "room 3 sector 2,4"
    std::string detail;  // "portal to room 508", "room below 12", "camera 5", "word 81"
};

// A room of the new level by its place: a sector's room below or above must cover the sector
// (TOMB4 GetFloor and TRX src/tr1/game/room.c Room_GetSector index that room's sectors from
// the world position, unchecked).
struct RoomFootprint {
    std::int32_t x = 0, z = 0;
    std::uint32_t xSectors = 0, zSectors = 0;
};

// What the new level holds that floor data names.
struct FloorDataLevel {
    // `newItemIndex[i]`: the new level's index of source item i, -1 when it does not hold it;
    // empty keeps every index.
    std::span<const std::int32_t> newItemIndex;
    // Each nothing: those references are not checked.
    std::optional<std::vector<RoomFootprint>> rooms;  // in room order
    std::optional<std::uint64_t> cameras;
    std::optional<std::vector<bool>> flybySequences;  // per sequence number: whether a flyby camera has it
};

// The rooms, cameras and flyby sequences of a walked TR4 level (the items stay unmapped).
FloorDataLevel FloorDataLevelOf(const LevelMap& map, LevelBytes file);

struct FloorDataRewrite {
    std::vector<std::uint16_t> words;
    std::vector<RoomSector> sectors;  // the input's, in its order, index, links and heights rewritten
    std::array<FloorChangeTally, static_cast<std::size_t>(FloorChange::Count)> changes{};
    std::vector<FloorDataNote> notes;
    int worstSlopeError = 0;  // world units, over every split sector's samples

    const FloorChangeTally& tally(FloorChange k) const { return changes[static_cast<std::size_t>(k)]; }
};

// Raises the overflow error when a sector's entry lands past what its 16-bit index can address.
FloorDataRewrite RewriteFloorData(LevelVersion target, std::span<const std::uint16_t> words,
                                  std::span<const PlacedSector> sectors, const FloorDataLevel& level);

// One line per kind of change, "Floor data: 70 split sectors turned into slopes (room 3 sector
// 2,4; ...)"; none when nothing changed. `game` names the target ("TR1").
std::vector<std::string> FloorDataChangeLines(const FloorDataRewrite& rewrite, std::string_view game);

}  // namespace vosk
