#pragma once
// Decorative animating objects the target game cannot hold stay in the level as scenery, as
// planned (plan/scenery_plan.h); the meshes travel with the carried statics
// (static_meshes_phase.h), so their textures do too.

#include "compiler/conversion.h"

namespace vosk {

// Adds the planned statics to their rooms, after ApplyStaticSlots, and logs what was kept and
// what was left out. A room whose static count would pass its 16-bit word is the overflow
// error.
void PlaceScenery(Conversion& c);

}  // namespace vosk
