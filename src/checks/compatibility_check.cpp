#include "checks/compatibility_check.h"

#include <unordered_set>

#include "checks/floor_data_scan.h"
#include "plan/counterparts.h"
#include "support/binary_file.h"
#include "support/errors.h"

namespace vosk {

namespace {

std::string At(std::int32_t x, std::int32_t y, std::int32_t z) {
    return "at " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z);
}

std::string SectorName(const PlacedSector& s) {
    return "room " + std::to_string(s.room) + " sector " + std::to_string(s.x) + "," + std::to_string(s.z);
}

template <typename T>
std::unordered_set<T> SetOf(const std::vector<T>& v) {
    return {v.begin(), v.end()};
}

// Only the items the new level holds, by the object it gives them (the ones past the target's
// object table are left out, and the conversion logs them); and the items of TR4's own objects
// whose counterpart the base does not hold, which the conversion leaves out.
void CheckItems(const NewLevelInputs& in, const ItemPlan& plan, std::vector<Finding>& out) {
    // An item is drawn from a moveable or, for pick-ups in TR1 to TR3, from a sprite sequence.
    auto objects = SetOf(ReadMoveableIds(in.base, in.baseFile));
    for (std::uint32_t id : ReadSpriteSequenceIds(in.base, in.baseFile)) objects.insert(id);
    FindingList missing, noCounterpart;
    const std::vector<ItemRecord> items = ReadItems(in.source, in.sourceFile);
    auto where = [](const ItemRecord& item) {
        return ", room " + std::to_string(item.room) + ", " + At(item.x, item.y, item.z) + ")";
    };
    for (const ItemRecord& item : items) {
        if (plan.newIndex[item.index] < 0) continue;
        const std::int16_t object = plan.newObject[item.index];
        if (object >= 0 && objects.count(static_cast<std::uint32_t>(object))) continue;
        missing.add("item " + std::to_string(item.index) + " (object " + std::to_string(object) + where(item));
    }
    for (std::uint32_t i : plan.noCounterpart) {
        noCounterpart.add("item " + std::to_string(i) + " (object " + std::to_string(items[i].objectId) + " " +
                          Tr4ObjectName(items[i].objectId) + where(items[i]));
    }
    missing.report("item's object has no moveable or sprite in the base level",
                   "items' objects have no moveable or sprite in the base level", out);
    noCounterpart.report("item's object is TR4's own, and the base level holds no counterpart of it",
                         "items' objects are TR4's own, and the base level holds no counterpart of them", out);
}

// Only what the conversion cannot carry from the source is still missing.
void CheckStatics(const NewLevelInputs& in, const StaticSlotPlan& plan, std::vector<Finding>& out) {
    FindingList missing;
    for (const PlacedStatic& s : ReadRoomStatics(in.source, in.sourceFile)) {
        auto dropped = plan.dropped.find(s.mesh.MeshID);
        if (dropped == plan.dropped.end()) continue;
        missing.add("room " + std::to_string(s.room) + " static mesh " + std::to_string(s.index) + " (static " +
                    std::to_string(s.mesh.MeshID) + ", " + At(s.mesh.X, s.mesh.Y, s.mesh.Z) + ": " + dropped->second + ")");
    }
    missing.report("room static mesh has no static mesh in the base level",
                   "room static meshes have no static mesh in the base level", out);
}

// The floor data as the conversion writes it, rewritten in the target's vocabulary, read as
// the target game reads it: only what the rewrite could not mend is named, and what it left
// out because the game would follow it into nothing: links to rooms the level lacks there,
// cameras and flyby sequences it lacks, and entries TOMB4 itself cannot read whole, cut.
// `plan`: the rewrite and the numbering its triggers follow; its item count is the new level's,
// as the limits count it.
void CheckFloorData(const NewLevelInputs& in, const LevelPlan& plan, std::vector<Finding>& out) {
    const LevelVersion target = in.target;
    const std::string game = GameName(target);
    const std::uint64_t items = plan.items.kept;
    std::vector<PlacedSector> sectors = ReadSectors(in.source, in.sourceFile);
    const FloorDataLevel level = FloorDataLevelOf(in.source, in.sourceFile);
    if (!plan.floorData) {
        try {
            PlanSourceFloorData(in, plan.items);  // to name the error the plan stopped at
        } catch (const LevelError& e) {
            out.push_back({e.detail(), {}});
        }
        return;
    }
    const FloorDataRewrite& rewrite = *plan.floorData;
    for (std::size_t k = 0; k < sectors.size(); ++k) sectors[k].sector = rewrite.sectors[k];
    FloorDataScan scan = ScanFloorData(target, rewrite.words, sectors);
    const std::uint64_t cameras = level.cameras.value_or(0);
    const bool flybysKept = target == LevelVersion::Tr5;

    FindingList functions, types, actions, itemRefs, cameraRefs, flybys, sequences, links, broken;
    for (const FloorDataNote& n : rewrite.notes) {
        const std::string where = n.place + " (" + n.detail + ")";
        switch (n.kind) {
            case FloorChange::EntriesCut: broken.add(where); break;
            case FloorChange::LinksLeftOut: links.add(where); break;
            default: (n.detail.rfind("camera", 0) == 0 ? cameraRefs : sequences).add(where); break;
        }
    }
    for (const FloorDataUse& u : scan.functions) {
        // One TR4 does not know either is damaged floor data, reported as a broken entry.
        if (KnowsFloorFunction(LevelVersion::Tr4, u.value) && !KnowsFloorFunction(target, u.value))
            functions.add(SectorName(u.sector) + " (function " + std::to_string(u.value) + ")");
    }
    for (const FloorDataUse& u : scan.triggerTypes) {
        if (!KnowsTriggerType(target, u.value))
            types.add(SectorName(u.sector) + " (type " + std::to_string(u.value) + ")");
    }
    for (const FloorDataUse& u : scan.actions) {
        const std::string where = SectorName(u.sector);
        if (u.value == fd::kActionFlyby && !flybysKept) {
            flybys.add(where + " (sequence " + std::to_string(u.parameter) + ")");
        } else if (!KnowsTriggerAction(target, u.value)) {
            actions.add(where + " (action " + std::to_string(u.value) + ")");
        } else if (ActionNamesItem(u.value) && u.parameter >= items) {
            itemRefs.add(where + " (item " + std::to_string(u.parameter) + ")");
        } else if (u.value == fd::kActionCamera && u.parameter >= cameras) {
            cameraRefs.add(where + " (camera " + std::to_string(u.parameter) + ")");
        }
    }
    for (const FloorDataUse& u : scan.brokenChains) broken.add(SectorName(u.sector) + " (word " + std::to_string(u.word) + ")");

    const std::string unknown = " the " + game + " game does not know";
    functions.report("floor data function" + unknown, "floor data functions" + unknown, out);
    types.report("trigger type" + unknown, "trigger types" + unknown, out);
    actions.report("trigger action" + unknown, "trigger actions" + unknown, out);
    const std::string pastItems = " an item past the new level's item count (" + std::to_string(items) + ")";
    itemRefs.report("trigger names" + pastItems, "triggers name" + pastItems, out);
    const std::string pastCameras = " a camera past the level's camera count (" + std::to_string(cameras) + ")";
    cameraRefs.report("trigger names" + pastCameras, "triggers name" + pastCameras, out);
    sequences.report("trigger starts a flyby sequence no flyby camera of the level belongs to",
                     "triggers start flyby sequences no flyby camera of the level belongs to", out);
    const std::string notCarried = ", which the " + game + " level does not carry";
    flybys.report("trigger starts a flyby camera sequence" + notCarried,
                  "triggers start flyby camera sequences" + notCarried, out);
    links.report("floor data link leads to a room the level lacks there",
                 "floor data links lead to rooms the level lacks there", out);
    broken.report("floor data entry ends past the floor data or in a function of unknown length",
                  "floor data entries end past the floor data or in a function of unknown length", out);
}

void CheckSoundSources(const NewLevelInputs& in, std::vector<Finding>& out) {
    const std::vector<std::int16_t> soundMap = ReadSoundMap(in.base, in.baseFile);
    FindingList missing;
    for (const SoundSourceRecord& s : ReadSoundSources(in.source, in.sourceFile)) {
        if (s.soundId < soundMap.size() && soundMap[s.soundId] >= 0) continue;
        missing.add("sound source " + std::to_string(s.index) + " (sound " + std::to_string(s.soundId) + ", " +
                    At(s.x, s.y, s.z) + ")");
    }
    missing.report("sound source plays a sound the base level's sound map does not hold",
                   "sound sources play sounds the base level's sound map does not hold", out);
}

// The block a level built with the level editor's extended engine ends with (its scripts,
// triggers and settings) means nothing to the target game, and the new level does not keep it.
void CheckTrngData(const NewLevelInputs& in, std::vector<Finding>& out) {
    const SectionInfo* trng = in.source.find(section::kTrngData);
    if (!trng) return;
    out.push_back({std::string("the source level's TRNG data is not carried, the ") + GameName(in.target) +
                       " game has no TRNG",
                   {std::to_string(trng->size) + " bytes at offset " + std::to_string(trng->offset)}});
}

}  // namespace

