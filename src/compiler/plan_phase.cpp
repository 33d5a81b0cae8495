#include "compiler/phases.h"
#include "plan/level_plan.h"

namespace vosk {

void PlanLevel(Conversion& c) {
    if (!c.sourceMap || !c.baseMap) return;
    const NewLevelInputs in{*c.sourceMap, c.sourceBytes, *c.baseMap, c.baseBytes, c.target, c.options.eraseItems,
                            c.options.eraseStaticMeshes};
    try {
        c.plan = PlanNewLevel(in);
    } catch (const LevelError&) {
        return;  // the phases say what is wrong with the source in their own words
    }
    c.planned = true;
    StaticCarry& s = c.statics;
    s.slotOf = c.plan.statics.slotOf;
    s.dropped = c.plan.statics.dropped;
    s.sourcePages = c.plan.statics.sourcePages;
    for (const CarriedStatic& carried : c.plan.statics.carried) {
        CarriedMesh m{carried.sourceSlot, carried.record, LayOutMesh(carried.mesh, c.target), std::nullopt};
        m.record.staticId = carried.slot;
        s.meshes.push_back(std::move(m));
    }
    const SceneryPlan& scenery = c.plan.scenery;
    for (const SceneryMesh& m : scenery.meshes)
        s.meshes.push_back({m.record.staticId, m.record, LayOutMesh(m.mesh, c.target), m.fromObject});
    s.scenery = scenery.kept;
    s.sceneryLeftOut = scenery.leftOut;
    if (!s.scenery.empty()) s.sourcePages = std::max(s.sourcePages, scenery.sourcePages);
    c.keptAsScenery = scenery.keptAsScenery;
}

}  // namespace vosk
