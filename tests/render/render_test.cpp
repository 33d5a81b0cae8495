// The renderer on hand-made scenes: texels where the texture corners put them, transparency,
// depth order, culling, light and perspective, judged from the picture alone.

#include <gtest/gtest.h>

#include <limits>

#include "render/render.h"
#include "scene_helpers.h"
#include "test_support/recorder.h"

using namespace vosk;
using namespace vosk::test;

namespace {

constexpr int kSize = 200;
const render::Camera kFront{.yawDegrees = 0, .pitchDegrees = 0, .zoom = 1};

render::Image Draw(const render::Scene& scene, const render::Camera& camera = kFront) {
    return render::Render(scene, camera, kSize, kSize, kBackground);
}

// The colour at the centre of cell (i, j) of an n x n grid laid over the drawn extent.
Rgba CellCentre(const render::Image& image, const Extent& e, int n, int i, int j) {
    const double w = (e.maxX - e.minX + 1) / double(n), h = (e.maxY - e.minY + 1) / double(n);
    return PixelAt(image, e.minX + int((i + 0.5) * w), e.minY + int((j + 0.5) * h));
}

}  // namespace

// A quad facing the camera shows the 4 x 4 texels its corners span, in the order the corners
// give: as stored, mirrored either way, and turned.
TEST(Render, TexturedQuadShowsItsTexelsWhereTheCornersPutThem) {
    using Uv = std::array<std::array<float, 2>, 4>;
    struct Case {
        const char* name;
        Uv uv;                                        // top left, top right, bottom right, bottom left
        std::function<std::pair<int, int>(int, int)> texelOfCell;  // cell (i, j) -> texel (u, v)
    };
    const Case cases[] = {
        {"as stored", Uv{{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, [](int i, int j) { return std::pair{i, j}; }},
        {"mirrored left-right", Uv{{{4, 0}, {0, 0}, {0, 4}, {4, 4}}}, [](int i, int j) { return std::pair{3 - i, j}; }},
        {"mirrored top-bottom", Uv{{{0, 4}, {4, 4}, {4, 0}, {0, 0}}}, [](int i, int j) { return std::pair{i, 3 - j}; }},
        {"turned a quarter", Uv{{{0, 4}, {0, 0}, {4, 0}, {4, 4}}}, [](int i, int j) { return std::pair{j, 3 - i}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render::Scene scene;
        scene.pages.push_back(PageOf(GridTexel));
        scene.textures.push_back({0, c.uv});
        AddFacingQuad(scene, 100, 0);
        scene.faces[0].texture = 0;
        render::Image image = Draw(scene);

        Extent e = DrawnExtent(image);
        ASSERT_FALSE(e.empty());
        // Facing the camera and framed: square and centred.
        EXPECT_NEAR(e.maxX - e.minX, e.maxY - e.minY, 2);
        EXPECT_NEAR((e.minX + e.maxX) / 2.0, kSize / 2.0, 2);
        EXPECT_NEAR((e.minY + e.maxY) / 2.0, kSize / 2.0, 2);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                auto [u, v] = c.texelOfCell(i, j);
                EXPECT_EQ(CellCentre(image, e, 4, i, j), GridTexel(u, v)) << "cell " << i << "," << j;
            }
    }
}

// A texel with alpha 0 is not drawn: the background shows through it, or a face behind.
TEST(Render, TransparentTexelsLeaveWhatIsBehind) {
    const Rgba hole{0, 0, 0, 0};
    const Rgba behind{250, 250, 0, 255};
    for (bool withFaceBehind : {false, true}) {
        SCOPED_TRACE(withFaceBehind ? "face behind" : "nothing behind");
        render::Scene scene;
        scene.pages.push_back(PageOf([&](int u, int v) { return u % 4 == 1 && v % 4 == 2 ? hole : GridTexel(u, v); }));
        scene.textures.push_back({0, {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}});
        AddFacingQuad(scene, 100, 0);
        scene.faces[0].texture = 0;
        // The face behind is as large, so farther and smaller as seen: the near quad's
        // extent is the drawn extent either way.
        if (withFaceBehind) {
            AddFacingQuad(scene, 100, 50);
            scene.faces.back().colour = {behind[0], behind[1], behind[2]};
        }
        render::Image image = Draw(scene);
        Extent e = DrawnExtent(image);
        ASSERT_FALSE(e.empty());
        EXPECT_EQ(CellCentre(image, e, 4, 1, 2), withFaceBehind ? behind : kBackground);
        EXPECT_EQ(CellCentre(image, e, 4, 2, 1), GridTexel(2, 1));
    }
}

// The nearer face hides the farther one whichever is drawn first; a face seen from behind is
// not drawn unless it is double-sided.
TEST(Render, NearFacesHideFarOnesAndBackFacesAreCulled) {
    const std::array<std::uint8_t, 3> red{255, 0, 0}, blue{0, 0, 255};
    for (bool nearFirst : {true, false}) {
        render::Scene scene;
        AddFacingQuad(scene, nearFirst ? 60 : 100, nearFirst ? 0 : 100);
        AddFacingQuad(scene, nearFirst ? 100 : 60, nearFirst ? 100 : 0);
        scene.faces[nearFirst ? 0 : 1].colour = red;
        scene.faces[nearFirst ? 1 : 0].colour = blue;
        render::Image image = Draw(scene);
        EXPECT_EQ(PixelAt(image, kSize / 2, kSize / 2), (Rgba{255, 0, 0, 255})) << "near first: " << nearFirst;
    }

    struct Case {
        bool reversed, doubleSided, drawn;
    };
    for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
        render::Scene scene;
        AddFacingQuad(scene, 100, 0);
        if (c.reversed) std::swap(scene.faces[0].vertices[1], scene.faces[0].vertices[3]);
        scene.faces[0].doubleSided = c.doubleSided;
        scene.faces[0].colour = red;
        render::Image image = Draw(scene);
        EXPECT_EQ(PixelAt(image, kSize / 2, kSize / 2) != kBackground, c.drawn)
            << "reversed " << c.reversed << ", double-sided " << c.doubleSided;
    }
}

// An additive texture adds its lit texels to what is behind, whichever face comes first in
// the list, and hides nothing; a covering face in front of it still hides it.
TEST(Render, AdditiveTexturesAddToWhatIsBehind) {
    const Rgba glow{0, 100, 50, 255};
    for (bool additiveFirst : {true, false}) {
        SCOPED_TRACE(additiveFirst ? "additive face first" : "additive face last");
        render::Scene scene;
        scene.pages.push_back(PageOf([&](int, int) { return glow; }));
        scene.textures.push_back({0, {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, true});
        const int glowFace = additiveFirst ? 0 : 1;
        AddFacingQuad(scene, additiveFirst ? 60 : 100, additiveFirst ? 0 : 100);
        AddFacingQuad(scene, additiveFirst ? 100 : 60, additiveFirst ? 100 : 0);
        scene.faces[glowFace].texture = 0;
        scene.faces[1 - glowFace].colour = {200, 20, 0};
        render::Image image = Draw(scene);
        EXPECT_EQ(PixelAt(image, kSize / 2, kSize / 2), (Rgba{200, 120, 50, 255}));
    }

    render::Scene covered;
    covered.pages.push_back(PageOf([&](int, int) { return glow; }));
    covered.textures.push_back({0, {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, true});
    AddFacingQuad(covered, 100, 0);
    AddFacingQuad(covered, 60, 100);
    covered.faces[0].colour = {200, 20, 0};  // in front
    covered.faces[1].texture = 0;            // behind
    EXPECT_EQ(PixelAt(Draw(covered), kSize / 2, kSize / 2), (Rgba{200, 20, 0, 255}));
}

// Light multiplies the colour, clamped at full; between corners it is interpolated.
TEST(Render, LightScalesTheColourAndIsInterpolated) {
    struct Case {
        float light;
        std::uint8_t expected;  // of a channel stored as 100
    };
    for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 50}, Case{1.0f, 100}, Case{2.0f, 200}, Case{4.0f, 255}}) {
        render::Scene scene;
        AddFacingQuad(scene, 100, 0);
        scene.faces[0].colour = {100, 100, 100};
        for (auto& l : scene.light) l = {c.light, c.light, c.light};
        Rgba centre = PixelAt(Draw(scene), kSize / 2, kSize / 2);
        EXPECT_NEAR(centre[0], c.expected, 1) << "light " << c.light;
    }

    render::Scene scene;
    AddFacingQuad(scene, 100, 0);
    scene.faces[0].colour = {200, 200, 200};
    scene.light = {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}};  // dark on the left, lit on the right
    render::Image image = Draw(scene);
    Extent e = DrawnExtent(image);
    int previous = -1;
    for (int x = e.minX + 2; x <= e.maxX - 2; x += 8) {
        const int value = PixelAt(image, x, kSize / 2)[0];
        EXPECT_GE(value, previous) << "at x " << x;
        previous = value;
    }
    EXPECT_LT(PixelAt(image, e.minX + 2, kSize / 2)[0], 20);
    EXPECT_GT(PixelAt(image, e.maxX - 2, kSize / 2)[0], 180);
}

