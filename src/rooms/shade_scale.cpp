#include "rooms/shade_scale.h"

#include <algorithm>
#include <cstdlib>

namespace vosk {

std::int16_t VertexShadeOfColour(std::uint16_t colour) {
    const std::uint32_t red = (colour >> 10) & 31u, green = (colour >> 5) & 31u, blue = colour & 31u;
    return ShadeOfBrightness(Luma8(red * 8, green * 8, blue * 8));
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
