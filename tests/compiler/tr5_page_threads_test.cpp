// The packed texture pages of a TR5 level do not depend on the number of threads that pack them,
// and zlib (which shares no code with the packer) inflates them to the merged pages.

#include <gtest/gtest.h>
#include <zlib.h>

#include "convert_fixture.h"
#include "e2e_checks.h"
#include "support/zlib_chunk.h"

using namespace vosk;
using namespace vosk::test;
namespace sec = vosk::section;

namespace {

Bytes ZlibInflatedChunk(const WalkedLevel& level, std::string_view chunk) {
    ByteReader in(level.bytes, "level");
    in.seek(level.map.at(chunk).offset);
    const ZlibChunk c = ReadChunk(in, "chunk");
    Bytes out(std::size_t{c.inflatedSize} + 1);  // one spare byte: a longer stream would show
    uLongf n = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &n, c.packed.data(), static_cast<uLong>(c.packed.size())), Z_OK) << chunk;
    out.resize(n);
    return out;
}

}  // namespace

TEST(ConvertLevelTr5, PackedPagesAreTheSameOnAnyThreadCount) {
    // 0 and 1 source pages; 3 pages make a 16-bit run that is not a whole number of segments.
    for (int pages : {0, 1, 3}) {
        SCOPED_TRACE(testing::Message() << pages << " source pages");
        ScratchFolder dir("tr5_threads");
        gen::Level source = gen::Generate({.version = LevelVersion::Tr4, .seed = 31, .rooms = 2, .pages = pages});
        gen::Level baseModel = gen::Generate({.version = LevelVersion::Tr5, .seed = 32, .rooms = 2, .pages = 1});
        PlaceBaseStatics(source, baseModel);
        HoldSourceObjects(baseModel, source);
        WriteBytes(dir / "source.tr4", gen::Serialize(source));
        WriteBytes(dir / "base.trc", gen::Serialize(baseModel));
        const WalkedLevel src = WalkBytes(ReadBytes(dir / "source.tr4"), "source.tr4");
        const WalkedLevel base = WalkBytes(ReadBytes(dir / "base.trc"), "base.trc");

        Bytes first;
        for (unsigned threads : {1u, 2u, 8u}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            ConvertOptions options;
            options.threads = threads;
            const std::string name = "new" + std::to_string(threads) + ".trc";
            ConversionRun run;
            Convert(run, dir / "source.tr4", dir / "base.trc", dir / name, options);
            ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;
            const WalkedLevel out = WalkBytes(ReadBytes(dir / name), name);
            for (auto [chunk, page] : {std::pair{sec::kChunk32, std::size_t{262144}}, {sec::kChunk16, std::size_t{131072}}}) {
                Bytes merged = ZlibInflatedChunk(base, chunk);
                const Bytes sourcePages = ZlibInflatedChunk(src, chunk);
                merged.insert(merged.end(), sourcePages.begin(), sourcePages.begin() + static_cast<std::ptrdiff_t>(page * pages));
                EXPECT_EQ(ZlibInflatedChunk(out, chunk), merged) << chunk;
            }
            if (first.empty()) first = out.bytes;
            else EXPECT_EQ(out.bytes, first);
        }
    }
}
