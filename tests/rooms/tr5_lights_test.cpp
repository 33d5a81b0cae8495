// TR5 light slots and fog bulbs from TR4 lights, per light type, with the option that turns
// suns and spot lights into plain lights off and on.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "rooms/tr5_lights.h"

using namespace vosk;

namespace {

// Fill patterns expected in every field of a fog bulb's light slot: one for the float fields and
// one for the 32-bit integer fields.
constexpr std::uint32_t kFillFloat = 0xCE48C8C9u;
constexpr std::int32_t kFillWord = static_cast<std::int32_t>(0xCDCDCDCDu);

// Compares floats by their bits, so -0.0f and 0.0f, and the fill patterns, can be told apart.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The fixed TR4 light used by every test. Only the type varies per call, and tests change other
// fields on the returned copy.
Tr4Light Light(std::uint8_t type) {
    Tr4Light l;
    l.X = 1000, l.Y = -512, l.Z = 3001;
    l.Red = 255, l.Green = 128, l.Blue = 0;
    l.LightType = type;
    l.Intensity = 4096;  // k = 2: each channel is byte / 2 / 255
    l.In = 90.0f;
    l.Out = 120.5f;
    l.Length = 3000.0f;
    l.CutOff = 1024.5f;
    l.DirX = 0.5f, l.DirY = -0.70710677f, l.DirZ = 0.25f;
    return l;
}

// The fields a light type sets beyond position and colour.
struct Expected {
    float x, y, z;
    float in, out, radIn, radOut, range;
    float dirX, dirY, dirZ;
    std::int32_t intDirX, intDirY, intDirZ;
    std::int32_t separator;
    std::uint8_t type;
};

// Colours are checked with the same values in every case, because Light() fixes them: red 255 / 2
// / 255 = 0.5, green 128 / 2 / 255, blue 0.
void ExpectSlot(const Tr5Light& got, const Expected& e) {
    EXPECT_EQ(got.X, e.x);
    EXPECT_EQ(got.Y, e.y);
    EXPECT_EQ(got.Z, e.z);
    EXPECT_FLOAT_EQ(got.Red, 0.5f);
    EXPECT_FLOAT_EQ(got.Green, 128.0f / 2 / 255);
    EXPECT_EQ(got.Blue, 0.0f);
    EXPECT_EQ(got.Separator, e.separator);
    EXPECT_EQ(Bits(got.In), Bits(e.in));  // copied bit for bit
    EXPECT_EQ(Bits(got.Out), Bits(e.out));
    EXPECT_FLOAT_EQ(got.RadIn, e.radIn);
    EXPECT_FLOAT_EQ(got.RadOut, e.radOut);
    EXPECT_EQ(got.Range, e.range);
    EXPECT_EQ(got.DirX, e.dirX);
    EXPECT_EQ(got.DirY, e.dirY);
    EXPECT_EQ(got.DirZ, e.dirZ);
    // The integer positions are the float positions truncated toward zero.
    EXPECT_EQ(got.IntX, static_cast<std::int32_t>(e.x));
    EXPECT_EQ(got.IntY, static_cast<std::int32_t>(e.y));
    EXPECT_EQ(got.IntZ, static_cast<std::int32_t>(e.z));
    EXPECT_EQ(got.IntDirX, e.intDirX);
    EXPECT_EQ(got.IntDirY, e.intDirY);
    EXPECT_EQ(got.IntDirZ, e.intDirZ);
    EXPECT_EQ(got.LightType, e.type);
}

}  // namespace

