#include "compiler/palette_pages.h"

#include <cstdint>
#include <stdexcept>

namespace vosk {

namespace {

constexpr std::uint16_t kOpaqueBit = 0x8000;
constexpr std::uint8_t kTransparent = 0;

}  // namespace

PaletteMatcher::PaletteMatcher(std::span<const std::uint8_t, 768> palette) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        for (std::size_t k = 0; k < 3; ++k) entries_[i][k] = std::int32_t{palette[3 * i + k]} * 4;
    }
}

std::uint8_t PaletteMatcher::indexOf(std::uint16_t texel) {
    if ((texel & kOpaqueBit) == 0) return kTransparent;
    const std::uint16_t colour = texel & 0x7FFF;
    std::uint8_t& known = found_[colour];
    if (known != 0) return known;

    const std::int32_t rgb[3] = {((colour >> 10) & 31) * 8, ((colour >> 5) & 31) * 8, (colour & 31) * 8};
    std::int32_t best = INT32_MAX;
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        std::int32_t d = 0;
        for (std::size_t k = 0; k < 3; ++k) d += (rgb[k] - entries_[i][k]) * (rgb[k] - entries_[i][k]);
        if (d < best) {
            best = d;
            known = static_cast<std::uint8_t>(i);
        }
    }
    return known;
}

void MapPagesToPalette(std::span<const std::uint8_t> pages16, PaletteMatcher& palette, std::span<std::uint8_t> pages8) {
    if (pages16.size() != 2 * pages8.size()) throw std::invalid_argument("MapPagesToPalette: page sizes differ");
    for (std::size_t i = 0; i < pages8.size(); ++i) {
        const auto texel = static_cast<std::uint16_t>(pages16[2 * i] | (pages16[2 * i + 1] << 8));
        pages8[i] = palette.indexOf(texel);
    }
}

}  // namespace vosk
