#pragma once
// The counts the engine limits apply to: of one level as it is (levelinfo --limits), or of
// the level a conversion will write, from its source and base.

#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "checks/engine_limits.h"
#include "checks/findings.h"
#include "plan/item_plan.h"
#include "formats/level_records.h"

namespace vosk {

struct StaticSlotPlan;
struct TexturePacking;

struct LimitCount {
    LimitKind kind;
    std::uint64_t count = 0;
    std::int64_t room = -1;  // per-room counts: the room's index
};

// The level's texture pages: TR1-TR3 its 8-bit pages, TR4/TR5 the sum of its three page counts.
std::uint64_t PageCount(const LevelMap& map, LevelBytes file);
// TR4/TR5: the room pages alone (the first of the three page counts); the new level takes
// only those from the source, and the pages after them that carried static meshes use.
std::uint64_t RoomPageCount(const LevelMap& map, LevelBytes file);

// The object texture numbers named by animated texture words (group count, then per group n-1
// and n numbers), every group up to the last word whatever the group count says.
void AddAnimatedTextureNumbers(const std::vector<std::uint16_t>& words, std::set<std::uint16_t>& numbers);

// Every count of the level, level-wide ones first, then each room's.
std::vector<LimitCount> CountsOf(const LevelMap& map, LevelBytes file);

struct NewLevelInputs {
    const LevelMap& source;
    LevelBytes sourceFile;
    const LevelMap& base;
    LevelBytes baseFile;
    LevelVersion target;
    bool eraseItems = false;
    bool eraseStaticMeshes = false;
};

// The items' object numbers, in item order.
std::vector<std::int16_t> ItemObjectIds(const std::vector<ItemRecord>& items);

// The counts of the level a conversion writes: rooms, floor data, cameras, sound sources,
// boxes from the source, the items the new level holds (item_plan.h); object textures are the
// base's followed by the ones the source's rooms, animated textures and carried static meshes
// use; sprites from the base; pages from both: TR1 to TR3 the base's and the source's texels
// packed (texture_packing.h), TR5 the source's room pages and the pages after them its carried
// static meshes are textured from.
// `items` and `statics` as planned (plan/level_plan.h); `packed`, the plan's packing of the
// source texels (nothing: packed here, from `meshTextures`, the texture numbers of the carried
// statics' and the scenery's meshes).
std::vector<LimitCount> NewLevelCounts(const NewLevelInputs& in, const ItemPlan& items, const StaticSlotPlan& statics,
                                       const TexturePacking* packed = nullptr,
                                       std::span<const std::uint16_t> meshTextures = {});

// The limit of `game` on a kind of count, or nothing when none is established.
const EngineLimit* FindLimit(LevelVersion game, LimitKind kind);

// The counts past the limits of `game`: a level-wide count as "300 items; the TR1 game holds
// 256", the rooms past one per-room limit as one finding with the rooms as examples.
void AddLimitFindings(const std::vector<LimitCount>& counts, LevelVersion game, std::vector<Finding>& out);

}  // namespace vosk