std::vector<Finding> CheckCompatibility(const NewLevelInputs& in, const LevelPlan* given) {
    // Planned once: the items checked, their count and the numbering the floor data follows.
    std::optional<LevelPlan> planned;
    if (!given) planned = PlanNewLevel(in);
    const LevelPlan& plan = given ? *given : *planned;
    const std::vector<LimitCount> counts =
        plan.packing ? NewLevelCounts(in, plan.items, plan.statics, &*plan.packing)
                     : NewLevelCounts(in, plan.items, plan.statics, nullptr, PlannedMeshTextures(plan.statics, plan.scenery));
    std::vector<Finding> out;
    CheckItems(in, plan.items, out);
    CheckStatics(in, plan.statics, out);
    CheckFloorData(in, plan, out);
    CheckSoundSources(in, out);
    CheckTrngData(in, out);
    AddLimitFindings(counts, in.target, out);
    return out;
}

WalkOptions CheckWalkOptions() {
    WalkOptions walk;
    walk.checkTextureChunks = false;
    return walk;
}

CheckResult RunCompatibilityCheck(const WalkedLevel& source, const WalkedLevel& base, LevelVersion target,
                                  const CheckOptions& options, Reporter& report) {
    try {
        if (source.error) throw *source.error;
        if (base.error) throw *base.error;
        NewLevelInputs in{*source.map, source.bytes, *base.map, base.bytes, target, options.eraseItems,
                          options.eraseStaticMeshes};
        return {true, LogFindings(CheckCompatibility(in, options.plan), report)};
    } catch (const LevelError& e) {
        report.WriteLog(std::string(kCheckNotRunLead) + e.what());
        return {false, 0};
    }
}

