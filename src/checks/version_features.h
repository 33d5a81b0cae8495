#pragma once
// Which floor data functions, trigger types and trigger actions each game knows. A TR4 level's
// floor data may hold ones an older game does not: it then reads past them or acts wrongly.
//
// Sources: TR1 and TR2 from the open engines' enumerations (LostArtefacts/TRX
// src/libtrx/include/libtrx/game/rooms/enum.h: FLOOR_TYPE, TRIGGER_TYPE, TRIGGER_OBJECT);
// TR3 and TR4/TR5 from TRosettaStone 3, "FloorData" (triangulation and monkey-swing ceilings
// from TR3, functions 20 and 21 are mine-cart turns in TR3 and mean something else from TR4;
// trigger types 10 to 12 from TR3, 13 to 16 from TR4; actions flyby and cut scene from TR4).

#include <cstdint>

#include "formats/level_version.h"

namespace vosk {

bool KnowsFloorFunction(LevelVersion v, std::uint16_t function);
bool KnowsTriggerType(LevelVersion v, std::uint16_t type);
bool KnowsTriggerAction(LevelVersion v, std::uint16_t action);

}  // namespace vosk
