#include "compiler/scenery_phase.h"

#include <limits>
#include <map>

namespace vosk {

void PlaceScenery(Conversion& c) {
    const StaticCarry& s = c.statics;
    for (const SceneryStatic& kept : s.scenery) {
        if (kept.room >= c.rooms.Rooms.size()) continue;  // the walk and the room reader agree on the rooms
        Tr4Room& room = c.rooms.Rooms[kept.room];
        if (room.StaticMeshes.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
            throw LevelError(ErrorKind::Overflow,
                             "room " + std::to_string(kept.room) + " would hold more than " +
                                 std::to_string(std::numeric_limits<std::int16_t>::max()) +
                                 " static meshes with the animating objects kept as scenery",
                             {kNewRole, "room block"});
        }
        room.StaticMeshes.push_back(kept.placed);
        room.NumStaticMeshes = static_cast<std::int16_t>(room.StaticMeshes.size());
    }
    if (!s.scenery.empty()) {
        c.report.WriteLog("Animating objects kept as scenery: " + std::to_string(s.scenery.size()) + " (" +
                          SceneryCounts(s.scenery) + ")");
    }
    std::map<std::string, std::vector<SceneryLeftOut>> byReason;
    for (const SceneryLeftOut& out : s.sceneryLeftOut) byReason[out.reason].push_back(out);
    for (const auto& [reason, list] : byReason) {
        c.report.WriteLog("Animating objects left out: " + std::to_string(list.size()) + " (" + SceneryCounts(list) +
                          "): " + reason);
    }
}

}  // namespace vosk
