// Level pictures: a generated 60-room level of each version drawn at 1024x768 from the level
// view, timed as the renderer alone (scene built once) and as the whole picture from the
// walked level (pages decoded, TR4/TR5 chunk inflated, rooms read, drawn). The time is per
// picture; the counter gives the faces in the scene.

#include <benchmark/benchmark.h>

#include <vector>

#include "formats/level_map.h"
#include "render/level_scene.h"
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

void Report(benchmark::State& state, std::size_t faces) {
    state.counters["faces"] = static_cast<double>(faces);
}

void DrawScene(benchmark::State& state, LevelVersion version, const char* name) {
    const Level level = Generated(version, name);
    const vosk::render::Scene scene = vosk::render::BuildLevelScene(level.map, level.bytes);
    for (auto _ : state) {
        vosk::render::Image image =
            vosk::render::Render(scene, vosk::render::kLevelCamera, kWidth, kHeight);
        benchmark::DoNotOptimize(image.rgba.data());
    }
    Report(state, scene.faces.size());
}

void WholePicture(benchmark::State& state, LevelVersion version, const char* name) {
    const Level level = Generated(version, name);
    std::size_t faces = vosk::render::BuildLevelScene(level.map, level.bytes).faces.size();
    for (auto _ : state) {
        vosk::render::Image image =
            vosk::render::RenderLevelPicture(level.map, level.bytes, std::nullopt, kWidth, kHeight);
        benchmark::DoNotOptimize(image.rgba.data());
    }
    Report(state, faces);
}

}  // namespace

BENCHMARK_CAPTURE(DrawScene, tr1, LevelVersion::Tr1, "bench.phd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawScene, tr4, LevelVersion::Tr4, "bench.tr4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePicture, tr1, LevelVersion::Tr1, "bench.phd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePicture, tr2, LevelVersion::Tr2, "bench.tr2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePicture, tr4, LevelVersion::Tr4, "bench.tr4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePicture, tr5, LevelVersion::Tr5, "bench.trc")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
