/*
 * Builds the new level's plan in a fixed order: static slots first, then scenery in the slots they
 * leave, then the items with the scenery items set aside, then the source floor data renumbered by
 * the item plan. Where the target packs source pages, it also packs the textures that the carried
 * statics and the scenery draw. Each object's fate comes from recognising which source objects are
 * TR4's own, and whether the target's counterpart appears among the base's moveables or sprite
 * sequences. A LevelError in the floor data or packing step is caught, and that member stays
 * empty.
 */
#include "plan/level_plan.h"

#include <set>

#include "plan/counterparts.h"
#include "plan/object_identity.h"

namespace vosk {

ObjectFates PlanObjectFates(const NewLevelInputs& in, std::span<const std::int16_t> objectIds) {
    ObjectFates fates;
    std::set<std::int64_t> baseHolds;
    // Moveable ids and sprite sequence ids share one set, so a counterpart of either kind counts
    // as held by the base.
    for (std::uint32_t id : ReadMoveableIds(in.base, in.baseFile)) baseHolds.insert(id);
    for (std::uint32_t id : ReadSpriteSequenceIds(in.base, in.baseFile)) baseHolds.insert(id);
    for (const auto& [object, origin] : RecogniseObjects(in.source, in.sourceFile, in.base, in.baseFile, objectIds)) {
        // Objects of Base or Undefined origin get no entry; only TR4's own objects are decided
        // here.
        if (origin != ObjectOrigin::Tr4) continue;
        const std::optional<CounterpartName> c = CounterpartOf(object, in.target);
        if (c && baseHolds.count(c->id)) {
            fates[object] = {ObjectFate::Kind::Become, c->id, c->name};
        } else {
            fates[object] = {ObjectFate::Kind::NoCounterpart, -1, {}};
        }
    }
    return fates;
}

ItemPlan PlanNewLevelItems(const NewLevelInputs& in, std::span<const std::uint8_t> keptAsScenery) {
    const std::vector<std::int16_t> objects = ItemObjectIds(ReadItems(in.source, in.sourceFile));
    return PlanItems(in.target, objects, in.eraseItems, keptAsScenery, PlanObjectFates(in, objects));
}

FloorDataRewrite PlanFloorData(LevelVersion target, std::span<const std::uint16_t> words,
                               std::span<const PlacedSector> sectors, FloorDataLevel level, const ItemPlan* items) {
    // With no item plan, an empty numbering is passed to the rewrite.
    const std::vector<std::int32_t> numbering = items ? NotEmpty(items->newIndex) : std::vector<std::int32_t>{};
    level.newItemIndex = numbering;
    return RewriteFloorData(target, words, sectors, level);
}

FloorDataRewrite PlanSourceFloorData(const NewLevelInputs& in, const ItemPlan& items) {
    return PlanFloorData(in.target, ReadFloorData(in.source, in.sourceFile), ReadSectors(in.source, in.sourceFile),
                         FloorDataLevelOf(in.source, in.sourceFile), &items);
}

std::vector<std::uint16_t> PlannedMeshTextures(const StaticSlotPlan& statics, const SceneryPlan& scenery) {
    std::vector<std::uint16_t> textures;
    auto add = [&](const MeshRecord& mesh) {
        for (const auto* faces : {&mesh.rectangles, &mesh.triangles})
            for (const MeshRecordFace& f : *faces) textures.push_back(f.texture);
    };
    for (const SceneryMesh& m : scenery.meshes) add(m.mesh);
    for (const CarriedStatic& s : statics.carried) add(s.mesh);
    return textures;
}

LevelPlan PlanNewLevel(const NewLevelInputs& in) {
    LevelPlan plan;
    plan.statics = PlanStaticSlots(in);
    // Scenery comes after the static slots because it takes only the slots the carried statics
    // leave free.
    plan.scenery = PlanScenery(in, plan.statics);
    // Items come after scenery because scenery's keptAsScenery flags take those items out of the
    // item plan.
    plan.items = PlanNewLevelItems(in, plan.scenery.keptAsScenery);
    try {
        plan.floorData = PlanSourceFloorData(in, plan.items);
    } catch (const LevelError&) {
        // Left unplanned: the check and the phase meet the same error and say it.
    }
    if (PacksSourcePages(in.target)) {
        try {
            plan.packing = PackSourceTextures(in.source, in.sourceFile, PlannedMeshTextures(plan.statics, plan.scenery));
        } catch (const LevelError&) {
            // Likewise.
        }
    }
    return plan;
}

}  // namespace vosk
