// Level pictures: a generated 60-room level of each version drawn at 1024x768 from the level
// view, timed as the renderer alone (scene built once) and as the whole picture from the
// walked level (pages decoded, TR4/TR5 chunk inflated, rooms read, drawn). The generated rooms
// are small (about 20 faces each); a dense scene of 60 rooms the size of a game's large rooms
// (16 x 16 sectors of floor and four walls 8 sectors high, on the generated level's pages and
// textures) gives the renderer's time under a game level's load. The time is per picture;
// the counter gives the faces in the scene.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "formats/level_map.h"
#include "render/level_scene.h"
#include "render/objects/level_picture.h"
#include "render/render.h"
#include "tools/levelgen/levelgen.h"

namespace {

using vosk::LevelVersion;

constexpr int kRooms = 60;
constexpr int kWidth = 1024, kHeight = 768;

struct Level {
    std::vector<std::uint8_t> bytes;
    vosk::LevelMap map;
};

Level Generated(LevelVersion version, const char* name) {
    Level l;
    l.bytes = vosk::gen::GenerateLevel({.version = version, .seed = 60, .rooms = kRooms});
    l.map = vosk::WalkLevel(l.bytes, name);
    return l;
}

// `faces` in the scene and the share of the picture they cover (a check that the scene is in
// view, not an empty picture drawn fast).
void Report(benchmark::State& state, std::size_t faces, const vosk::render::Image& image) {
    state.counters["faces"] = static_cast<double>(faces);
    std::size_t drawn = 0;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        drawn += !std::equal(image.rgba.begin() + i, image.rgba.begin() + i + 4, vosk::render::kDefaultBackground.begin());
    }
    state.counters["covered"] = static_cast<double>(drawn) / static_cast<double>(image.rgba.size() / 4);
}

void DrawScene(benchmark::State& state, LevelVersion version, const char* name) {
    const Level level = Generated(version, name);
    const vosk::render::Scene scene = vosk::render::BuildLevelScene(level.map, level.bytes);
    vosk::render::Image image;
    for (auto _ : state) {
        image = vosk::render::Render(scene, vosk::render::kLevelCamera, kWidth, kHeight);
        benchmark::DoNotOptimize(image.rgba.data());
    }
    Report(state, scene.faces.size(), image);
}

void WholePicture(benchmark::State& state, LevelVersion version, const char* name) {
    const Level level = Generated(version, name);
    std::size_t faces = vosk::render::BuildLevelScene(level.map, level.bytes).faces.size();
    vosk::render::Image image;
    for (auto _ : state) {
        image = vosk::render::RenderLevelPicture(level.map, level.bytes, name, std::nullopt, kWidth, kHeight);
        benchmark::DoNotOptimize(image.rgba.data());
    }
    Report(state, faces, image);
}

// 60 rooms of 16 x 16 sectors in a grid of 8 by 8 rooms, floor facing up and walls facing
// in, every face textured, light varying across each room.
vosk::render::Scene DenseRooms(const vosk::render::Scene& generated) {
    constexpr int kSide = 16, kWallHeight = 8;
    constexpr float kSector = 1024.0f;
    vosk::render::Scene scene;
    scene.pages = generated.pages;
    scene.textures = generated.textures;
    const int textures = static_cast<int>(scene.textures.size());
    int next = 0;
    auto quad = [&](vosk::render::Vec3 a, vosk::render::Vec3 b, vosk::render::Vec3 c, vosk::render::Vec3 d) {
        const auto first = static_cast<std::uint32_t>(scene.positions.size());
        for (const auto& p : {a, b, c, d}) {
            scene.positions.push_back(p);
            const float light = 0.5f + 0.5f * static_cast<float>((first / 4) % 7) / 6.0f;
            scene.light.push_back({light, light, light});
        }
        vosk::render::Face f;
        f.vertices = {first, first + 1, first + 2, first + 3};
        f.texture = textures > 0 ? next++ % textures : -1;
        scene.faces.push_back(f);
    };
    for (int room = 0; room < kRooms; ++room) {
        const float x0 = (room % 8) * (kSide + 2) * kSector, z0 = (room / 8) * (kSide + 2) * kSector;
        const float floorY = static_cast<float>((room % 3) * 256), top = floorY - kWallHeight * kSector;
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j) {
                const float x = x0 + i * kSector, z = z0 + j * kSector;
                // Clockwise seen from above: the floor faces up.
                quad({x, floorY, z}, {x, floorY, z + kSector}, {x + kSector, floorY, z + kSector},
                     {x + kSector, floorY, z});
            }
        for (int i = 0; i < kSide; ++i)
            for (int k = 0; k < kWallHeight; ++k) {
                const float a = i * kSector, y0 = top + k * kSector, y1 = y0 + kSector;
                const float far = kSide * kSector;
                quad({x0 + a, y0, z0 + far}, {x0 + a + kSector, y0, z0 + far}, {x0 + a + kSector, y1, z0 + far},
                     {x0 + a, y1, z0 + far});  // north wall, facing south
                quad({x0 + a + kSector, y0, z0}, {x0 + a, y0, z0}, {x0 + a, y1, z0},
                     {x0 + a + kSector, y1, z0});  // south wall, facing north
                quad({x0, y0, z0 + a}, {x0, y0, z0 + a + kSector}, {x0, y1, z0 + a + kSector},
                     {x0, y1, z0 + a});  // west wall, facing east
                quad({x0 + far, y0, z0 + a + kSector}, {x0 + far, y0, z0 + a}, {x0 + far, y1, z0 + a},
                     {x0 + far, y1, z0 + a + kSector});  // east wall, facing west
            }
    }
    return scene;
}

void DrawDenseRooms(benchmark::State& state) {
    const Level level = Generated(LevelVersion::Tr4, "bench.tr4");
    const vosk::render::Scene scene = DenseRooms(vosk::render::BuildLevelScene(level.map, level.bytes));
    vosk::render::Image image;
    for (auto _ : state) {
        image = vosk::render::Render(scene, vosk::render::kLevelCamera, kWidth, kHeight);
        benchmark::DoNotOptimize(image.rgba.data());
    }
    Report(state, scene.faces.size(), image);
}

}  // namespace

BENCHMARK(DrawDenseRooms)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawScene, tr1, LevelVersion::Tr1, "bench.phd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawScene, tr4, LevelVersion::Tr4, "bench.tr4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePicture, tr1, LevelVersion::Tr1, "bench.phd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePicture, tr2, LevelVersion::Tr2, "bench.tr2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePicture, tr4, LevelVersion::Tr4, "bench.tr4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePicture, tr5, LevelVersion::Tr5, "bench.trc")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
