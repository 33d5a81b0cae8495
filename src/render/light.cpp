#include "render/light.h"

#include <algorithm>

namespace vosk::render {

namespace {

constexpr std::int32_t kDarkest = 0x1FFF;

Light Channels555(std::uint16_t colour, float fullStrength) {
    return {((colour >> 10) & 31u) / fullStrength, ((colour >> 5) & 31u) / fullStrength,
            (colour & 31u) / fullStrength};
}

// Static colours keep red in the low bits, the other way round from room vertex colours.
Light StaticChannels555(std::uint16_t colour, float fullStrength, float meshLight) {
    const float f = meshLight / 2.0f / fullStrength;
    return {(colour & 31u) * f, ((colour >> 5) & 31u) * f, ((colour >> 10) & 31u) * f};
}

}  // namespace

Light LightOfShade(std::int32_t shade) {
    const float f = static_cast<float>(kDarkest - std::clamp(shade, 0, kDarkest)) / 4096.0f;
    return {f, f, f};
}

Light LightOfTr3Colour(std::uint16_t colour) { return Channels555(colour, 31.0f); }

Light LightOfTr4Colour(std::uint16_t colour) { return Channels555(colour, 16.0f); }

Light LightOfTr5Colour(std::uint32_t argb) {
    return {((argb >> 16) & 255u) / 128.0f, ((argb >> 8) & 255u) / 128.0f, (argb & 255u) / 128.0f};
}

// Adding (intensity - 0x1000) to a shade lowers the light factor by that over 4096.
Light LightOfStaticIntensity(std::int16_t intensity, float meshLight) {
    const float f = std::clamp(meshLight - static_cast<float>(intensity - 0x1000) / 4096.0f, 0.0f,
                               static_cast<float>(kDarkest) / 4096.0f);
    return {f, f, f};
}

// The vertex's (0x1FFF - shade) >> 5 over 256 is meshLight / 2.
Light LightOfTr3StaticColour(std::uint16_t colour, float meshLight) {
    return StaticChannels555(colour, 31.0f, meshLight);
}

Light LightOfTr4StaticColour(std::uint16_t colour, float meshLight) {
    return StaticChannels555(colour, 16.0f, meshLight);
}

}  // namespace vosk::render
