#pragma once
// The static meshes a conversion carries from its source (see plan/static_slots.h): the
// plan, each carried mesh laid out for the target, and where their texture words stand in the
// new level until the new texture numbers are known. The meshes made of decorative objects
// kept as scenery travel with them.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "compiler/static_mesh_layout.h"
#include "formats/object_records.h"
#include "formats/room_records.h"
#include "plan/scenery_plan.h"

namespace vosk {

struct CarriedMesh {
    std::uint32_t sourceSlot = 0;
    StaticMeshRecord record;  // slot, boxes and flags; the mesh field set when written
    LaidOutMesh mesh;
    // The TR4 object a mesh made of a decorative object's posed meshes shows; such meshes are
    // listed with the scenery, not with the carried statics.
    std::optional<std::int32_t> fromObject;
};

struct StaticCarry {
    std::map<std::uint32_t, std::uint32_t> slotOf;  // source slot -> new slot
    std::map<std::uint32_t, std::string> dropped;   // source slot -> why its room statics go
    std::vector<CarriedMesh> meshes;
    std::uint32_t sourcePages = 0;  // source pages the new level takes; 0: the room pages
    std::vector<LaidOutMesh::TextureWord> textureWords;  // positions in the new level
    std::vector<SceneryStatic> scenery;          // by item
    std::vector<SceneryLeftOut> sceneryLeftOut;  // by item

    bool planned() const { return !slotOf.empty() || !dropped.empty(); }
};

}  // namespace vosk
