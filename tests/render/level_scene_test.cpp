// Rooms of generated levels of every version as scenes and pictures: where the vertices go,
// which faces are drawn, and light that looks as bright or dark as the level says.

#include <gtest/gtest.h>

#include "formats/level_map.h"
#include "render/level_scene.h"
#include "render/render.h"
#include "scene_helpers.h"
#include "test_support/version_files.h"
#include "tools/levelgen/levelgen.h"

using namespace vosk;
using namespace vosk::test;

namespace {

using VersionCase = VersionFile;
constexpr const auto& kVersions = kVersionFiles;

const render::Camera kAbove{.yawDegrees = 30, .pitchDegrees = 55, .zoom = 1, .framing = render::Camera::Framing::Box};

render::Image DrawLevel(const std::vector<std::uint8_t>& bytes, const char* path,
                        std::optional<std::uint32_t> room = std::nullopt) {
    LevelMap map = WalkLevel(bytes, path);
    return render::Render(render::BuildLevelScene(map, bytes, room), kAbove, 320, 240, kBackground);
}

}  // namespace

// Every room that is not another room's alternate is in the scene, its vertices at the room's
// origin plus their own offsets, every face kept; one room alone holds only its own faces.
TEST(LevelScene, RoomsOfEveryVersionLandWhereTheLevelPutsThem) {
    for (const VersionCase& c : kVersions) {
        SCOPED_TRACE(c.path + std::string(" ") + std::to_string(static_cast<int>(c.version)));
        gen::Level level = gen::Generate({.version = c.version, .seed = 11, .rooms = 5});
        std::vector<std::uint8_t> bytes = gen::Serialize(level);
        LevelMap map = WalkLevel(bytes, c.path);
        render::Scene scene = render::BuildLevelScene(map, bytes);

        std::vector<bool> isAlternate(level.rooms.size(), false);
        for (const gen::Room& r : level.rooms)
            if (r.alternateRoom >= 0) isAlternate[static_cast<std::size_t>(r.alternateRoom)] = true;
        std::size_t faces = 0, vertices = 0;
        for (std::size_t i = 0; i < level.rooms.size(); ++i) {
            if (isAlternate[i]) continue;
            const gen::Room& r = level.rooms[i];
            ASSERT_LE(vertices + r.vertices.size(), scene.positions.size());
            for (std::size_t k = 0; k < r.vertices.size(); ++k) {
                const render::Vec3& p = scene.positions[vertices + k];
                EXPECT_EQ(p.x, float(r.x + r.vertices[k].x));
                EXPECT_EQ(p.y, float(r.vertices[k].y));
                EXPECT_EQ(p.z, float(r.z + r.vertices[k].z));
            }
            vertices += r.vertices.size();
            faces += r.rectangles.size() + r.triangles.size();
        }
        EXPECT_EQ(scene.positions.size(), vertices);
        EXPECT_EQ(scene.faces.size(), faces);
        EXPECT_EQ(scene.textures.size(), level.objectTextures.size());
        for (const render::Face& f : scene.faces) EXPECT_GE(f.texture, 0);

        render::Scene one = render::BuildLevelScene(map, bytes, 1);
        EXPECT_EQ(one.faces.size(), level.rooms[1].rectangles.size() + level.rooms[1].triangles.size());
        EXPECT_THROW(render::BuildLevelScene(map, bytes, static_cast<std::uint32_t>(level.rooms.size())),
                     std::out_of_range);

        render::Image image = render::Render(scene, kAbove, 320, 240, kBackground);
        Brightness b = MeasureBrightness(image.rgba, kBackground);
        EXPECT_GT(b.drawn, 320u * 240u / 50) << "too little of the level is drawn";
    }
}

// The same rooms lit brightest and darkest: TR1 shades 0 and 8191, TR4 colours white and black.
// The bright one is bright, the dark one black.
TEST(LevelScene, BrightAndDarkRoomsLookBrightAndDark) {
    struct Case {
        VersionCase version;
        std::int16_t bright, dark;
    };
    for (const Case& c : {Case{kVersions[0], 0, 8191}, Case{kVersions[2], 0, 8191}, Case{kVersions[4], 0x7FFF, 0}}) {
        SCOPED_TRACE(c.version.path);
        gen::Level level = gen::Generate({.version = c.version.version, .seed = 5, .rooms = 4});
        auto lit = [&](std::int16_t value) {
            gen::Level copy = level;
            for (gen::Room& r : copy.rooms)
                for (gen::RoomVertex& v : r.vertices) {
                    v.lighting = value;
                    v.colour = static_cast<std::uint16_t>(value);
                }
            return DrawLevel(gen::Serialize(copy), c.version.path);
        };
        Brightness bright = MeasureBrightness(lit(c.bright).rgba, kBackground);
        Brightness dark = MeasureBrightness(lit(c.dark).rgba, kBackground);
        ASSERT_GT(bright.drawn, 0u);
        EXPECT_GT(bright.mean, 60.0);
        // The same covering faces drawn black (additive ones add nothing and leave the background).
        EXPECT_GT(dark.drawn, bright.drawn / 2);
        EXPECT_LT(dark.mean, 1.0);
    }
}
