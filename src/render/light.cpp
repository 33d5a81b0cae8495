#include "render/light.h"

#include <algorithm>

namespace vosk::render {

namespace {

constexpr std::int32_t kDarkest = 0x1FFF;

Light Channels555(std::uint16_t colour, float fullStrength) {
    return {((colour >> 10) & 31u) / fullStrength, ((colour >> 5) & 31u) / fullStrength,
            (colour & 31u) / fullStrength};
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

}  // namespace vosk::render