TEST(Tr5Lights, EachTypeWithTheConversionOptionOffAndOn) {
    // 90 and 120.5 degrees with the factor 3.14 / 180; directions x 16384 rounded half to even
    // (-0.70710677 x 16384 = -11585.24).
    const float radIn = 1.57f, radOut = 2.10205556f;
    // The range 1975.5 equals Length 3000 minus CutOff 1024.5. The integer directions are 0.5,
    // -0.70710677 and 0.25 times 16384.
    const Expected sun{1000, -512, 3001, 90.0f, 120.5f, radIn, radOut, 1975.5f, 0.5f, -0.70710677f, 0.25f,
                       8192, -11585, 4096, 0, 0};
    Expected spot = sun;
    spot.type = 2;
    // A point light keeps In and Out but gets no angles, range or direction.
    const Expected point{1000, -512, 3001, 90.0f, 120.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // A shadow light points straight down, with DirY -1 (-16384 as a word) and a separator of 4096
    // / 64 = 64.
    const Expected shadow{1000, -512, 3001, 90.0f, 120.5f, 0, 0, 0, 0, 0, -1.0f, 0, 0, -16384, 64, 3};
    // With the option on, a sun becomes a type 1 light at the fixed position (1024, 0, 1024) with
    // In 1024 and Out 2048. A spot keeps its own position but gets the same In and Out.
    const Expected plainSun{1024, 0, 1024, 1024.0f, 2048.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const Expected plainSpot{1000, -512, 3001, 1024.0f, 2048.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // An unknown type keeps only position and colour, and gets type 0.
    const Expected unknown{1000, -512, 3001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        std::uint8_t type;
        bool convert;
        Expected expected;
    };
    // The option changes only types 0 and 2; points and shadows come out the same either way.
    const Case cases[] = {
        {0, false, sun},    {0, true, plainSun},  {1, false, point},   {1, true, point},
        {2, false, spot},   {2, true, plainSpot}, {3, false, shadow},  {3, true, shadow},
        {9, false, unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int{c.type} << (c.convert ? " converted" : ""));
        ExpectSlot(ConvertToTr5Light(Light(c.type), c.convert, {}), c.expected);
    }
}

TEST(Tr5Lights, ShadowSeparatorIsTheFloorOfIntensityOver64) {
    // The separator uses floor, not truncation: -1 / 64 gives -1 and -65 / 64 gives -2, while 8191
    // / 64 = 127.98 gives 127.
    for (auto [intensity, separator] : {std::pair{8191, 127}, {-1, -1}, {64, 1}, {-65, -2}, {0, 0}}) {
        Tr4Light l = Light(3);
        l.Intensity = static_cast<std::int16_t>(intensity);
        EXPECT_EQ(ConvertToTr5Light(l, false, {}).Separator, separator) << intensity;
    }
}

TEST(Tr5Lights, IntensityZeroGivesColoursOfAlmostZeroAndNegativeScalesSign) {
    Tr4Light l = Light(1);
    l.Intensity = 0;
    Tr5Light t = ConvertToTr5Light(l, false, {});
    EXPECT_TRUE(std::isfinite(t.Red));
    EXPECT_GE(t.Red, 0.0f);
    // Intensity 0 scales the colour to a tiny nonnegative value rather than to infinity or NaN.
    EXPECT_LT(t.Red, 1e-15f);
    // -8192 is minus twice the 4096 of Light(), so red goes from 0.5 to -1.
    l.Intensity = -8192;
    EXPECT_FLOAT_EQ(ConvertToTr5Light(l, false, {}).Red, -1.0f);
}

TEST(Tr5Lights, FogBulbsFillTheirSlotAndGetARecordInLightOrder) {
    // Type 4 lights are fog bulbs. They still take a light slot, here at indices 1 and 3, and each
    // also adds a fog bulb record.
    std::vector<Tr4Light> lights = {Light(1), Light(4), Light(0), Light(4), Light(3)};
    lights[1].X = 2048, lights[1].Y = -256, lights[1].Z = 4096;
    lights[3].X = 7, lights[3].Y = 8, lights[3].Z = 9;
    Tr5Room room;
    ConvertTr5Lights(lights, false, room, {});
    EXPECT_EQ(room.NumLights, 5);
    // 88 bytes per slot, with fog bulb slots included.
    EXPECT_EQ(room.LightDataSize, 5u * 88);
    ASSERT_EQ(room.Lights.size(), 5u);
    ASSERT_EQ(room.FogBulbs.size(), 2u);
    EXPECT_EQ(room.Lights[0].LightType, 1);
    EXPECT_EQ(room.Lights[2].LightType, 0);
    for (std::size_t i : {1u, 3u}) {
        const Tr5Light& s = room.Lights[i];
        for (float f : {s.X, s.Y, s.Z, s.Red, s.Green, s.Blue, s.In, s.Out, s.RadIn, s.RadOut, s.Range, s.DirX, s.DirY,
                        s.DirZ}) {
            EXPECT_EQ(Bits(f), kFillFloat);
        }
        for (std::int32_t w : {s.Separator, s.IntX, s.IntY, s.IntZ, s.IntDirX, s.IntDirY, s.IntDirZ}) {
            EXPECT_EQ(w, kFillWord);
        }
        EXPECT_EQ(s.LightType, 0xCD);
    }
    const Tr5FogBulb& a = room.FogBulbs[0];
    EXPECT_EQ(std::make_tuple(a.X, a.Y, a.Z), std::make_tuple(2048.0f, -256.0f, 4096.0f));
    EXPECT_EQ(std::make_tuple(room.FogBulbs[1].X, room.FogBulbs[1].Y, room.FogBulbs[1].Z),
              std::make_tuple(7.0f, 8.0f, 9.0f));
    // Only the first bulb's sizes and colours are checked, and the colours are compared as raw
    // bits.
    EXPECT_EQ(a.Size1, 1440.0f);
    EXPECT_EQ(std::bit_cast<float>(a.Size2Bits), 7.91015625f);
    EXPECT_EQ(a.Size3, 352.0f);
    EXPECT_EQ(a.ColourBits, (std::array<std::uint32_t, 3>{0x3F3FBFC0u, 0x3F0F8F90u, 0x3F6FEFF1u}));
}

// 372 x 88 = 32736 still fits in 16 bits signed; 373 x 88 = 32824 does not.
TEST(Tr5Lights, LightDataSizeOverflowsPast372Lights) {
    Tr5Room room;
    ConvertTr5Lights(std::vector<Tr4Light>(372, Light(1)), false, room, {});
    EXPECT_EQ(room.LightDataSize, 32736u);
    try {
        // The place passed as the last argument names the section in the error; the earlier calls
        // pass an empty {}.
        ConvertTr5Lights(std::vector<Tr4Light>(373, Light(1)), false, room, {"source level", "rooms (room 4)"});
        FAIL() << "373 lights accepted";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Overflow);
        EXPECT_NE(std::string(e.what()).find("LightDataSize"), std::string::npos) << e.what();
        EXPECT_EQ(e.place().section, "rooms (room 4)");
    }
}
