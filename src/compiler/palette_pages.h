#pragma once
// 16-bit texture pages as 8-bit pages of a base level's palette. The older versions draw from
// the 8-bit pages (TR1 and Unfinished Business have no others), where palette index 0 is
// transparent, so the source's room pages are matched colour by colour to the base's palette.

#include <array>
#include <cstdint>
#include <span>

namespace vosk {

// Matches 5-5-5 texels to a 768-byte palette of 256 entries (red, green, blue; 6 bits each,
// 0-63). A texel with bit 15 clear is transparent and gets index 0; any other gets the entry
// 1 to 255 nearest to it: the least squared distance between the colours in 8-bit space (the
// texel's channels times 8, the palette's times 4), ties to the lowest index. A texel whose
// colour an entry holds exactly therefore gets that entry (the lowest, if several hold it).
// Each of the 32768 colours is matched once and remembered.
class PaletteMatcher {
public:
    explicit PaletteMatcher(std::span<const std::uint8_t, 768> palette);

    std::uint8_t indexOf(std::uint16_t texel);

private:
    std::array<std::array<std::int32_t, 3>, 256> entries_{};  // 8-bit red, green, blue
    std::array<std::uint8_t, 32768> found_{};                  // 0: not matched yet
};

// Writes one index per texel of `pages16` (little-endian 16-bit texels) to `pages8`, which
// must hold half as many bytes.
void MapPagesToPalette(std::span<const std::uint8_t> pages16, PaletteMatcher& palette, std::span<std::uint8_t> pages8);

}  // namespace vosk
