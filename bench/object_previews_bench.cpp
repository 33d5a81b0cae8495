// Object previews as the extractor draws them: every moveable of a large generated object set
// (a TR4 level with 256 meshes and 128 moveables, the most the generator's tables are asked
// for anywhere), each posed, lit for the camera and drawn at pellox-cli's default 512x512 and
// at the window's pane size, on one thread. Reports milliseconds per object ("ms_per_object").
// The level is loaded and its pages decoded once, outside the timing, as the window does.

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <vector>

#include "render/objects/object_look.h"
#include "render/objects/object_preview.h"
#include "support/log.h"
#include "tools/levelgen/levelgen.h"
#include "wad/level_loader.h"

namespace {

struct ObjectSet {
    vosk::LoadedLevel level;
    vosk::render::ObjectLook look;

    ObjectSet() {
        const vosk::gen::GenOptions options{.version = vosk::LevelVersion::Tr4,
                                            .seed = 21,
                                            .pages = 8,
                                            .objectTextures = 256,
                                            .meshes = 256,
                                            .moveables = 128,
                                            .staticMeshes = 20};
        const std::vector<std::uint8_t> bytes = vosk::gen::GenerateLevel(options);
        vosk::Log quiet;
        std::optional<vosk::LoadedLevel> loaded = vosk::LoadLevel(bytes, "objects.tr4", {}, quiet);
        if (!loaded) throw std::runtime_error("the generated object set did not load");
        level = std::move(*loaded);
        look = vosk::render::LoadObjectLook(bytes, "objects.tr4", level);
    }
};

const ObjectSet& Set() {
    static const ObjectSet set;
    return set;
}

void EveryMoveable(benchmark::State& state) {
    const ObjectSet& set = Set();
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const std::size_t objects = set.level.moveables.size();
    std::size_t drawn = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (std::size_t i = 0; i < objects; ++i) {
            vosk::render::Image image = vosk::render::RenderObject(set.level, set.look, vosk::render::ObjectKind::Moveable,
                                                                   i, vosk::render::kPreviewCamera, width, height);
            benchmark::DoNotOptimize(image.rgba.data());
            ++drawn;
        }
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["ms_per_object"] = drawn ? elapsed.count() / static_cast<double>(drawn) : 0.0;
}

// A damaged moveable: 65535 meshes whose pointers all name one mesh with no vertices and 32768
// shade words (about 330 kilobytes of level). The preview draws nothing; what it costs is how
// much of the mesh data is read again for every pointer.
void OneMeshEveryPointer(benchmark::State& state) {
    vosk::LoadedLevel level;
    level.version = vosk::LevelVersion::Tr2;
    auto word = [&level](std::uint16_t w) {
        level.meshData.push_back(static_cast<std::uint8_t>(w & 0xFF));
        level.meshData.push_back(static_cast<std::uint8_t>(w >> 8));
    };
    for (int i = 0; i < 5; ++i) word(0);  // centre and radius
    word(0);                              // vertices
    word(0x8000);                         // -32768: that many shade words
    for (int i = 0; i < 32768; ++i) word(0);
    for (int i = 0; i < 4; ++i) word(0);  // the four face lists, empty
    level.meshPointers.assign(65535, 0);
    level.moveables.push_back({.meshCount = 65535});
    const vosk::render::ObjectLook look;
    for (auto _ : state) {
        vosk::render::Image image = vosk::render::RenderObject(level, look, vosk::render::ObjectKind::Moveable, 0,
                                                               vosk::render::kPreviewCamera, 64, 64);
        benchmark::DoNotOptimize(image.rgba.data());
    }
}

}  // namespace

BENCHMARK(EveryMoveable)->Args({512, 512})->Args({400, 440})->Unit(benchmark::kMillisecond);
BENCHMARK(OneMeshEveryPointer)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
