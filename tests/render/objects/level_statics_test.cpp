// Room static meshes in the level picture (levelinfo --render, "Show level"): a generated room
// of every version gets one static, a box textured with a page of one colour no room uses, and
// the picture is compared with the same room without it, pixel by pixel as a user sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/level_map.h"
#include "formats/record_sizes.h"
#include "render/objects/level_picture.h"
#include "render/render.h"
#include "test_support/box_objects.h"
#include "test_support/recorder.h"
#include "test_support/version_files.h"
#include "tools/levelgen/levelgen.h"

namespace vosk::render {
namespace {

constexpr std::uint16_t kMagentaWord = 0x8000 | (31 << 10) | 31;  // page word: red and blue full
constexpr int kWidth = 320, kHeight = 240;

// The static's intensity (TR1, Unfinished Business, TR2: 0 brightest, 0x1FFF darkest) or
// colour (TR3-TR5, five bits a channel).
std::uint16_t BrightLight(LevelVersion v) { return v <= LevelVersion::Tr2 ? 0 : 0x7FFF; }
std::uint16_t DarkLight(LevelVersion v) { return v <= LevelVersion::Tr2 ? 0x1FFF : 0; }

struct BoxLevel {
    gen::Level level;
    std::uint16_t slot = 0;        // the box's static slot
    std::size_t staticIndex = 0;   // its record in the static mesh table
};

// Room 0 becomes a bare lit floor with a ceiling above it seen only from below, so that nothing
// stands between the camera and a static on the floor and the picture is framed the same with
// or without one; it keeps no statics of its own.
void BareFloor(gen::Room& r, LevelVersion v) {
    gen::RoomVertex lit;
    lit.lighting = v <= LevelVersion::Tr2 ? 0x0C00 : 0x4210;  // TR1-TR2 a shade, TR5 a colour
    lit.colour = 0x4210;                                       // TR3, TR4
    auto corner = [&](int x, std::int32_t y, int z) {
        gen::RoomVertex c = lit;
        c.x = static_cast<std::int16_t>(x * 1024);
        c.y = static_cast<std::int16_t>(y);
        c.z = static_cast<std::int16_t>(z * 1024);
        return c;
    };
    const int w = r.numXSectors, d = r.numZSectors;
    r.vertices = {corner(0, r.yBottom, d), corner(w, r.yBottom, d), corner(w, r.yBottom, 0), corner(0, r.yBottom, 0),
                  corner(0, r.yTop, d),    corner(w, r.yTop, d),    corner(w, r.yTop, 0),    corner(0, r.yTop, 0)};
    // Corners clockwise as seen from above for the floor, from below for the ceiling.
    r.rectangles = {{{0, 1, 2, 3}, 1}, {{7, 6, 5, 4}, 1}};
    r.triangles.clear();
    r.sprites.clear();
    r.staticMeshes.clear();
}

// A new page all magenta, an object texture on it, a box mesh on that texture (mid shade, so
// that the static's light decides) and a static slot for it; room 0 a bare floor.
BoxLevel WithBoxStatic(LevelVersion v) {
    BoxLevel b;
    b.level = gen::Generate({.version = v, .seed = 12, .rooms = 3});
    gen::Level& l = b.level;
    for (gen::ObjectTexture& t : l.objectTextures) t.attribute = 0;  // no glow drawn over the box
    BareFloor(l.rooms[0], v);
    const auto page = static_cast<std::uint16_t>(l.pages.size());
    l.pages.push_back({std::vector<std::uint16_t>(256 * 256, kMagentaWord)});
    if (sizes::IsTr4Family(v)) ++l.bumpPages;  // the pages run room, object, bump
    gen::ObjectTexture t;
    t.tile = page;
    t.corners = {{{0, 0, 0, 0}, {255, 63, 0, 0}, {255, 63, 255, 63}, {0, 0, 255, 63}}};
    t.width = t.height = 64 * 256 - 1;
    const auto texture = static_cast<std::uint16_t>(l.objectTextures.size());
    l.objectTextures.push_back(t);
    l.meshes.push_back(test::BoxMesh(300, texture, 4096));
    gen::RecomputeMeshPointers(l);
    gen::StaticMesh s;
    for (const gen::StaticMesh& other : l.staticMeshes) s.staticId = std::max(s.staticId, other.staticId + 1);
    s.mesh = static_cast<std::uint16_t>(l.meshes.size() - 1);
    b.slot = static_cast<std::uint16_t>(s.staticId);
    b.staticIndex = l.staticMeshes.size();
    l.staticMeshes.push_back(s);
    return b;
}

// The box standing on room 0's floor in sector column `column`, the middle row.
gen::RoomStaticMesh BoxAt(const BoxLevel& b, int column, std::uint16_t light) {
    const gen::Room& r = b.level.rooms[0];
    gen::RoomStaticMesh m;
    m.x = r.x + column * 1024 + 512;
    m.y = r.yBottom;
    m.z = r.z + r.numZSectors / 2 * 1024 + 512;
    m.shade1 = light;
    m.meshId = b.slot;
    return m;
}

Image Picture(const gen::Level& level, const char* path, Reporter* report = nullptr) {
    const std::vector<std::uint8_t> bytes = gen::Serialize(level);
    const LevelMap map = WalkLevel(bytes, path);
    return RenderLevelPicture(map, bytes, path, 0, kWidth, kHeight, report);
}

// The pixels where two pictures differ: how many, how many of them show the box's magenta (red
// and blue well above green), their mean column and mean brightness.
struct Difference {
    std::size_t pixels = 0, magenta = 0;
    double meanX = 0, meanY = 0, brightness = 0;
};

Difference Compare(const Image& with, const Image& without) {
    Difference d;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const std::size_t at = (std::size_t(y) * with.width + x) * 4;
            const std::uint8_t* p = &with.rgba[at];
            if (std::equal(p, p + 3, &without.rgba[at])) continue;
            ++d.pixels;
            d.meanX += x;
            d.meanY += y;
            d.brightness += (p[0] + p[1] + p[2]) / 3.0;
            if (p[0] > 2 * p[1] + 40 && p[2] > 2 * p[1] + 40) ++d.magenta;
        }
    if (d.pixels) {
        d.meanX /= static_cast<double>(d.pixels);
        d.meanY /= static_cast<double>(d.pixels);
        d.brightness /= static_cast<double>(d.pixels);
    }
    return d;
}

// Every version: the box shows in its own colour where it stands, moves right in the picture
// when it stands further east (the level is seen from the south), and its record's light
// darkens it.
TEST(LevelPictureStatics, AStaticShowsInItsColourWhereItStandsLitByItsRecord) {
    for (const test::VersionFile& c : test::kVersionFiles) {
        SCOPED_TRACE(c.path + std::string(" ") + std::to_string(static_cast<int>(c.version)));
        BoxLevel b = WithBoxStatic(c.version);
        ASSERT_GE(b.level.rooms[0].numXSectors, 4);
        const Image bare = Picture(b.level, c.path);
        const int west = 1, east = b.level.rooms[0].numXSectors - 2;
        auto withBox = [&](int column, std::uint16_t light) {
            gen::Level l = b.level;
            l.rooms[0].staticMeshes = {BoxAt(b, column, light)};
            return Compare(Picture(l, c.path), bare);
        };

        const Difference atWest = withBox(west, BrightLight(c.version));
        EXPECT_GT(atWest.pixels, std::size_t{kWidth * kHeight / 800}) << "the box is not drawn";
        EXPECT_GT(atWest.magenta, atWest.pixels * 9 / 10) << "what differs is not the box's colour";

        const Difference atEast = withBox(east, BrightLight(c.version));
        EXPECT_GT(atEast.magenta, atEast.pixels * 9 / 10);
        EXPECT_GT(atEast.meanX, atWest.meanX + kWidth / 20.0) << "the box did not move east";

        const Difference dark = withBox(west, DarkLight(c.version));
        EXPECT_GT(dark.pixels, atWest.pixels / 2);
        EXPECT_LT(dark.brightness, 8.0) << "the static's own light is not applied";
        EXPECT_GT(atWest.brightness, 60.0);
    }
}

// The games turn a static clockwise seen from above: a quarter turn (0x4000) takes what lies
// east of its origin to the south, three quarters to the north. A bar lying east of the box's
// origin shows nearer the camera (lower in the picture) turned a quarter than three quarters.
TEST(LevelPictureStatics, AStaticTurnsAsTheGamesTurnIt) {
    const test::VersionFile c = test::kVersionFiles[4];
    BoxLevel b = WithBoxStatic(c.version);
    const gen::Room& room = b.level.rooms[0];
    ASSERT_GE(room.numZSectors, 3);
    gen::Mesh& bar = b.level.meshes.back();
    for (gen::Vec3s& v : bar.vertices) v.x = static_cast<std::int16_t>(v.x < 0 ? 200 : 900);
    const Image bare = Picture(b.level, c.path);
    auto turned = [&](std::uint16_t rotation) {
        gen::Level l = b.level;
        gen::RoomStaticMesh m = BoxAt(b, room.numXSectors / 2, BrightLight(c.version));
        m.rotation = rotation;
        l.rooms[0].staticMeshes = {m};
        return Compare(Picture(l, c.path), bare);
    };
    const Difference south = turned(0x4000), north = turned(0xC000), east = turned(0);
    for (const Difference* d : {&south, &north, &east}) EXPECT_GT(d->magenta, std::size_t{kWidth * kHeight / 800});
    EXPECT_GT(south.meanY, north.meanY + kHeight / 20.0);
    EXPECT_GT(east.meanX, south.meanX + kWidth / 40.0);
}

// A static naming a slot the level does not define, or whose static mesh points past the mesh
// pointers, is left out of an otherwise whole picture, and the picture's report says so once.
TEST(LevelPictureStatics, StaticsThatCannotBeDrawnAreLeftOutAndNamed) {
    struct Case {
        const char* what;
        bool undefinedSlot;  // otherwise: the slot's mesh pointer index lies past the pointers
        const char* line;
    };
    for (const test::VersionFile& v : test::kVersionFiles) {
        for (const Case& c :
             {Case{"undefined slot", true, "2 room static meshes not drawn: no static mesh in their slot"},
              Case{"damaged mesh", false, "2 room static meshes not drawn: their mesh cannot be read"}}) {
            SCOPED_TRACE(v.path + std::string(" ") + c.what);
            BoxLevel b = WithBoxStatic(v.version);
            const Image bare = Picture(b.level, v.path);
            gen::Level l = b.level;
            l.rooms[0].staticMeshes = {BoxAt(b, 1, BrightLight(v.version)), BoxAt(b, 2, BrightLight(v.version))};
            if (c.undefinedSlot) {
                for (gen::RoomStaticMesh& m : l.rooms[0].staticMeshes) ++m.meshId;
            } else {
                l.staticMeshes[b.staticIndex].mesh = 60000;
            }
            test::Recorder report;
            const Image image = Picture(l, v.path, &report.log);
            EXPECT_EQ(Compare(image, bare).pixels, 0u);
            EXPECT_EQ(report.sink.messagesOnly(), std::vector<std::string>{c.line});
        }
    }
}

}  // namespace
}  // namespace vosk::render
