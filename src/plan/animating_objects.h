#pragma once
// TR4's decorative objects: moveables whose game code only plays their animation, so that their
// look can travel to a game without them as a static mesh. TOMB4's object setup
// (Trxyebeep/TOMB4 TOMB4/game/setup.cpp, ObjectObjects) gives ANIMATING1 to ANIMATING16 and
// their _MIP forms (427 to 458) ControlAnimatingSlots, which plays the animation once triggered
// (or hides the item), and nothing else; ANIMATING1 to ANIMATING12 with their _MIP forms collide
// as a box (ObjectCollision), ANIMATING13 to ANIMATING16_MIP not at all. The other objects that
// setup gives ControlAnimatingSlots have collision routines of their own that make them work
// (puzzle holes and their done forms, SARCOPHAGUS, COG, SAS_DRAG_BLOKE, SWITCH_TYPE7 and 8 as
// the AI's switches), so they are not scenery.

#include <cstdint>
#include <string>

namespace vosk {

bool IsDecorativeObject(std::int32_t tr4ObjectId);
// Whether the game collides with it (ObjectCollision); only asked of decorative objects.
bool DecorativeObjectCollides(std::int32_t tr4ObjectId);
// Its TR4 name as the project's TR4 object name list gives it: "ANIMATING1", "ANIMATING1_MIP".
std::string DecorativeObjectName(std::int32_t tr4ObjectId);

}  // namespace vosk
