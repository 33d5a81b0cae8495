#pragma once
// Which of a conversion's source items the new level holds, where, and as which object.
//
// An item of the base's own object (plan/object_identity.h) keeps its number. An item of TR4's
// own object becomes that object's counterpart in the target (plan/counterparts.h) when the
// base holds it, and is left out otherwise: its number means another object in every other
// game. An item whose object number lies past the target game's object table is left out: the
// game refuses the whole level for it. "Erase items" keeps only the first item with object 0
// (the player). Items kept as room scenery are not items of the new level. The others keep
// their order and are numbered densely. The conversion writes the items by this plan and maps
// trigger actions by it; the compatibility check checks the items it keeps.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "formats/level_version.h"

namespace vosk {

// What becomes of the items of one source object.
struct ObjectFate {
    enum class Kind : std::uint8_t { Keep, Become, NoCounterpart } kind = Kind::Keep;
    std::int32_t to = -1;  // Become: the target's object number
    std::string toName;    // Become: the target game's name for it
};
using ObjectFates = std::map<std::int32_t, ObjectFate>;

// One TR4 object whose items became the target's own.
struct ObjectTurn {
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::string toName;
    std::uint32_t items = 0;
};

struct ItemPlan {
    // Per source item: its index in the new level, -1 when the new level does not hold it.
    std::vector<std::int32_t> newIndex;
    // Per source item: the object number the new level gives it (as read when not held).
    std::vector<std::int16_t> newObject;
    // Source indices of the items left out for an object past the target's table, ascending.
    std::vector<std::uint32_t> leftOut;
    // Source indices of the items of TR4 objects whose counterpart the base does not hold.
    std::vector<std::uint32_t> noCounterpart;
    std::vector<ObjectTurn> turned;  // by source object number
    std::uint32_t kept = 0;
};

// `objectIds`: the source items' object numbers in item order. `keptAsScenery`: per source
// item, true when the conversion turns it into room scenery (empty: none). `fates`: per object
// number (absent: kept as it is).
ItemPlan PlanItems(LevelVersion target, std::span<const std::int16_t> objectIds, bool eraseItems,
                   std::span<const std::uint8_t> keptAsScenery = {}, const ObjectFates& fates = {});

// The floor data rewrite reads an empty numbering as "every item keeps its index"; a level
// without items holds none, so its numbering is one -1 and every reference lies past it.
std::vector<std::int32_t> NotEmpty(std::vector<std::int32_t> newIndex);

// "Items left out: 25, objects the TR1 game has no slot for (427, 445, 451, 453)": the count,
// then each object once, ascending. Empty when nothing was left out.
// `leftOut`: ItemPlan::leftOut.
std::string ItemsLeftOutLine(std::span<const std::uint32_t> leftOut, std::span<const std::int16_t> objectIds,
                             LevelVersion target);

// "Objects turned into the TR2 game's own: 4 FLAME_EMITTER -> FLAME_EMITTER (253), 1 DOG ->
// DOBERMAN (15)". Empty when none was.
std::string ObjectsTurnedLine(const ItemPlan& plan, LevelVersion target);

// "Items left out: 2, TR4 objects the base level has no counterpart for (DOG x1, SWITCH_TYPE3
// x1)". Empty when none was.
std::string NoCounterpartLine(const ItemPlan& plan, std::span<const std::int16_t> objectIds);

}  // namespace vosk
