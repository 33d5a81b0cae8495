// A TR4 level with 40 room pages converted with a TR5 base, against the compression work the
// conversion cannot avoid: inflating the base's and the source's 32-bit and 16-bit chunks and
// deflating the two merged runs, with the same library (libdeflate, level 6). The conversion
// reports its time as a multiple of that floor ("x_floor") and the packed size of its two page
// chunks as a multiple of the floor's ("size_ratio"), once on one thread and once on every core
// ("threads_used"). A plain zlib level-6 pipeline of the same work is timed beside it for
// comparison.

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "bench/quiet_reporter.h"
#include "compiler/convert_level.h"
#include "support/binary_file.h"
#include "support/byte_reader.h"
#include "support/thread_pool.h"
#include "support/zlib_chunk.h"
#include "tools/levelgen/levelgen.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr int kSourcePages = 40;
constexpr int kBasePages = 8;

struct Fixture {
    fs::path dir;
    Bytes source, base;
    // The four chunks the merges inflate, in the order base 32, source 32, base 16, source 16.
    std::vector<vosk::ZlibChunk> chunks;
    std::size_t sourceRoomBytes32 = 0, sourceRoomBytes16 = 0;

    Fixture() {
        dir = fs::temp_directory_path() / ("vosk_bench_tr5_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        source = vosk::gen::GenerateLevel({.version = vosk::LevelVersion::Tr4, .seed = 11, .rooms = 8,
                                           .pages = kSourcePages});
        base = vosk::gen::GenerateLevel({.version = vosk::LevelVersion::Tr5, .seed = 12, .rooms = 4,
                                         .pages = kBasePages});
        vosk::WriteWholeFile(dir / "source.tr4", source, "source");
        vosk::WriteWholeFile(dir / "base.trc", base, "base");
        vosk::ByteReader s(source, "source"), b(base, "base");
        s.skip(4 + 6);
        b.skip(4 + 6);
        chunks.push_back(vosk::ReadChunk(b, "32"));
        chunks.push_back(vosk::ReadChunk(s, "32"));
        chunks.push_back(vosk::ReadChunk(b, "16"));
        chunks.push_back(vosk::ReadChunk(s, "16"));
        sourceRoomBytes32 = std::size_t{262144} * kSourcePages;
        sourceRoomBytes16 = std::size_t{131072} * kSourcePages;
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

// The floor with libdeflate: two merges, each two inflations into one run and one deflation.
class LibdeflateFloor {
public:
    LibdeflateFloor() : d_(libdeflate_alloc_decompressor()), c_(libdeflate_alloc_compressor(6)) {}
    ~LibdeflateFloor() {
        libdeflate_free_decompressor(d_);
        libdeflate_free_compressor(c_);
    }
    std::size_t run(const Fixture& f) {
        return merge(f.chunks[0], f.chunks[1], f.sourceRoomBytes32) + merge(f.chunks[2], f.chunks[3], f.sourceRoomBytes16);
    }

private:
    std::size_t merge(const vosk::ZlibChunk& base, const vosk::ZlibChunk& source, std::size_t sourceBytes) {
        run_.resize(std::size_t{base.inflatedSize} + source.inflatedSize);
        inflate(base, run_.data());
        inflate(source, run_.data() + base.inflatedSize);
        const std::size_t n = base.inflatedSize + sourceBytes;
        out_.resize(libdeflate_zlib_compress_bound(c_, n));
        return libdeflate_zlib_compress(c_, run_.data(), n, out_.data(), out_.size());
    }
    void inflate(const vosk::ZlibChunk& c, std::uint8_t* to) {
        if (libdeflate_zlib_decompress(d_, c.packed.data(), c.packed.size(), to, c.inflatedSize, nullptr) !=
            LIBDEFLATE_SUCCESS)
            throw std::runtime_error("inflate failed");
    }
    libdeflate_decompressor* d_;
    libdeflate_compressor* c_;
    Bytes run_, out_;
};

// The same work through zlib's one-shot calls at level 6.
class ZlibPipeline {
public:
    std::size_t run(const Fixture& f) {
        return merge(f.chunks[0], f.chunks[1], f.sourceRoomBytes32) + merge(f.chunks[2], f.chunks[3], f.sourceRoomBytes16);
    }

private:
    std::size_t merge(const vosk::ZlibChunk& base, const vosk::ZlibChunk& source, std::size_t sourceBytes) {
        run_.resize(std::size_t{base.inflatedSize} + source.inflatedSize);
        inflate(base, run_.data());
        inflate(source, run_.data() + base.inflatedSize);
        const uLong n = base.inflatedSize + sourceBytes;
        uLongf packed = compressBound(n);
        out_.resize(packed);
        if (compress2(out_.data(), &packed, run_.data(), n, 6) != Z_OK) throw std::runtime_error("deflate failed");
        return packed;
    }
    void inflate(const vosk::ZlibChunk& c, std::uint8_t* to) {
        uLongf size = c.inflatedSize;
        if (uncompress(to, &size, c.packed.data(), c.packed.size()) != Z_OK) throw std::runtime_error("inflate failed");
    }
    Bytes run_, out_;
};

template <typename F>
double Seconds(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

using Quiet = vosk::bench::QuietReporter;

// The packed bytes of the two page chunks of a new TR5 level.
std::size_t PackedPageBytes(const fs::path& level) {
    const Bytes bytes = vosk::ReadWholeFile(level, "new");
    vosk::ByteReader r(bytes, "new");
    r.skip(4 + 6);
    const std::size_t packed32 = vosk::ReadChunk(r, "32").packed.size();
    return packed32 + vosk::ReadChunk(r, "16").packed.size();
}

// Each iteration times the conversion (the benchmark's time) and then the floor, so that the
// ratio compares runs made under the same load.
void BM_ConvertTr5(benchmark::State& state) {
    Fixture& f = Data();
    vosk::ConvertOptions options;
    options.workFolder = f.dir;
    options.threads = static_cast<unsigned>(state.range(0));
    Quiet quiet;
    LibdeflateFloor floor;
    double converting = 0, floorTotal = 0;
    std::size_t floorPacked = 0;
    for (auto _ : state) {
        vosk::ConvertResult r;
        double t = Seconds([&] {
            r = vosk::ConvertLevel(f.dir / "source.tr4", f.dir / "base.trc", f.dir / "new.trc", options, quiet);
        });
        if (r.outcome != vosk::ConvertOutcome::Done) state.SkipWithError(r.message.c_str());
        state.SetIterationTime(t);
        converting += t;
        floorTotal += Seconds([&] { floorPacked = floor.run(f); });
    }
    state.counters["x_floor"] = converting / floorTotal;
    state.counters["size_ratio"] = static_cast<double>(PackedPageBytes(f.dir / "new.trc")) / static_cast<double>(floorPacked);
    state.counters["threads_used"] = vosk::ResolveThreadCount(options.threads);
    state.counters["floor_ms"] = floorTotal * 1000 / static_cast<double>(state.iterations());
}

void BM_CompressionFloorLibdeflate(benchmark::State& state) {
    LibdeflateFloor floor;
    for (auto _ : state) benchmark::DoNotOptimize(floor.run(Data()));
}

// The same pairing for zlib's one-shot calls at level 6.
void BM_ZlibLevel6Pipeline(benchmark::State& state) {
    LibdeflateFloor floor;
    ZlibPipeline zlib;
    double zlibTotal = 0, floorTotal = 0;
    for (auto _ : state) {
        double t = Seconds([&] { benchmark::DoNotOptimize(zlib.run(Data())); });
        state.SetIterationTime(t);
        zlibTotal += t;
        floorTotal += Seconds([&] { benchmark::DoNotOptimize(floor.run(Data())); });
    }
    state.counters["x_floor"] = zlibTotal / floorTotal;
}

}  // namespace

// Argument: the thread count asked for; 0 is one per core.
BENCHMARK(BM_ConvertTr5)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();
BENCHMARK(BM_CompressionFloorLibdeflate)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_ZlibLevel6Pipeline)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();

BENCHMARK_MAIN();
