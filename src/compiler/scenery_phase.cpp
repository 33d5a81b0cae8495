#include "compiler/scenery_phase.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "checks/engine_limits.h"
#include "checks/static_slots.h"
#include "compiler/animating_objects.h"
#include "compiler/posed_mesh.h"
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
    std::optional<CarriedMesh> mesh;
    std::uint32_t lastPage = 0;
    std::string reason;
};

class Planner {
public:
    Planner(const Conversion& c, const LevelMap& source, const LevelMap& base)
        : c_(c),
          source_(source),
          meshes_(source, c.sourceBytes),
          moveables_(ReadMoveables(source, c.sourceBytes)),
          textures_(ReadObjectTextures(source, c.sourceBytes)),
          usablePages_(SourcePagesUsable({source, c.sourceBytes, base, c.baseBytes, c.target})) {
        for (std::uint32_t id : ReadMoveableIds(base, c.baseBytes)) baseMoveables_.insert(id);
        for (const StaticMeshRecord& s : ReadStaticMeshes(base, c.baseBytes)) taken_.insert(s.staticId);
        for (const CarriedMesh& m : c.statics.meshes) taken_.insert(m.record.staticId);
    }

    // A decorative item the target cannot hold as an item: past the game's object table, not
    // in the base, or (TR5) numbered otherwise there from slot 31 on.
    bool wanted(const ItemRecord& item) const {
        if (!IsDecorativeObject(item.objectId)) return false;
        const auto id = static_cast<std::uint32_t>(item.objectId);
        return c_.target == LevelVersion::Tr5 || id >= ObjectTableSize(c_.target) || !baseMoveables_.count(id);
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
            render::FirstKeyframe(SectionRecords(source_, c_.sourceBytes, section::kAnimations),
                                  SectionRecords(source_, c_.sourceBytes, section::kFrames), *m, source_.version);
        const std::vector<render::TreeNode> nodes =
            render::MeshTreeNodes(SectionRecords(source_, c_.sourceBytes, section::kMeshTrees), *m);
        const std::vector<render::Transform> poses = render::PoseMeshes(nodes, key.value_or(render::Keyframe{}), parts.size());
        std::optional<MeshRecord> joined = JoinPosedMeshes(parts, poses);
        if (!joined) return {std::nullopt, 0, "its posed meshes do not fit one mesh"};
        const std::optional<std::uint32_t> lastPage = LastTexturePage(*joined, textures_);
        if (!lastPage) return {std::nullopt, 0, "its meshes in the source level are damaged"};
        if (*lastPage >= usablePages_) return {std::nullopt, 0, PagesPassedReason(c_.target)};

        CarriedMesh made;
        made.fromObject = objectId;
        made.record.visibilityBox = key ? key->box : MeshBox(*joined);
        if (DecorativeObjectCollides(objectId)) {
            made.record.collisionBox = made.record.visibilityBox;
            made.record.flags = kStaticVisible;
        } else {
            made.record.flags = kStaticVisible | kStaticNoCollision;
        }
        made.mesh = LayOutMesh(*joined, c_.target);
        return {std::move(made), *lastPage, ""};
    }

    std::optional<std::uint32_t> freeSlot() {
        const std::uint32_t table = StaticTableSize(c_.target);
        for (std::uint32_t slot = 0; slot < table; ++slot)
            if (taken_.insert(slot).second) return slot;
        return std::nullopt;
    }

private:
    const Conversion& c_;
    const LevelMap& source_;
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

// "ANIMATING1 x8, ANIMATING13 x3": each object's count, by object number.
template <typename List>
std::string ObjectCounts(const List& list) {
    std::map<std::int32_t, std::size_t> counts;
    for (const auto& entry : list) ++counts[entry.objectId];
    std::string text;
    for (const auto& [object, n] : counts)
        text += (text.empty() ? "" : ", ") + DecorativeObjectName(object) + " x" + std::to_string(n);
    return text;
}

// What the source's decorative items become: the meshes, one per object, the statics and the
// items left out, by item.
struct Scenery {
    std::vector<CarriedMesh> meshes;
    std::vector<SceneryStatic> kept;
    std::vector<SceneryLeftOut> leftOut;
    std::uint32_t sourcePages = 0;  // the source pages the new level takes with the meshes
    std::size_t itemCount = 0;
};

Scenery PlanScenery(const Conversion& c) {
    const LevelMap& source = *c.sourceMap;
    const std::vector<ItemRecord> items = ReadItems(source, c.sourceBytes);
    Planner planner(c, source, *c.baseMap);
    Scenery out;
    out.itemCount = items.size();
    out.sourcePages = static_cast<std::uint32_t>(RoomPageCount(source, c.sourceBytes));
    std::map<std::int32_t, std::optional<std::uint32_t>> slotOf;  // object -> slot, nothing: left out
    std::map<std::int32_t, std::string> whyNot;
    for (const ItemRecord& item : items) {
        if (!planner.wanted(item) || item.room < 0 || static_cast<std::size_t>(item.room) >= source.rooms.size()) continue;
        auto [at, fresh] = slotOf.try_emplace(item.objectId);
        if (fresh) {
            Made made = planner.make(item.objectId);
            const std::optional<std::uint32_t> slot = made.mesh ? planner.freeSlot() : std::nullopt;
            if (slot) {
                made.mesh->sourceSlot = *slot;
                made.mesh->record.staticId = *slot;
                out.meshes.push_back(std::move(*made.mesh));
                out.sourcePages = std::max(out.sourcePages, made.lastPage + 1);
                at->second = slot;
            } else {
                whyNot[item.objectId] = made.mesh ? "no slot is free in the " + std::to_string(StaticTableSize(c.target)) +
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
    return out;
}

}  // namespace

void PlanAnimatingScenery(Conversion& c) {
    if (!c.sourceMap || !c.baseMap || c.options.eraseItems) return;
    if (c.options.eraseStaticMeshes && (c.target == LevelVersion::Tr3 || c.target == LevelVersion::Tr5)) return;
    try {
        Scenery planned = PlanScenery(c);
        StaticCarry& s = c.statics;
        for (CarriedMesh& m : planned.meshes) s.meshes.push_back(std::move(m));
        s.scenery = std::move(planned.kept);
        s.sceneryLeftOut = std::move(planned.leftOut);
        if (!s.scenery.empty()) {
            s.sourcePages = std::max(s.sourcePages, planned.sourcePages);
            c.keptAsScenery.assign(planned.itemCount, 0);
            for (const SceneryStatic& kept : s.scenery) c.keptAsScenery[kept.item] = 1;
        }
    } catch (const LevelError&) {
        // The phases say what is wrong with the source in their own words; nothing is kept.
    }
}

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
                          ObjectCounts(s.scenery) + ")");
    }
    std::map<std::string, std::vector<SceneryLeftOut>> byReason;
    for (const SceneryLeftOut& out : s.sceneryLeftOut) byReason[out.reason].push_back(out);
    for (const auto& [reason, list] : byReason) {
        c.report.WriteLog("Animating objects left out: " + std::to_string(list.size()) + " (" + ObjectCounts(list) +
                          "): " + reason);
    }
}

}  // namespace vosk
