#pragma once
// Which static mesh each room static of a conversion's source names in the new level. A slot
// the base defines with the same mesh (the same vertices), or for which the source has no
// sound mesh to give, keeps the base's; any other slot the rooms use is carried from the
// source into a free slot of the target's static table, keeping its number where that is
// inside the table and free. What cannot be carried (the source defines no such slot, its mesh
// is damaged, no slot is free, the target's page limit would be passed) is dropped, and its
// room statics are removed. The compiler writes the new level by
// this plan; the compatibility check reports what it drops.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "checks/level_counts.h"
#include "formats/mesh_record.h"
#include "formats/object_records.h"

namespace vosk {

// Slots of the static table the game of version v keeps (Unfinished Business: TR1's).
std::uint32_t StaticTableSize(LevelVersion v);

// Mesh pointers of a walked level and the meshes they point at.
struct LevelMeshes {
    LevelVersion version;
    std::span<const std::uint8_t> data;
    std::vector<std::uint32_t> pointers;
    std::vector<MeshInfo> meshes;  // empty when the mesh data does not walk
    std::map<std::uint32_t, StaticMeshRecord> statics;  // by slot; the first record of a slot

    LevelMeshes(const LevelMap& map, LevelBytes file);
    // The mesh mesh pointer `pointer` points at, or nothing when the pointer or its mesh is not there.
    std::optional<MeshRecord> meshAt(std::size_t pointer) const;
    // The mesh of a static slot, or nothing when the slot, its pointer or its mesh is not there.
    std::optional<MeshRecord> meshOf(std::uint32_t slot) const;
};

// The last source page the mesh's faces are textured from, or nothing when a face names a
// vertex or an object texture the source does not have.
std::optional<std::uint32_t> LastTexturePage(const MeshRecord& mesh, const std::vector<ObjectTexture>& textures);
// The source pages, counted from its first, a mesh the new level carries may be textured from:
// every page where the new level takes the source's texels packed (TR1 to TR3); otherwise the
// room pages, and as many more as the target's page limit leaves room for.
std::uint64_t SourcePagesUsable(const NewLevelInputs& in);
// Why a mesh textured from a page past those goes.
std::string PagesPassedReason(LevelVersion target);

struct CarriedStatic {
    std::uint32_t sourceSlot = 0;
    std::uint32_t slot = 0;   // in the new level
    StaticMeshRecord record;  // the source's: boxes and flags (its mesh field names a source mesh)
    MeshRecord mesh;          // the source's mesh, in the TR4 layout
};

struct StaticSlotPlan {
    std::vector<CarriedStatic> carried;             // ascending source slot
    std::map<std::uint32_t, std::uint32_t> slotOf;  // source slot -> new slot, kept and carried
    std::map<std::uint32_t, std::string> dropped;   // source slot -> why its room statics go
    // The source's pages, counted from its first, the new level takes: its room pages, or more
    // when a carried mesh is textured from a later page.
    std::uint32_t sourcePages = 0;
};

// Nothing is planned when the target drops the room statics anyway ("Erase static meshes"
// for TR3 and TR5). Reads only inside the walked sections.
StaticSlotPlan PlanStaticSlots(const NewLevelInputs& in);

}  // namespace vosk
