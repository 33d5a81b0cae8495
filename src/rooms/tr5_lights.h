#pragma once
// TR5 lights and fog bulbs from TR4 lights: every TR4 light fills one 88-byte slot in the same
// order; a fog bulb also becomes a fog bulb record and its slot is filler. Optionally suns and
// spot lights become plain point lights.

#include <cstdint>
#include <vector>

#include "formats/room_records.h"
#include "rooms/tr5_rooms.h"
#include "support/errors.h"

namespace vosk {

inline constexpr std::uint8_t kTr5FogBulbSlot = 0xCD;       // LightType of a fog bulb's slot
inline constexpr std::uint32_t kTr5FillerFloatBits = 0xCE48C8C9u;  // float fields of that slot
inline constexpr std::uint32_t kTr5FillerWord = 0xCDCDCDCDu;       // integer fields of that slot

// One slot. `convertSunAndSpot` turns a sun into a point light at (1024, 0, 1024) and a spot
// light into a point light where it stands. A fog bulb gives the filler slot.
Tr5Light ConvertToTr5Light(const Tr4Light& light, bool convertSunAndSpot, const ErrorPlace& place);

// The fog bulb record of a TR4 fog bulb light.
Tr5FogBulb MakeTr5FogBulb(const Tr4Light& light);

// Fills the room's Lights (one per TR4 light), FogBulbs, NumLights and LightDataSize, the last
// as a 16-bit product (more than 372 lights overflow).
void ConvertTr5Lights(const std::vector<Tr4Light>& lights, bool convertSunAndSpot, Tr5Room& room,
                      const ErrorPlace& place);

}  // namespace vosk
