#pragma once
// The static meshes a conversion carries from its source (see checks/static_slots.h): the
// plan, each carried mesh laid out for the target, and where their texture words stand in the
// new level until the new texture numbers are known.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "compiler/static_mesh_layout.h"
#include "formats/object_records.h"

namespace vosk {

struct CarriedMesh {
    std::uint32_t sourceSlot = 0;
    StaticMeshRecord record;  // slot, boxes and flags; the mesh field set when written
    LaidOutMesh mesh;
};

struct StaticCarry {
    std::map<std::uint32_t, std::uint32_t> slotOf;  // source slot -> new slot
    std::map<std::uint32_t, std::string> dropped;   // source slot -> why its room statics go
    std::vector<CarriedMesh> meshes;
    std::uint32_t sourcePages = 0;  // source pages the new level takes; 0: the room pages
    std::vector<LaidOutMesh::TextureWord> textureWords;  // positions in the new level

    bool planned() const { return !slotOf.empty() || !dropped.empty(); }
};

}  // namespace vosk