CheckResult RunCompatibilityCheck(LevelBytes source, std::string_view sourcePath, LevelBytes base,
                                  std::string_view basePath, LevelVersion target, const CheckOptions& options,
                                  Reporter& report) {
    const WalkOutcome s = TryWalkLevel(source, sourcePath, "source level", CheckWalkOptions());
    const WalkOutcome b = TryWalkLevel(base, basePath, "base level", CheckWalkOptions());
    return RunCompatibilityCheck({s.map, s.error, source}, {b.map, b.error, base}, target, options, report);
}

std::optional<CheckResult> CheckLevelFiles(const std::filesystem::path& sourcePath,
                                           const std::filesystem::path& basePath, const CheckOptions& options,
                                           Reporter& report) {
    std::error_code ec;
    std::vector<std::uint8_t> source =
        std::filesystem::exists(sourcePath, ec) ? ReadWholeFile(sourcePath, "source level") : std::vector<std::uint8_t>();
    if (source.size() < 4 || LoadU32(source.data()) != kVersionWordTr4) {
        report.WriteLog("CheckLevels() -> Error: '" + sourcePath.string() + "' is not a TR4 level");
        return std::nullopt;
    }
    std::vector<std::uint8_t> base =
        std::filesystem::exists(basePath, ec) ? ReadWholeFile(basePath, "base level") : std::vector<std::uint8_t>();
    std::optional<LevelVersion> target =
        base.size() >= 4 ? DetectVersion(LoadU32(base.data()), basePath.string()) : std::nullopt;
    if (!target || *target == LevelVersion::Tr4) {
        report.WriteLog("CheckLevels() -> Error: '" + basePath.string() + "' is not a base level of a target version");
        return std::nullopt;
    }
    const CheckResult result =
        RunCompatibilityCheck(source, sourcePath.string(), base, basePath.string(), *target, options, report);
    report.WriteLog(CheckSummaryLine(result));
    return result;
}

}  // namespace vosk
