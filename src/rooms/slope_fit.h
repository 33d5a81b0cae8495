#pragma once
// The slope (function 2 or 3) and height step closest to a sector's floor or ceiling as some
// other rule makes it: a split sector's two triangles, for games that know no triangles.

#include <array>
#include <cstdint>
#include <span>

namespace vosk {

// The points a sector is sampled at, the same along x and z: the middles of a 16 x 16 grid.
inline constexpr int kSlopeSamples = 16;
constexpr int SlopeSamplePoint(int i) { return 32 + 64 * i; }

struct SlopeFit {
    std::uint16_t slope = 0;  // the operand of function 2 or 3
    int stepClicks = 0;       // added to the sector's height
    int worstError = 0;       // world units, at the worst sample
};

// `offsets[ix * kSlopeSamples + iz]`: the height offset at (SlopeSamplePoint(ix),
// SlopeSamplePoint(iz)). A least-squares plane, rounded to the whole clicks a slope and a
// sector height can take, choosing among the nearest roundings the one whose worst sample
// lies closest. `reach`: the furthest the surface goes from the sector's height, down (a
// floor's largest offset) or up (a ceiling's smallest); the slope reaches no further in whole
// clicks, so a surface inside its room stays inside it.
SlopeFit FitSlope(bool ceiling, std::span<const int, kSlopeSamples * kSlopeSamples> offsets, int reach);

}  // namespace vosk
