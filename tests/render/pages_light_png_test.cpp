// Page decoding per version, the light factors of every version, and PNG as a viewer reads it.

#include <gtest/gtest.h>

#include "render/light.h"
#include "render/pages.h"
#include "render/png_writer.h"
#include "test_support/png_read.h"
#include "test_support/recorder.h"

using namespace vosk;

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Rows are `v` and columns `u`: texel (3, 7) of a 256-wide page starts at byte (7·256 + 3)·4 =
// 7180.
Rgba TexelOf(const render::Page& page, int u, int v) {
    const std::uint8_t* p = page.rgba.data() + (std::size_t(v) * render::Page::kSize + u) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

// The expected colours fit widening 6-bit levels by repeating the top bits: 63 gives 252|3 = 255
// and 32 gives 128|2 = 130. Index 0 comes out transparent even though its palette entry is red.
// Input of 65535 bytes, one short of a page, must throw.
TEST(Pages, EightBitPagesGoThroughThePaletteWithIndexZeroTransparent) {
    std::vector<std::uint8_t> palette(768, 0);
    palette[3 * 5 + 0] = 63;  // index 5: full red, half green, no blue (6-bit levels)
    palette[3 * 5 + 1] = 32;
    palette[0] = 63;  // index 0 has a colour but is transparent all the same
    std::vector<std::uint8_t> pages(2 * 65536, 5);
    pages[65536 + 7 * 256 + 3] = 0;  // page 1, texel (3, 7)
    auto decoded = render::DecodePages8(pages, palette);
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(TexelOf(decoded[0], 3, 7), (Rgba{255, 130, 0, 255}));
    EXPECT_EQ(TexelOf(decoded[1], 3, 7)[3], 0);
    EXPECT_EQ(TexelOf(decoded[1], 4, 7), (Rgba{255, 130, 0, 255}));
    EXPECT_THROW(render::DecodePages8(std::vector<std::uint8_t>(65535), palette), std::invalid_argument);
}

TEST(Pages, SixteenAndThirtyTwoBitTexelsKeepTheirChannelsAndAlpha) {
    struct Case16 {
        std::uint16_t word;
        Rgba expected;
    };
    // Each word is bit 15 alpha, then 5 bits each of red (from bit 10), green (5) and blue (0),
    // stored little-endian. 0x7FFF has every colour bit but no alpha bit, so it is white with
    // alpha 0. 16, 8 and 1 widen to 132, 66 and 8.
    for (const Case16& c : {Case16{0xFC00, {255, 0, 0, 255}}, Case16{0x83E0, {0, 255, 0, 255}},
                            Case16{0x801F, {0, 0, 255, 255}}, Case16{0x7FFF, {255, 255, 255, 0}},
                            Case16{0x8000 | (16 << 10) | (8 << 5) | 1, {132, 66, 8, 255}}}) {
        std::vector<std::uint8_t> page(131072, 0);
        page[2 * (256 * 9 + 200)] = static_cast<std::uint8_t>(c.word & 0xFF);
        page[2 * (256 * 9 + 200) + 1] = static_cast<std::uint8_t>(c.word >> 8);
        EXPECT_EQ(TexelOf(render::DecodePages16(page).at(0), 200, 9), c.expected) << std::hex << c.word;
    }

    // A 32-bit page is 256·256·4 = 262144 bytes stored B, G, R, A. The untouched texel (0, 0) must
    // keep alpha 0, so alpha comes from the data and is not forced opaque.
    std::vector<std::uint8_t> page(262144, 0);
    const std::size_t at = 4 * (256 * 255 + 1);
    page[at] = 0x11;      // blue
    page[at + 1] = 0x22;  // green
    page[at + 2] = 0x33;  // red
    page[at + 3] = 0xFF;  // alpha
    auto decoded = render::DecodePages32(page);
    EXPECT_EQ(TexelOf(decoded.at(0), 1, 255), (Rgba{0x33, 0x22, 0x11, 0xFF}));
    EXPECT_EQ(TexelOf(decoded.at(0), 0, 0)[3], 0);
}

// Each version's vertex light as the factor its games apply: TR1/TR2 shades (0 brightest,
// 4096 as stored, 8191 black), TR3 colours (31 full), TR4 colours doubled (16 full), TR5
// 8-bit colours doubled (128 full).
TEST(Light, EveryVersionsLightBecomesTheFactorItsGamesApply) {
    struct Case {
        const char* name;
        render::Light light;
        render::Light expected;
    };
    // Shades map as (8191 − shade)/4096, clamped: 0 gives 8191/4096 ≈ 1.99976 and 4095 gives 1.
    // TR4 16 gives 1 and 31 gives 1.9375. TR5 0x80/128 gives 1, and its top byte does not count.
    const Case cases[] = {
        {"shade 0", render::LightOfShade(0), {1.99976f, 1.99976f, 1.99976f}},
        {"shade 4095", render::LightOfShade(4095), {1.0f, 1.0f, 1.0f}},
        {"shade 8191", render::LightOfShade(8191), {0, 0, 0}},
        {"shade past 8191", render::LightOfShade(12000), {0, 0, 0}},
        {"negative shade", render::LightOfShade(-5), {1.99976f, 1.99976f, 1.99976f}},
        {"TR3 white", render::LightOfTr3Colour(0x7FFF), {1, 1, 1}},
        {"TR3 red 16", render::LightOfTr3Colour(16 << 10), {16 / 31.0f, 0, 0}},
        {"TR4 16 16 16", render::LightOfTr4Colour((16 << 10) | (16 << 5) | 16), {1, 1, 1}},
        {"TR4 white", render::LightOfTr4Colour(0x7FFF), {31 / 16.0f, 31 / 16.0f, 31 / 16.0f}},
        {"TR4 blue 8", render::LightOfTr4Colour(8), {0, 0, 0.5f}},
        {"TR5 grey 128", render::LightOfTr5Colour(0xFF808080), {1, 1, 1}},
        {"TR5 red 255", render::LightOfTr5Colour(0x00FF0000), {255 / 128.0f, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(c.light[k], c.expected[k], 1e-3f) << c.name << " channel " << k;
    }
}

// 7×3 = 21 pixels, with alpha varied so the round trip must keep it. Progress is reported as
// row·100/3 rounded down: 0, 33, 66. Dropping one byte leaves 83 instead of 84, which must throw.
TEST(Png, PicturesReadBackPixelForPixel) {
    render::Image image;
    image.width = 7;
    image.height = 3;
    for (int i = 0; i < 21; ++i) {
        image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(i * 12), static_cast<std::uint8_t>(255 - i),
                                             static_cast<std::uint8_t>(i % 2 ? 0 : 255),
                                             static_cast<std::uint8_t>(i % 3 ? 255 : 128)});
    }
    test::Recorder progress;
    std::vector<std::uint8_t> bytes = render::EncodePng(image, &progress.log);
    // One report per row, rising from 0.
    EXPECT_EQ(progress.sink.progress, (std::vector<std::int16_t>{0, 33, 66}));
    test::DecodedPng png = test::DecodePngBytes(bytes.data(), bytes.size());
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.width, 7);
    EXPECT_EQ(png.height, 3);
    EXPECT_EQ(png.rgba, image.rgba);

    image.rgba.pop_back();
    EXPECT_THROW(render::EncodePng(image), std::invalid_argument);
}
