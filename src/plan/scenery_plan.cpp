#include "plan/scenery_plan.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "checks/engine_limits.h"
#include "plan/animating_objects.h"
#include "plan/posed_mesh.h"
#include "render/objects/keyframe.h"

namespace vosk {

namespace {

// A TR4 room static's light when the item is lit by its room (a negative intensity): the
// neutral grey that draws the textures as they are (TOMB4 game/draw.cpp CalculateObjectLighting
// lights an item with a shade of 0 or more as a static of that colour, any other by the room's
// lights, which a static's one colour cannot follow).
constexpr std::uint16_t kNeutralColour = 0x4210;
// A TR4 room static's second word: bit 0 draws it (TOMB4 game/draw.cpp, the room's statics).
constexpr std::uint16_t kDrawnStatic = 1;
// Static mesh flags: bit 1 draws it (TRX src/tr1/game/room_draw.c), bit 0 leaves it out of the
// collision of TR1 to TR3 (TRX src/tr1/game/collide.c, Trxyebeep/tomb3 game/collide.cpp). TR4
// and TR5 collide with every drawn static by its collision box (TOMB4 and TOMB5
// game/collide.cpp, CollideStaticObjects), so a static without collision gets an empty box.
constexpr std::uint16_t kStaticVisible = 2;
constexpr std::uint16_t kStaticNoCollision = 1;

// The static mesh an object is made into, or why it cannot be.
struct Made {
    std::optional<SceneryMesh> mesh;
    std::uint32_t lastPage = 0;
    std::string reason;
};

class Planner {
public:
    Planner(const NewLevelInputs& in, const StaticSlotPlan& statics)
        : in_(in),
          meshes_(in.source, in.sourceFile),
          moveables_(ReadMoveables(in.source, in.sourceFile)),
          textures_(ReadObjectTextures(in.source, in.sourceFile)),
          usablePages_(SourcePagesUsable(in)) {
        for (std::uint32_t id : ReadMoveableIds(in.base, in.baseFile)) baseMoveables_.insert(id);
        for (const StaticMeshRecord& s : ReadStaticMeshes(in.base, in.baseFile)) taken_.insert(s.staticId);
        for (const CarriedStatic& s : statics.carried) taken_.insert(s.slot);
    }

    // A decorative item the target cannot hold as an item: past the game's object table, not
    // in the base, or (TR5) numbered otherwise there from slot 31 on.
    bool wanted(const ItemRecord& item) const {
        if (!IsDecorativeObject(item.objectId)) return false;
        const auto id = static_cast<std::uint32_t>(item.objectId);
        return in_.target == LevelVersion::Tr5 || id >= ObjectTableSize(in_.target) || !baseMoveables_.count(id);
    }

    Made make(std::int32_t objectId) const {
        auto m = std::find_if(moveables_.begin(), moveables_.end(),
                              [&](const MoveableRecord& r) { return r.objectId == static_cast<std::uint32_t>(objectId); });
        if (m == moveables_.end()) return {std::nullopt, 0, "the source level defines no moveable for it"};
        std::vector<MeshRecord> parts;
        for (std::size_t k = 0; k < m->meshCount; ++k) {
            std::optional<MeshRecord> part = meshes_.meshAt(std::size_t{m->firstMesh} + k);
            if (!part) return {std::nullopt, 0, "its meshes in the source level are damaged"};
            parts.push_back(std::move(*part));
        }
        // The pose the game starts the item in (TOMB4 game/items.cpp InitialiseItem: its
        // object's first animation, at that animation's first frame).
        const std::optional<render::Keyframe> key =
            render::FirstKeyframe(SectionRecords(in_.source, in_.sourceFile, section::kAnimations),
                                  SectionRecords(in_.source, in_.sourceFile, section::kFrames), *m, in_.source.version);
        const std::vector<render::TreeNode> nodes =
            render::MeshTreeNodes(SectionRecords(in_.source, in_.sourceFile, section::kMeshTrees), *m);
        const std::vector<render::Transform> poses = render::PoseMeshes(nodes, key.value_or(render::Keyframe{}), parts.size());
        std::optional<MeshRecord> joined = JoinPosedMeshes(parts, poses);
        if (!joined) return {std::nullopt, 0, "its posed meshes do not fit one mesh"};
        const std::optional<std::uint32_t> lastPage = LastTexturePage(*joined, textures_);
        if (!lastPage) return {std::nullopt, 0, "its meshes in the source level are damaged"};
        if (*lastPage >= usablePages_) return {std::nullopt, 0, PagesPassedReason(in_.target)};

        SceneryMesh made;
        made.fromObject = objectId;
        made.record.visibilityBox = key ? key->box : MeshBox(*joined);
        if (DecorativeObjectCollides(objectId)) {
            made.record.collisionBox = made.record.visibilityBox;
            made.record.flags = kStaticVisible;
        } else {
            made.record.flags = kStaticVisible | kStaticNoCollision;
        }
        made.mesh = std::move(*joined);
        return {std::move(made), *lastPage, ""};
    }

