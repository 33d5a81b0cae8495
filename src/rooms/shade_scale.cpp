#include "rooms/shade_scale.h"

#include <algorithm>
#include <cstdlib>

namespace vosk {

namespace {

// The brightness of a 5-5-5 colour word's channels, each scaled by 8 to a byte; `high` is
// the channel in bits 10 to 14, `low` the one in bits 0 to 4.
std::uint8_t BrightnessOfColour(std::uint16_t colour, bool redHigh) {
    const std::uint32_t high = (colour >> 10) & 31u, green = (colour >> 5) & 31u, low = colour & 31u;
    return redHigh ? Luma8(high * 8, green * 8, low * 8) : Luma8(low * 8, green * 8, high * 8);
}

}  // namespace

std::int16_t VertexShadeOfColour(std::uint16_t colour) {
    return ShadeOfBrightness(BrightnessOfColour(colour, true));
}

std::int16_t StaticShadeOfColour(std::uint16_t colour) {
    // A static's colour keeps red in the low bits (TOMB4 specific/output.cpp: StaticMeshShade
    // & 0x1F is the red it multiplies the prelight by). 4096 is the texture as it is, each
    // brightness step 32 shade units as on the vertex scale.
    const std::int32_t shade = 8192 - 32 * std::int32_t{BrightnessOfColour(colour, false)};
    return static_cast<std::int16_t>(std::min(shade, kDarkestShade));
}

std::int16_t Tr1AmbientOfRoomColour(std::int16_t low, std::int16_t high) {
    const auto lowWord = static_cast<std::uint16_t>(low), highWord = static_cast<std::uint16_t>(high);
    return ShadeOfBrightness(Luma8(highWord & 0xFFu, lowWord >> 8, lowWord & 0xFFu));
}

std::uint16_t Tr1LightIntensity(const Tr4Light& light) {
    if (light.LightType == kShadow || light.LightType == kFogBulb) return 0;
    const std::int32_t size = std::min(std::abs(std::int32_t{light.Intensity}), kDarkestShade);
    const std::int32_t brightness = Luma8(light.Red, light.Green, light.Blue);
    return static_cast<std::uint16_t>((size * brightness + 127) / 255);
}

}  // namespace vosk
