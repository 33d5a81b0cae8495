/*
 * Turns a loaded level's moveable and static mesh tables into the tree's names, one per record in
 * table order. Both tables go through Shown, each with the ObjectNames member that looks up its
 * own kind of name.
 */
#include "app/pellox/gui/object_list.h"

namespace vosk::gui {

namespace {

// The game's name, the TR5 name beside it where they differ.
template <class Name>
std::string Shown(const ObjectNames* names, const ObjectNames* gameNames, std::uint32_t slot, Name name) {
    // Without a TR5 table the slot's number takes the name's place, e.g. slot 12 gives "12". The
    // game's table, when given, is still asked and compared with that.
    const std::string tr5 = names ? (names->*name)(slot) : std::to_string(slot);
    if (!gameNames) return tr5;
    const std::string own = (gameNames->*name)(slot);
    return own == tr5 ? own : own + " (TR5: " + tr5 + ")";
}

}  // namespace

// Entry i of each vector matches record i of its table, and the tree's child index relies on this.
// Reserving the exact counts avoids any reallocation.
ObjectList ListObjects(const LoadedLevel& level, const ObjectNames* names, const ObjectNames* gameNames) {
    ObjectList out;
    out.moveables.reserve(level.moveables.size());
    for (const MoveableRecord& m : level.moveables) {
        out.moveables.push_back(Shown(names, gameNames, m.objectId, &ObjectNames::MoveableName));
    }
    out.statics.reserve(level.staticMeshes.size());
    for (const StaticMeshRecord& s : level.staticMeshes) {
        out.statics.push_back(Shown(names, gameNames, s.staticId, &ObjectNames::StaticName));
    }
    return out;
}

}  // namespace vosk::gui
