/*
 * Turns the raw texture pages of each level version into RGBA8 pages with four bytes per texel, in
 * row order. Each decoder first checks that the input is a whole number of pages, then writes
 * every texel of every page. Empty input gives no pages.
 */
#include "render/pages.h"

#include <stdexcept>
#include <string>

#include "formats/record_sizes.h"

namespace vosk::render {

namespace {

constexpr std::size_t kTexels = std::size_t{Page::kSize} * Page::kSize;

// Returns the page count and throws std::invalid_argument when a partial page is left over. For
// example, 131073 bytes of 16-bit pages leave one spare byte and throw.
std::size_t WholePages(std::span<const std::uint8_t> bytes, std::size_t pageBytes, const char* what) {
    if (bytes.size() % pageBytes != 0) {
        throw std::invalid_argument(std::string(what) + ": " + std::to_string(bytes.size()) +
                                    " bytes are not whole pages of " + std::to_string(pageBytes));
    }
    return bytes.size() / pageBytes;
}

// 5 bits to 8, the top bits repeated below so that 31 is 255 and 0 is 0.
std::uint8_t Widen5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
// The palette's 6-bit VGA levels to 8 bits the same way.
std::uint8_t Widen6(unsigned v) { return static_cast<std::uint8_t>(((v & 63u) << 2) | ((v & 63u) >> 4)); }

}  // namespace

std::array<std::uint8_t, 4> Argb1555ToRgba(std::uint16_t w) {
    // Red is bits 10-14, green bits 5-9 and blue bits 0-4. Bit 15 alone decides alpha, so alpha is
    // either fully opaque or fully transparent.
    return {Widen5((w >> 10) & 31u), Widen5((w >> 5) & 31u), Widen5(w & 31u),
            static_cast<std::uint8_t>((w & 0x8000u) ? 255 : 0)};
}

std::vector<Page> DecodePages8(std::span<const std::uint8_t> pages, std::span<const std::uint8_t> palette) {
    // The palette must hold 256 RGB triples, so every 8-bit index times 3 stays inside it.
    if (palette.size() != sizes::kPalette) throw std::invalid_argument("the palette must hold 768 bytes");
    const std::size_t count = WholePages(pages, sizes::kPage8, "8-bit pages");
    std::vector<Page> out(count);
    for (std::size_t p = 0; p < count; ++p) {
        out[p].rgba.resize(kTexels * 4);
        const std::uint8_t* in = pages.data() + p * sizes::kPage8;
        std::uint8_t* px = out[p].rgba.data();
        for (std::size_t i = 0; i < kTexels; ++i, px += 4) {
            const unsigned index = in[i];
            px[0] = Widen6(palette[index * 3]);
            px[1] = Widen6(palette[index * 3 + 1]);
            px[2] = Widen6(palette[index * 3 + 2]);
            // Palette index 0 is transparent whatever colour the palette gives it.
            px[3] = index == 0 ? 0 : 255;
        }
    }
    return out;
}

std::vector<Page> DecodePages16(std::span<const std::uint8_t> pages) {
    const std::size_t count = WholePages(pages, sizes::kPage16, "16-bit pages");
    std::vector<Page> out(count);
    for (std::size_t p = 0; p < count; ++p) {
        out[p].rgba.resize(kTexels * 4);
        const std::uint8_t* in = pages.data() + p * sizes::kPage16;
        std::uint8_t* px = out[p].rgba.data();
        for (std::size_t i = 0; i < kTexels; ++i, px += 4) {
            // Each texel is two bytes in little-endian order: the low byte comes first.
            auto rgba = Argb1555ToRgba(static_cast<std::uint16_t>(in[2 * i] | (in[2 * i + 1] << 8)));
            std::copy(rgba.begin(), rgba.end(), px);
        }
    }
    return out;
}

std::vector<Page> DecodePages32(std::span<const std::uint8_t> pages) {
    const std::size_t count = WholePages(pages, sizes::kPage32, "32-bit pages");
    std::vector<Page> out(count);
    for (std::size_t p = 0; p < count; ++p) {
        out[p].rgba.resize(kTexels * 4);
        const std::uint8_t* in = pages.data() + p * sizes::kPage32;
        std::uint8_t* px = out[p].rgba.data();
        for (std::size_t i = 0; i < kTexels; ++i, px += 4, in += 4) {
            // The stored bytes run B, G, R, A, so red and blue swap places on the way out.
            px[0] = in[2];
            px[1] = in[1];
            px[2] = in[0];
            px[3] = in[3];
        }
    }
    return out;
}

}  // namespace vosk::render
