#pragma once
// Decorative animating objects (plan/animating_objects.h) the target game cannot hold stay in
// the level as scenery: each such item becomes a room static mesh in its room, at its place,
// turned and lit as it is, showing its object's meshes in the first keyframe of its first
// animation. Items of one object share one static slot, taken from the free slots of the
// target's static table after the carried statics'; the meshes travel with the carried ones,
// so their textures do too.

#include <cstdint>
#include <string>
#include <vector>

#include "checks/level_counts.h"
#include "formats/mesh_record.h"
#include "formats/object_records.h"
#include "formats/room_records.h"
#include "plan/static_slots.h"

namespace vosk {

// A source item kept as a room static mesh, and one that could not be.
struct SceneryStatic {
    std::uint32_t item = 0;
    std::int32_t objectId = 0;
    std::uint32_t room = 0;
    RoomStaticMesh placed;  // its slot, position, turn and light in the TR4 room's terms
};
struct SceneryLeftOut {
    std::uint32_t item = 0;
    std::int32_t objectId = 0;
    std::string reason;
};

// The static mesh made of one decorative object: its meshes posed and joined, in the TR4 layout.
struct SceneryMesh {
    std::int32_t fromObject = 0;
    StaticMeshRecord record;  // slot, boxes and flags
    MeshRecord mesh;
};

struct SceneryPlan {
    std::vector<SceneryMesh> meshes;  // one per object kept
    std::vector<SceneryStatic> kept;
    std::vector<SceneryLeftOut> leftOut;
    std::uint32_t sourcePages = 0;  // the source pages the new level takes with the meshes
    std::vector<std::uint8_t> keptAsScenery;  // per source item, 1: kept as scenery; empty when none is
};

// Nothing is kept with "Erase items" (the items go, as the option says), or where the target
// drops the room statics ("Erase static meshes" for TR3 and TR5). `statics`: the slots the
// carried statics take.
SceneryPlan PlanScenery(const NewLevelInputs& in, const StaticSlotPlan& statics);

// "ANIMATING1 x8, ANIMATING13 x3": each object's count, by object number.
std::string SceneryCounts(const std::vector<SceneryStatic>& list);
std::string SceneryCounts(const std::vector<SceneryLeftOut>& list);

}  // namespace vosk
