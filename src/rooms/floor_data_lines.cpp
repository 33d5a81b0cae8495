// What the floor data rewrite reads from the level beside the floor data, and the lines it logs.

#include "formats/record_sizes.h"
#include "formats/section_names.h"
#include "rooms/floor_data_rewrite.h"

namespace vosk {

// Collects what RewriteFloorData checks against: each mapped room's position and sector counts,
// the camera count, and which flyby sequence numbers exist.
FloorDataLevel FloorDataLevelOf(const LevelMap& map, LevelBytes file) {
    FloorDataLevel level;
    // Engaging the optional even when there are no rooms makes the rewrite check every link
    // against an empty list instead of skipping the check.
    std::vector<RoomFootprint>& rooms = level.rooms.emplace();
    for (const RoomInfo& room : map.rooms) rooms.push_back({room.x, room.z, room.xSectors, room.zSectors});
    level.cameras = SectionCount(map, section::kCameras);
    // A flyby camera's sequence is the byte after its two positions (TOMB4 SPOTCAM.sequence).
    std::vector<bool>& sequences = level.flybySequences.emplace();
    const std::span<const std::uint8_t> flybys = SectionRecords(map, file, section::kFlybyCameras);
    // A trailing partial record is ignored.
    for (std::size_t at = 0; at + sizes::kFlybyCamera <= flybys.size(); at += sizes::kFlybyCamera) {
        const std::uint8_t sequence = flybys[at + 24];
        // Sequences 0 and 3 give a size of 4 with entries 1 and 2 false, so actions naming 1 or 2
        // count as missing.
        if (sequence >= sequences.size()) sequences.resize(std::size_t{sequence} + 1);
        sequences[sequence] = true;
    }
    return level;
}

// Produces one line per change kind whose count is nonzero, in the order of the table below.
std::vector<std::string> FloorDataChangeLines(const FloorDataRewrite& rewrite, std::string_view game) {
    const std::string lacks = " the " + std::string(game) + " game does not know left out";
    // The array is sized by FloorChange::Count; each entry holds the singular and the plural
    // wording.
    const std::array<std::pair<FloorChange, std::array<std::string, 2>>, static_cast<std::size_t>(FloorChange::Count)>
        texts{{
            {FloorChange::EntriesCut,
             {"sector whose entries cannot be read whole cut after its last whole entry",
              "sectors whose entries cannot be read whole cut after their last whole entry"}},
            {FloorChange::LinksLeftOut,
             {"link to a room the level lacks left out", "links to rooms the level lacks left out"}},
            {FloorChange::ViewActionsLeftOut,
             {"action naming a camera or flyby sequence the level lacks left out",
              "actions naming cameras or flyby sequences the level lacks left out"}},
            {FloorChange::SplitsSloped, {"split sector turned into a slope", "split sectors turned into slopes"}},
            {FloorChange::TrianglesOpened,
             {"sector with a triangle open to the next room opened whole",
              "sectors with a triangle open to the next room opened whole"}},
            {FloorChange::FunctionsLeftOut, {"function" + lacks, "functions" + lacks}},
            {FloorChange::TriggersRetyped,
             {"trigger given the nearest type the " + std::string(game) + " game has",
              "triggers given the nearest type the " + std::string(game) + " game has"}},
            {FloorChange::TriggersLeftOut, {"trigger left out", "triggers left out"}},
            {FloorChange::FlybyActions, {"flyby action left out", "flyby actions left out"}},
            {FloorChange::CutsceneActions, {"cut-scene action left out", "cut-scene actions left out"}},
            {FloorChange::OtherActions, {"trigger action" + lacks, "trigger actions" + lacks}},
            {FloorChange::ItemActions,
             {"action naming an item the new level does not hold left out",
              "actions naming items the new level does not hold left out"}},
            {FloorChange::HeightsHeld,
             {"sector height held inside a sector's range", "sector heights held inside a sector's range"}},
        }};
    std::vector<std::string> lines;
    for (const auto& [kind, text] : texts) {
        const FloorChangeTally& t = rewrite.tally(kind);
        if (t.count == 0) continue;
        // A count of 1 takes the singular, e.g. "Floor data: 1 trigger left out (room 2 sector
        // 3,4)".
        std::string line = "Floor data: " + std::to_string(t.count) + " " + text[t.count == 1 ? 0 : 1] + " (";
        for (std::size_t i = 0; i < t.places.size(); ++i) line += (i ? "; " : "") + t.places[i];
        // "; ..." marks that more sectors changed than the tally kept by name.
        line += t.morePlaces ? "; ...)" : ")";
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace vosk
