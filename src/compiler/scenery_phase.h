#pragma once
// Decorative animating objects (compiler/animating_objects.h) the target game cannot hold stay
// in the level as scenery: each such item becomes a room static mesh in its room, at its
// place, turned and lit as it is, showing its object's meshes in the first keyframe of its
// first animation. Items of one object share one static slot, taken from the free slots of the
// target's static table after the carried statics'; the meshes travel with the carried ones
// (static_meshes_phase.h), so their textures do too.

#include "compiler/conversion.h"

namespace vosk {

// Plans from the walks of the source and the base, before the pages are written: fills
// c.keptAsScenery and adds the meshes to c.statics. Nothing is kept with "Erase items" (the
// items go, as the option says), or where the target drops the room statics ("Erase static
// meshes" for TR3 and TR5), or without both walks.
void PlanAnimatingScenery(Conversion& c);
// Adds the planned statics to their rooms, after ApplyStaticSlots, and logs what was kept and
// what was left out. A room whose static count would pass its 16-bit word is the overflow
// error.
void PlaceScenery(Conversion& c);

}  // namespace vosk