// A wall seen at an angle: the texel boundary halfway along the wall lies where the wall's
// halfway point is drawn (found by drawing the two halves as separate faces), not halfway
// across the wall's extent on screen.
TEST(Render, TextureIsPerspectiveCorrect) {
    const render::Camera angled{.yawDegrees = 60, .pitchDegrees = 0, .zoom = 1};
    auto wall = [](render::Scene& scene, float x0, float x1) {
        const auto first = static_cast<std::uint32_t>(scene.positions.size());
        scene.positions.insert(scene.positions.end(), {{x0, -100, 0}, {x1, -100, 0}, {x1, 100, 0}, {x0, 100, 0}});
        scene.light.insert(scene.light.end(), 4, {1, 1, 1});
        render::Face f;
        f.vertices = {first, first + 1, first + 2, first + 3};
        f.doubleSided = true;
        scene.faces.push_back(f);
    };
    const Rgba left{255, 0, 0, 255}, right{0, 255, 0, 255};
    render::Scene textured;
    textured.pages.push_back(PageOf([&](int u, int) { return u == 0 ? left : right; }));
    textured.textures.push_back({0, {{{0, 0}, {2, 0}, {2, 1}, {0, 1}}}});
    wall(textured, -1000, 1000);
    textured.faces[0].texture = 0;

    render::Scene halves;
    wall(halves, -1000, 0);
    wall(halves, 0, 1000);
    halves.faces[0].colour = {left[0], left[1], left[2]};
    halves.faces[1].colour = {right[0], right[1], right[2]};

    // The first column, along the middle row, where the colour changes.
    auto boundary = [](const render::Image& image) {
        for (int x = 1; x < image.width; ++x)
            if (PixelAt(image, x - 1, kSize / 2) != PixelAt(image, x, kSize / 2) &&
                PixelAt(image, x - 1, kSize / 2) != kBackground && PixelAt(image, x, kSize / 2) != kBackground)
                return x;
        return -1;
    };
    render::Image a = Draw(textured, angled), b = Draw(halves, angled);
    Extent e = DrawnExtent(b);
    const int expected = boundary(b);
    ASSERT_GT(expected, 0);
    EXPECT_NEAR(boundary(a), expected, 1);
    // The check means something only if affine mapping would have missed it.
    EXPECT_GT(std::abs(expected - (e.minX + e.maxX) / 2), 5);
}

