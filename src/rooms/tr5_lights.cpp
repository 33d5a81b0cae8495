#include "rooms/tr5_lights.h"

#include <bit>
#include <cmath>

#include "support/numeric.h"

namespace vosk {

namespace {

// The engine's own factor for degrees to radians (3.14, not pi): kept so that cone angles come
// out as the game's levels carry them.
constexpr double kDegreesToRadians = 3.14 / 180.0;
constexpr double kDirectionScale = 16384.0;

float FillerFloat() { return std::bit_cast<float>(kTr5FillerFloatBits); }
std::int32_t FillerWord() { return std::bit_cast<std::int32_t>(kTr5FillerWord); }

// Colour channels in 0..1 scaled by the intensity: channel / k / 255 with k = 8192 /
// intensity. The tiny addend keeps an intensity of 0 from dividing by zero (k becomes huge).
void SetColour(const Tr4Light& l, Tr5Light& out) {
    const auto k = static_cast<float>(8192.0 / (static_cast<double>(l.Intensity) + 1e-16));
    out.Red = static_cast<float>(l.Red) / k / 255.0f;
    out.Green = static_cast<float>(l.Green) / k / 255.0f;
    out.Blue = static_cast<float>(l.Blue) / k / 255.0f;
}

// Suns and spot lights keep their cone and direction.
void SetDirected(const Tr4Light& l, Tr5Light& out, const ErrorPlace& place) {
    out.In = l.In;
    out.Out = l.Out;
    out.RadIn = static_cast<float>(static_cast<double>(l.In) * kDegreesToRadians);
    out.RadOut = static_cast<float>(static_cast<double>(l.Out) * kDegreesToRadians);
    out.Range = l.Length - l.CutOff;
    out.DirX = l.DirX;
    out.DirY = l.DirY;
    out.DirZ = l.DirZ;
    out.IntDirX = RoundHalfEvenI32(static_cast<double>(l.DirX) * kDirectionScale, "light direction X x 16384", place);
    out.IntDirY = RoundHalfEvenI32(static_cast<double>(l.DirY) * kDirectionScale, "light direction Y x 16384", place);
    out.IntDirZ = RoundHalfEvenI32(static_cast<double>(l.DirZ) * kDirectionScale, "light direction Z x 16384", place);
}

// A converted sun or spot light: a plain light reaching from 1024 to 2048 units.
void SetPlainRange(Tr5Light& out) {
    out.In = 1024.0f;
    out.Out = 2048.0f;
    out.LightType = kPoint;
}

void SetFogBulbSlot(Tr5Light& out) {
    const float f = FillerFloat();
    out.X = out.Y = out.Z = f;
    out.Red = out.Green = out.Blue = f;
    out.In = out.Out = out.RadIn = out.RadOut = out.Range = f;
    out.DirX = out.DirY = out.DirZ = f;
    out.Separator = FillerWord();
    out.IntX = out.IntY = out.IntZ = FillerWord();
    out.IntDirX = out.IntDirY = out.IntDirZ = FillerWord();
    out.LightType = kTr5FogBulbSlot;
}

}  // namespace

Tr5Light ConvertToTr5Light(const Tr4Light& l, bool convertSunAndSpot, const ErrorPlace& place) {
    Tr5Light out;
    out.X = static_cast<float>(l.X);
    out.Y = static_cast<float>(l.Y);
    out.Z = static_cast<float>(l.Z);
    SetColour(l, out);
    switch (l.LightType) {
        case kSun:
            if (convertSunAndSpot) {
                out.X = 1024.0f;
                out.Y = 0.0f;
                out.Z = 1024.0f;
                SetPlainRange(out);
            } else {
                SetDirected(l, out, place);
                out.LightType = kSun;
            }
            break;
        case kPoint:
            out.In = l.In;
            out.Out = l.Out;
            out.LightType = kPoint;
            break;
        case kSpot:
            if (convertSunAndSpot) {
                SetPlainRange(out);
            } else {
                SetDirected(l, out, place);
                out.LightType = kSpot;
            }
            break;
        case kShadow:
            out.In = l.In;
            out.Out = l.Out;
            out.DirZ = -1.0f;
            out.IntDirZ = -16384;
            out.Separator = static_cast<std::int32_t>(std::floor(static_cast<double>(l.Intensity) / 32.0 / 2.0));
            out.LightType = kShadow;
            break;
        case kFogBulb:
            SetFogBulbSlot(out);
            return out;
        default:
            break;  // an unknown type keeps only its position and colour
    }
    out.IntX = RoundHalfEvenI32(out.X, "light X", place);
    out.IntY = RoundHalfEvenI32(out.Y, "light Y", place);
    out.IntZ = RoundHalfEvenI32(out.Z, "light Z", place);
    return out;
}

Tr5FogBulb MakeTr5FogBulb(const Tr4Light& l) {
    Tr5FogBulb b;
    b.X = static_cast<float>(l.X);
    b.Y = static_cast<float>(l.Y);
    b.Z = static_cast<float>(l.Z);
    return b;
}

void ConvertTr5Lights(const std::vector<Tr4Light>& lights, bool convertSunAndSpot, Tr5Room& room,
                      const ErrorPlace& place) {
    room.Lights.clear();
    room.FogBulbs.clear();
    room.Lights.reserve(lights.size());
    for (const Tr4Light& l : lights) {
        room.Lights.push_back(ConvertToTr5Light(l, convertSunAndSpot, place));
        if (l.LightType == kFogBulb) room.FogBulbs.push_back(MakeTr5FogBulb(l));
    }
    const auto count = static_cast<std::int64_t>(lights.size());
    room.NumLights = static_cast<std::uint16_t>(CheckedI16(count, "the room's light count", place));
    room.LightDataSize = static_cast<std::uint32_t>(
        CheckedI16(88 * count, "LightDataSize (88 x the room's light count; at most 372 lights)", place));
}

}  // namespace vosk
