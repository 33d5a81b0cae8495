// Matching 16-bit texels to a base level's 8-bit palette.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "compiler/palette_pages.h"

using namespace vosk;

namespace {

using Palette = std::array<std::uint8_t, 768>;

// A palette of greys: entry i holds 6-bit value i / 4 in each channel, so several entries share
// a colour; entry 0 (black) is the transparent slot.
Palette Greys() {
    Palette p{};
    for (std::size_t i = 0; i < 256; ++i) p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = static_cast<std::uint8_t>(i / 4);
    return p;
}

void SetEntry(Palette& p, std::size_t i, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    p[3 * i] = r, p[3 * i + 1] = g, p[3 * i + 2] = b;
}

constexpr std::uint16_t Texel(unsigned r, unsigned g, unsigned b) {
    return static_cast<std::uint16_t>(0x8000 | r << 10 | g << 5 | b);
}

}  // namespace

TEST(PaletteMatcher, ExactColoursTransparencyAndNearest) {
    Palette p = Greys();
    SetEntry(p, 200, 62, 0, 0);   // red 31 in 8-bit space: 248 both ways
    SetEntry(p, 201, 20, 40, 60);  // red 10, green 20, blue 30
    SetEntry(p, 202, 20, 40, 60);  // the same colour again: the lower index wins
    PaletteMatcher m(p);
    struct Case {
        const char* name;
        std::uint16_t texel;
        std::uint8_t index;
    };
    const Case cases[] = {
        {"transparent (bit 15 clear), whatever the colour", 0x7FFF, 0},
        {"transparent black", 0x0000, 0},
        // Opaque black matches the greys 0-3; index 0 is only for transparency.
        {"opaque black", Texel(0, 0, 0), 1},
        {"exact red", Texel(31, 0, 0), 200},
        {"exact colour held twice", Texel(10, 20, 30), 201},
        // Grey 16 is 128 in 8-bit space: 6-bit 32, entries 128 to 131.
        {"exact grey", Texel(16, 16, 16), 128},
        // Grey 1 is 8 in 8-bit space: 6-bit 2, entries 8 to 11.
        {"grey 1", Texel(1, 1, 1), 8},
        // Nearly red: (240, 8, 0) against red (248, 0, 0): 64 + 64; any grey is far.
        {"near red", Texel(30, 1, 0), 200},
        // White (248) between 6-bit 62 (248, entries 248-251) and 63 (252).
        {"white", Texel(31, 31, 31), 248},
    };
    for (const Case& c : cases) EXPECT_EQ(m.indexOf(c.texel), c.index) << c.name;
    // Asked again, the same answers.
    for (const Case& c : cases) EXPECT_EQ(m.indexOf(c.texel), c.index) << c.name << " again";
}

// Equal distances go to the lowest index, and entry 0's colour is never chosen.
TEST(PaletteMatcher, TiesGoToTheLowestIndexAboveZero) {
    Palette p{};
    for (std::size_t i = 0; i < 256; ++i) SetEntry(p, i, 63, 63, 63);  // all white...
    SetEntry(p, 0, 0, 0, 0);                                            // ...but the transparent slot
    SetEntry(p, 9, 0, 0, 4);   // blue 16 in 8-bit space
    SetEntry(p, 7, 0, 4, 0);   // green 16: as far from black as entry 9
    PaletteMatcher m(p);
    EXPECT_EQ(m.indexOf(Texel(0, 0, 0)), 7);
    EXPECT_EQ(m.indexOf(Texel(0, 0, 2)), 9);  // exactly entry 9
    EXPECT_EQ(m.indexOf(Texel(31, 31, 31)), 1);
}

TEST(PaletteMatcher, MapsPagesTexelByTexel) {
    Palette p = Greys();
    SetEntry(p, 200, 62, 0, 0);
    PaletteMatcher m(p);
    const std::uint16_t texels[] = {Texel(31, 0, 0), 0x7C00, Texel(16, 16, 16), Texel(31, 1, 0)};
    std::vector<std::uint8_t> pages16;
    for (std::uint16_t t : texels) pages16.push_back(static_cast<std::uint8_t>(t)), pages16.push_back(t >> 8);
    std::vector<std::uint8_t> pages8(4, 0xEE);
    MapPagesToPalette(pages16, m, pages8);
    EXPECT_EQ(pages8, (std::vector<std::uint8_t>{200, 0, 128, 200}));
    std::vector<std::uint8_t> tooShort(3);
    EXPECT_ANY_THROW(MapPagesToPalette(pages16, m, tooShort));
}