// Progress rises with the faces drawn and ends at 100.
TEST(Render, ReportsTheShareOfFacesDrawn) {
    render::Scene scene;
    for (int k = 0; k < 4; ++k) AddFacingQuad(scene, 10, 0, 30.0f * k);
    test::Recorder progress;
    render::Render(scene, kFront, 50, 50, kBackground, &progress.log);
    EXPECT_EQ(progress.sink.progress, (std::vector<std::int16_t>{0, 25, 50, 75, 100}));
}

TEST(Render, EmptySceneGivesTheBackgroundAndBadSizesAreRefused) {
    render::Image image = Draw(render::Scene{});
    ASSERT_EQ(image.rgba.size(), std::size_t{kSize} * kSize * 4);
    EXPECT_TRUE(DrawnExtent(image).empty());
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{render::kMaxPictureSide + 1, 10}}) {
        EXPECT_THROW(render::Render(render::Scene{}, kFront, w, h), std::invalid_argument) << w << "x" << h;
    }
}

// Angles are turns of 360 degrees: one far past the number of degrees a float can turn into
// radians still shows the scene, as the angle it comes to within one turn does.
TEST(Render, AnglesOfManyTurnsShowTheSceneAsTheirRemainder) {
    render::Scene scene;
    AddFacingQuad(scene, 100, 0);
    scene.faces[0].colour = {200, 0, 0};
    scene.faces[0].doubleSided = true;
    struct Case {
        float yaw, pitch;          // as given
        float sameYaw, samePitch;  // within one turn
    };
    const float most = std::numeric_limits<float>::max();  // a whole number of turns
    const Case cases[] = {
        {2e38f, 0, 256, 0},  // as a float 199999993605713849301312521538346418176, 256 past a whole turn
        {-3e38f, 0, -152, 0},
        {most, 0, 0, 0},
        {0, -3e38f, 0, -152},
        {1e30f, 20, 120, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << ", pitch " << c.pitch);
        const render::Image far = Draw(scene, {.yawDegrees = c.yaw, .pitchDegrees = c.pitch, .zoom = 1});
        const render::Image near = Draw(scene, {.yawDegrees = c.sameYaw, .pitchDegrees = c.samePitch, .zoom = 1});
        EXPECT_FALSE(DrawnExtent(far).empty());
        EXPECT_EQ(far.rgba, near.rgba);
    }
}

