// A 42-room TR4 level converted with a TR2 base, once with the floor data the level editor
// writes on every inner sector (split and open triangles, every trigger type: the rewrite's
// work) and once with the generator's plain entries (little to rewrite). The difference is
// what rewriting the floor data costs a conversion.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/quiet_reporter.h"
#include "compiler/convert_level.h"
#include "support/binary_file.h"
#include "tools/levelgen/levelgen.h"

namespace {

namespace fs = std::filesystem;

using Quiet = vosk::bench::QuietReporter;

void BM_ConvertTr2(benchmark::State& state) {
    const bool editor = state.range(0) != 0;
    const fs::path dir = fs::temp_directory_path() / ("vosk_bench_fd_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    vosk::WriteWholeFile(dir / "source.tr4",
                         vosk::gen::GenerateLevel({.version = vosk::LevelVersion::Tr4, .seed = 42, .rooms = 42,
                                                   .pages = 4, .editorFloorData = editor}),
                         "source");
    vosk::WriteWholeFile(dir / "base.tr2",
                         vosk::gen::GenerateLevel({.version = vosk::LevelVersion::Tr2, .seed = 43, .rooms = 4}), "base");
    vosk::ConvertOptions options;
    options.workFolder = dir;
    Quiet quiet;
    for (auto _ : state) {
        const vosk::ConvertResult r =
            vosk::ConvertLevel(dir / "source.tr4", dir / "base.tr2", dir / "new.tr2", options, quiet);
        if (r.outcome != vosk::ConvertOutcome::Done) state.SkipWithError(r.message.c_str());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_ConvertTr2)->Arg(0)->Arg(1)->ArgName("editor_floor_data")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
