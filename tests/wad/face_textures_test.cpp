// Face texture words: the readers' corner table, and the writer's choice of shape, mirroring
// and turn that puts every face corner on the texel the level gave it.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "wad/face_textures.h"
#include "wad/object_textures.h"

using namespace vosk;

namespace {

const TextureSample kSample{10, 20, 0, 0, 5, 0, 7};  // x 10-15, y 20-27
const Texel kNw{10, 20}, kNe{15, 20}, kSe{15, 27}, kSw{10, 27};

ObjectTexture WithCorners(const std::vector<Texel>& corners) {
    ObjectTexture t;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        t.corners[i].xPixel = static_cast<std::uint8_t>(corners[i].x);
        t.corners[i].yPixel = static_cast<std::uint8_t>(corners[i].y);
    }
    return t;
}

}  // namespace

TEST(FaceTextures, ReadersMapCornersByTheFormatsTable) {
    struct Case {
        bool quad;
        std::uint16_t word;
        std::vector<Texel> corners;
    };
    const Case cases[] = {
        {true, 0x0000, {kNw, kNe, kSe, kSw}}, {true, 0x8000, {kNe, kNw, kSw, kSe}},
        {false, 0x0000, {kNw, kNe, kSw}},     {false, 0x8000, {kNe, kNw, kSe}},
        {false, 0x2000, {kNe, kSe, kNw}},     {false, 0xA000, {kNw, kSw, kNe}},
        {false, 0x4000, {kSe, kSw, kNe}},     {false, 0xC000, {kSw, kSe, kNw}},
        {false, 0x6000, {kSw, kNw, kSe}},     {false, 0xE000, {kSe, kNe, kSw}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const auto texels = ReaderTexels(kSample, c.quad, static_cast<std::uint16_t>(c.word | 0x123));
        EXPECT_TRUE(std::equal(c.corners.begin(), c.corners.end(), texels.begin()));
    }
    EXPECT_TRUE(ReadableShape(false, 0x6FFF));
    EXPECT_FALSE(ReadableShape(false, 0x7000));
    EXPECT_FALSE(ReadableShape(false, 0x1000));
    // A rectangle's word holds no shape: any word reads but 0x8000.
    EXPECT_TRUE(ReadableShape(true, 0x2000));
    EXPECT_TRUE(ReadableShape(true, 0x8FFF));
    EXPECT_FALSE(ReadableShape(true, 0x8000));
}

TEST(FaceTextures, WordsTakeApartAsReadersTakeThemAndBackAgain) {
    struct Case {
        bool quad;
        std::uint16_t word;
        int sample;  // -1: the word cannot be read
        int shape;
        bool mirrored;
    };
    const Case cases[] = {
        {true, 0x0005, 5, 0, false},      {true, 0xFFFB, 5, 0, true},     // -5
        {true, 0x8005, 32763, 0, true},   {true, 0x8001, 32767, 0, true},  // what a flag on 5 or 32767 reads as
        {true, 0x7FFF, 32767, 0, false},  {true, 0x0000, 0, 0, false},
        {true, 0xFFFF, 1, 0, true},       {true, 0x8000, -1, 0, false},
        {false, 0x8005, 5, 0, true},      {false, 0x6FFF, 4095, 6, false},
        {false, 0xA123, 0x123, 2, true},  {false, 0x1000, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.quad ? "quad " : "triangle ") << std::hex << c.word);
        const auto f = ReadFaceWord(c.quad, c.word);
        ASSERT_EQ(f.has_value(), c.sample >= 0);
        if (!f) continue;
        EXPECT_EQ(f->sample, c.sample);
        EXPECT_EQ(f->shape, c.shape);
        EXPECT_EQ(f->mirrored, c.mirrored);
        if (c.word == 0x8005 && c.quad) continue;  // 32763 mirrored is written 0x8005 too
        EXPECT_EQ(FaceWordOf(c.quad, *f), c.word);
    }
    // Fields no word holds.
    EXPECT_THROW(FaceWordOf(true, {0, 0, true}), std::invalid_argument);
    EXPECT_THROW(FaceWordOf(true, {32768, 0, false}), std::invalid_argument);
    EXPECT_THROW(FaceWordOf(false, {4096, 0, false}), std::invalid_argument);
    EXPECT_EQ(FaceWordOf(true, {32767, 0, true}), 0x8001);
}

TEST(FaceTextures, EveryCornerOrderOfAHalfOrWholeRectangleLandsOnItsTexels) {
    const std::array<Texel, 4> rect{kNw, kNe, kSe, kSw};
    std::array<int, 4> order{0, 1, 2, 3};
    int mirroredTriangles = 0, turnedTriangles = 0, quads = 0, mirroredQuads = 0;
    do {
        // Triangles: the first three corners of every order (each sequence of three corners four
        // times over, which does no harm). Quads: the orders that go around the rectangle.
        for (bool quad : {false, true}) {
            const int n = quad ? 4 : 3;
            std::vector<Texel> level;
            for (int i = 0; i < n; ++i) level.push_back(rect[order[i]]);
            if (quad) {
                bool around = true;
                for (int i = 0; i < 4; ++i) {
                    const Texel a = level[i], b = level[(i + 1) % 4];
                    around = around && ((a.x == b.x) != (a.y == b.y));
                }
                if (!around) continue;
                ++quads;
            }
            ObjectTexture t = WithCorners(level);
            if (!quad) t.tile = 0x8000;  // a TR4 triangle texture
            const TextureSample s = SampleOf(t, LevelVersion::Tr4);
            ASSERT_EQ(s, kSample);
            const FacePlacement placed = PlaceFace(t, s, quad);
            EXPECT_TRUE(placed.exact);
            const std::uint16_t word = FaceWordOf(quad, {77, placed.shape, placed.mirrored});
            EXPECT_EQ(ReadFaceWord(quad, word)->sample, 77);
            EXPECT_TRUE(ReadableShape(quad, word));
            const auto got = ReaderTexels(s, quad, word);
            for (int i = 0; i < n; ++i) EXPECT_EQ(got[i], level[(i + placed.rotation) % n]) << "corner " << i;
            if (!quad) {
                mirroredTriangles += placed.mirrored;
                turnedTriangles += placed.rotation != 0;
            } else {
                mirroredQuads += placed.mirrored;
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(quads, 8);
    EXPECT_EQ(mirroredQuads, 4);  // counter-clockwise from each corner
    EXPECT_EQ(mirroredTriangles, 12);  // half of the 24 orders wind the other way
    EXPECT_EQ(turnedTriangles, 16);    // two of every three need a turn
}

TEST(FaceTextures, ATextureThatIsNoRectangleTakesTheNearestCorners) {
    // A trapezoid: the fourth corner sits 3 texels in from where a rectangle's would be.
    ObjectTexture t = WithCorners({kNw, kNe, kSe, {13, 27}});
    const TextureSample s = SampleOf(t, LevelVersion::Tr2);
    const FacePlacement placed = PlaceFace(t, s, true);
    EXPECT_FALSE(placed.exact);
    EXPECT_FALSE(placed.mirrored);
    EXPECT_EQ(placed.rotation, 0);
}