// Vertices at infinity or not numbers, vertex numbers past the list and pages the scene does
// not hold leave their faces out; the rest of the scene is drawn and framed as without them.
TEST(Render, FacesTheSceneCannotDrawAreLeftOut) {
    render::Scene plain;
    AddFacingQuad(plain, 100, 0);
    plain.faces[0].colour = {200, 0, 0};
    const Extent expected = DrawnExtent(Draw(plain));
    ASSERT_FALSE(expected.empty());

    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(render::Scene&)> spoil;
    };
    const Case cases[] = {
        {"infinite corner", [&](render::Scene& s) { s.positions[4].x = inf; }},
        {"corner not a number", [&](render::Scene& s) { s.positions[5].y = nan; }},
        {"vertex past the list", [](render::Scene& s) { s.faces[1].vertices[2] = 99; }},
        {"page past the list", [](render::Scene& s) {
             s.textures.push_back({7, {}});
             s.faces[1].texture = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render::Scene scene = plain;
        AddFacingQuad(scene, 50, -20, 30, 30);
        scene.faces[1].colour = {0, 200, 0};
        c.spoil(scene);
        render::Image image = Draw(scene);
        const Extent e = DrawnExtent(image);
        EXPECT_EQ(PixelAt(image, kSize / 2, kSize / 2), (Rgba{200, 0, 0, 255}));
        if (std::string(c.name).find("page") == std::string::npos) {  // an unheld page still frames
            EXPECT_EQ(e.minX, expected.minX);
            EXPECT_EQ(e.maxY, expected.maxY);
        }
    }
}
