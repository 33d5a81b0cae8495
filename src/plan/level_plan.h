#pragma once
// What the new level holds, planned once from the source and the base: the static slots
// (static_slots.h), the decorative items kept as scenery in the slots left free
// (scenery_plan.h), and the items with their objects (item_plan.h), numbered as the floor
// data's triggers will name them. The compatibility check (also on its own) and the
// conversion's writing phases read the same plan.

#include <cstdint>
#include <optional>
#include <span>

#include "checks/level_counts.h"
#include "plan/item_plan.h"
#include "plan/scenery_plan.h"
#include "plan/static_slots.h"
#include "plan/texture_packing.h"
#include "rooms/floor_data_rewrite.h"

namespace vosk {

struct LevelPlan {
    StaticSlotPlan statics;
    SceneryPlan scenery;
    ItemPlan items;
    // The source's floor data rewritten by the items' numbering; nothing when the rewrite stops
    // on an error, which the check and the floor data phase each report in their own words.
    std::optional<FloorDataRewrite> floorData;
    // TR1 to TR3: the source texels the new level draws, packed; nothing for TR5, or when the
    // packing stops on an error, which the check and the textures phase each report.
    std::optional<TexturePacking> packing;
};

// The texture numbers of the meshes the plan carries from the source: the carried statics'
// and the scenery's.
std::vector<std::uint16_t> PlannedMeshTextures(const StaticSlotPlan& statics, const SceneryPlan& scenery);

// The whole plan. Reads only inside the walked sections; a damaged section is the walk's
// LevelError.
LevelPlan PlanNewLevel(const NewLevelInputs& in);

// What becomes of each object the source's items use: the base's own objects stay, TR4's own
// become their counterpart where the base holds it and go otherwise.
ObjectFates PlanObjectFates(const NewLevelInputs& in, std::span<const std::int16_t> objectIds);

// The source's items as the new level holds them, those kept as scenery aside (per source
// item, 1: kept as scenery; empty: none).
ItemPlan PlanNewLevelItems(const NewLevelInputs& in, std::span<const std::uint8_t> keptAsScenery = {});

// The source's floor data as the new level holds it: rewritten for the target by the rooms'
// floor-data rewrite against what `level` names (rooms, cameras, flyby sequences), its trigger
// actions naming items by the plan's numbering (`items`: nothing when no plan was made; every
// item then keeps its index).
FloorDataRewrite PlanFloorData(LevelVersion target, std::span<const std::uint16_t> words,
                               std::span<const PlacedSector> sectors, FloorDataLevel level, const ItemPlan* items);

// The same over the source's walked sections (ReadSectors, ReadFloorData, FloorDataLevelOf).
FloorDataRewrite PlanSourceFloorData(const NewLevelInputs& in, const ItemPlan& items);

}  // namespace vosk