    std::optional<std::uint32_t> freeSlot() {
        const std::uint32_t table = StaticTableSize(in_.target);
        for (std::uint32_t slot = 0; slot < table; ++slot)
            if (taken_.insert(slot).second) return slot;
        return std::nullopt;
    }

private:
    const NewLevelInputs& in_;
    const LevelMeshes meshes_;
    const std::vector<MoveableRecord> moveables_;
    const std::vector<ObjectTexture> textures_;
    const std::uint64_t usablePages_;
    std::set<std::uint32_t> baseMoveables_;
    std::set<std::uint32_t> taken_;
};

RoomStaticMesh Placed(const ItemRecord& item, std::uint32_t slot) {
    RoomStaticMesh s;
    s.X = item.x;
    s.Y = item.y;
    s.Z = item.z;
    s.Rotation = static_cast<std::uint16_t>(item.angle);
    s.Shade1 = item.intensity >= 0 ? static_cast<std::uint16_t>(item.intensity) : kNeutralColour;
    s.Shade2 = kDrawnStatic;
    s.MeshID = static_cast<std::uint16_t>(slot);
    return s;
}

template <typename List>
std::string ObjectCounts(const List& list) {
    std::map<std::int32_t, std::size_t> counts;
    for (const auto& entry : list) ++counts[entry.objectId];
    std::string text;
    for (const auto& [object, n] : counts)
        text += (text.empty() ? "" : ", ") + DecorativeObjectName(object) + " x" + std::to_string(n);
    return text;
}

}  // namespace

std::string SceneryCounts(const std::vector<SceneryStatic>& list) { return ObjectCounts(list); }
std::string SceneryCounts(const std::vector<SceneryLeftOut>& list) { return ObjectCounts(list); }

SceneryPlan PlanScenery(const NewLevelInputs& in, const StaticSlotPlan& statics) {
    SceneryPlan out;
    if (in.eraseItems) return out;
    if (in.eraseStaticMeshes && (in.target == LevelVersion::Tr3 || in.target == LevelVersion::Tr5)) return out;
    const std::vector<ItemRecord> items = ReadItems(in.source, in.sourceFile);
    Planner planner(in, statics);
    out.sourcePages = static_cast<std::uint32_t>(RoomPageCount(in.source, in.sourceFile));
    std::map<std::int32_t, std::optional<std::uint32_t>> slotOf;  // object -> slot, nothing: left out
    std::map<std::int32_t, std::string> whyNot;
    for (const ItemRecord& item : items) {
        if (!planner.wanted(item) || item.room < 0 || static_cast<std::size_t>(item.room) >= in.source.rooms.size()) continue;
        auto [at, fresh] = slotOf.try_emplace(item.objectId);
        if (fresh) {
            Made made = planner.make(item.objectId);
            const std::optional<std::uint32_t> slot = made.mesh ? planner.freeSlot() : std::nullopt;
            if (slot) {
                made.mesh->record.staticId = *slot;
                out.meshes.push_back(std::move(*made.mesh));
                out.sourcePages = std::max(out.sourcePages, made.lastPage + 1);
                at->second = slot;
            } else {
                whyNot[item.objectId] = made.mesh ? "no slot is free in the " + std::to_string(StaticTableSize(in.target)) +
                                                        "-slot static table of the game"
                                                  : made.reason;
            }
        }
        if (at->second) {
            out.kept.push_back({item.index, item.objectId, static_cast<std::uint32_t>(item.room), Placed(item, *at->second)});
        } else {
            out.leftOut.push_back({item.index, item.objectId, whyNot.at(item.objectId)});
        }
    }
    if (!out.kept.empty()) {
        out.keptAsScenery.assign(items.size(), 0);
        for (const SceneryStatic& kept : out.kept) out.keptAsScenery[kept.item] = 1;
    }
    return out;
}

}  // namespace vosk
