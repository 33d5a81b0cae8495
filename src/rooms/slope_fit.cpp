#include "rooms/slope_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "formats/floor_heights.h"

namespace vosk {

namespace {

constexpr int kCount = kSlopeSamples * kSlopeSamples;

std::uint16_t SlopeWord(int alongZ, int alongX) {
    return static_cast<std::uint16_t>((static_cast<std::uint8_t>(alongZ) << 8) | static_cast<std::uint8_t>(alongX));
}

struct Score {
    int worst = std::numeric_limits<int>::max();
    double squares = 0;
    bool operator<(const Score& o) const { return worst != o.worst ? worst < o.worst : squares < o.squares; }
};

}  // namespace

SlopeFit FitSlope(bool ceiling, std::span<const int, kSlopeSamples * kSlopeSamples> offsets, int reach) {
    // Least squares over a symmetric grid: each slope is its axis's covariance over variance.
    const double mid = (SlopeSamplePoint(0) + SlopeSamplePoint(kSlopeSamples - 1)) / 2.0;
    double sx = 0, sz = 0, var = 0;
    for (int ix = 0; ix < kSlopeSamples; ++ix)
        for (int iz = 0; iz < kSlopeSamples; ++iz) {
            const double g = offsets[static_cast<std::size_t>(ix * kSlopeSamples + iz)];
            sx += (SlopeSamplePoint(ix) - mid) * g;
            sz += (SlopeSamplePoint(iz) - mid) * g;
        }
    for (int i = 0; i < kSlopeSamples; ++i) var += (SlopeSamplePoint(i) - mid) * (SlopeSamplePoint(i) - mid);
    const double perX = sx / (var * kSlopeSamples), perZ = sz / (var * kSlopeSamples);  // units per unit
    // A slope of n clicks falls 256 n over 1024 units: floors fall along +z and +x by
    // -alongZ / 4 and -alongX / 4; ceilings rise along z by alongZ / 4.
    const double alongZ = (ceiling ? 4 : -4) * perZ, alongX = -4 * perX;

    SlopeFit best;
    Score bestScore;
    std::array<int, kCount> rest{};
    for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b) {
            const int z = std::clamp(static_cast<int>(std::lround(alongZ)) + a, -127, 127);
            const int x = std::clamp(static_cast<int>(std::lround(alongX)) + b, -127, 127);
            const std::uint16_t word = SlopeWord(z, x);
            double restMean = 0;
            for (int ix = 0; ix < kSlopeSamples; ++ix)
                for (int iz = 0; iz < kSlopeSamples; ++iz) {
                    const int dx = SlopeSamplePoint(ix), dz = SlopeSamplePoint(iz);
                    const std::size_t k = static_cast<std::size_t>(ix * kSlopeSamples + iz);
                    rest[k] = offsets[k] - (ceiling ? SlopeCeilingOffset(word, dx, dz) : SlopeFloorOffset(word, dx, dz));
                    restMean += rest[k];
                }
            restMean /= kCount;
            const int lower = static_cast<int>(std::floor(restMean / 256.0));
            // A slope of n clicks reaches n clicks from its step, down for a floor (TRX
            // Room_GetHeight FT_TILT) and up for a ceiling (Room_GetCeiling FT_ROOF); whole
            // clicks, as the games take the room's bottom and top.
            const int clicks = std::abs(z) + std::abs(x);
            const int reachClicks = static_cast<int>(ceiling ? std::floor(reach / 256.0) : std::ceil(reach / 256.0));
            const auto inside = [&](int step) {
                return ceiling ? std::max(step, reachClicks + clicks) : std::min(step, reachClicks - clicks);
            };
            for (int step : {inside(lower), inside(lower + 1)}) {
                Score s{0, 0};
                for (int r : rest) {
                    const int e = r - step * 256;
                    s.worst = std::max(s.worst, std::abs(e));
                    s.squares += double(e) * e;
                }
                if (s < bestScore) {
                    bestScore = s;
                    best = {word, step, s.worst};
                }
            }
        }
    return best;
}

}  // namespace vosk
