#pragma once
// Which object each object number of a TR4 source is: the base level's object of that number,
// as the level editor's compiler copies it from the object set the extractor wrote of the base,
// or TR4's own object of that slot. Decided per object, from what survives the extractor and
// the editor's compiler unchanged: a moveable's mesh count, its mesh tree, its meshes'
// vertices and its animations (their count, each one's state and frame count; the extractor
// lays TR1's keyframes out again, so their words are not compared); a sprite object's sprites
// (their count and each one's extent). Cheap: only the objects asked about are read, and each
// is reduced to one hash.

#include <cstdint>
#include <map>
#include <span>

#include "formats/level_records.h"

namespace vosk {

enum class ObjectOrigin : std::uint8_t {
    Base,       // the base's object of that number
    Tr4,        // the source's own object of that slot, unlike the base's (or the base has none)
    Undefined,  // the source defines no object of that number
};

// The origin of each of `objects` (repeats allowed).
std::map<std::int32_t, ObjectOrigin> RecogniseObjects(const LevelMap& source, LevelBytes sourceFile,
                                                      const LevelMap& base, LevelBytes baseFile,
                                                      std::span<const std::int16_t> objects);

}  // namespace vosk
