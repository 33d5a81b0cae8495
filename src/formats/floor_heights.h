#pragma once
// How the games make a sector's floor and ceiling heights from its floor data, as offsets in
// world units from the sector's own height (floor or ceiling x 256; y grows downwards).
// `dx`, `dz` are the point's place in the sector, 0 to 1023 (world x & 1023, z & 1023).
//
// The slope rule (function 2 for floors, 3 for ceilings; the operand's high byte tilts along z,
// its low byte along x, each in clicks per sector) is the same in every game: TRX
// src/tr1/game/room.c M_GetFloorTiltHeight (NEG_TILT, POS_TILT), src/tr2/game/room.c
// Room_GetHeight / Room_GetCeiling, TOMB4 game/control.cpp GetHeight / GetCeiling TILT_TYPE,
// ROOF_TYPE. The triangle rule (functions 7-18, TR3 on) is TOMB4's GetHeight / GetCeiling:
// the operand holds four corner heights in nibbles, the function word each triangle's height
// step in bits 5-9 and 10-14 (5-bit signed).

#include <cstdint>

namespace vosk {

int SlopeFloorOffset(std::uint16_t slope, int dx, int dz);
int SlopeCeilingOffset(std::uint16_t slope, int dx, int dz);

// `function` is the whole function word (its height steps included), `corners` its operand.
int TriangleFloorOffset(std::uint16_t function, std::uint16_t corners, int dx, int dz);
int TriangleCeilingOffset(std::uint16_t function, std::uint16_t corners, int dx, int dz);

// For an open-triangle function (11-18): whether the point lies on the triangle that opens to
// the room below or above (TOMB4 CheckNoColFloorTriangle / CheckNoColCeilingTriangle: not 1).
bool OnOpenTriangle(std::uint16_t function, int dx, int dz);

// In clicks from the sector's height: where TOMB4's GetFloor moves into the room below over
// the open triangle of a floor (GetMaximumFloor: the triangle's deepest point), and into the
// room above over that of a ceiling (GetMinimumCeiling: its highest point).
int OpenFloorDepthClicks(std::uint16_t function, std::uint16_t corners);
int OpenCeilingTopClicks(std::uint16_t function, std::uint16_t corners);

}  // namespace vosk
