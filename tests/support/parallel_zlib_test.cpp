// Deflate streams joined from separately packed pieces, checked by inflating them with zlib,
// which shares no code with the packer.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

#include "support/deflate_blocks.h"
#include "support/parallel_zlib.h"
#include "support/zlib_chunk.h"

using namespace vosk;
using Bytes = std::vector<std::uint8_t>;

namespace {

enum class Content { Pages, Noise, Zeros };

// Texture-like bytes (runs of similar 16-bit pixels with a little noise), noise that deflate
// stores rather than codes, or a single repeated byte.
Bytes Make(std::size_t size, Content content, std::uint32_t seed = 7) {
    std::mt19937 rng(seed);
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) {
        switch (content) {
            case Content::Pages: b[i] = static_cast<std::uint8_t>((i / 64 % 7) * 9 + (rng() % 5 == 0 ? rng() % 3 : 0)); break;
            case Content::Noise: b[i] = static_cast<std::uint8_t>(rng()); break;
            case Content::Zeros: b[i] = 0; break;
        }
    }
    return b;
}

// Inflates a whole zlib stream with zlib itself; the stream's Adler-32 is checked there.
Bytes ZlibInflate(const Bytes& stream, std::size_t size) {
    Bytes out(size + 1);
    uLongf n = static_cast<uLongf>(out.size());
    const int status = uncompress(out.data(), &n, stream.data(), static_cast<uLong>(stream.size()));
    if (status != Z_OK) throw std::runtime_error("zlib refused the stream: " + std::to_string(status));
    out.resize(n);
    return out;
}

// A raw deflate stream from zlib: `strategy` decides the block types; a sync flush half way
// ends a block there with an empty stored block, so the stream has several blocks.
Bytes ZlibRawDeflate(const Bytes& raw, int level, int strategy) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy) != Z_OK) throw std::runtime_error("deflateInit2");
    Bytes out(deflateBound(&z, raw.size()) + 64);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    z.next_in = const_cast<Bytes::value_type*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size() / 2);
    deflate(&z, Z_SYNC_FLUSH);
    z.avail_in = static_cast<uInt>(raw.size() - raw.size() / 2);
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes Packed(ParallelZlibCompressor& packer, const Bytes& raw) {
    Bytes stream;
    const std::size_t size = packer.compress(raw, [&](std::span<const std::uint8_t> piece) {
        stream.insert(stream.end(), piece.begin(), piece.end());
    });
    EXPECT_EQ(size, stream.size());
    return stream;
}

}  // namespace

// Two streams, the first made to continue, then joined under one zlib header and trailer,
// inflate to both inputs one after the other, whatever block types the streams use.
TEST(DeflateBlocks, JoinedStreamsInflateToBothInputs) {
    struct Kind {
        const char* name;
        int level, strategy;
        Content content;
    } kinds[] = {
        {"dynamic codes", 6, Z_DEFAULT_STRATEGY, Content::Pages},
        {"fixed codes", 6, Z_FIXED, Content::Pages},
        {"Huffman only", 6, Z_HUFFMAN_ONLY, Content::Noise},
        {"stored", 0, Z_DEFAULT_STRATEGY, Content::Noise},
        {"long matches", 9, Z_DEFAULT_STRATEGY, Content::Zeros},
    };
    for (const Kind& k : kinds) {
        for (std::size_t size : {0u, 1u, 3000u, 70000u}) {
            SCOPED_TRACE(testing::Message() << k.name << ", " << size << " bytes");
            const Bytes a = Make(size, k.content, 1), b = Make(size / 3 + 5, k.content, 2);
            Bytes first = ZlibRawDeflate(a, k.level, k.strategy);
            const FinalBlock final = FindFinalBlock(first);
            EXPECT_TRUE(first[final.headerBit / 8] >> (final.headerBit % 8) & 1u);  // the final flag
            EXPECT_EQ((final.endBit + 7) / 8, first.size());  // only padding after the end

            const std::size_t packed = first.size();
            first.resize(packed + kContinuationBytes);
            first.resize(EndWithoutFinalBlock(first, packed));
            Bytes stream = {0x78, 0x9c};
            stream.insert(stream.end(), first.begin(), first.end());
            const Bytes second = ZlibRawDeflate(b, k.level, k.strategy);
            stream.insert(stream.end(), second.begin(), second.end());
            Bytes both = a;
            both.insert(both.end(), b.begin(), b.end());
            const uLong sum = adler32(1, both.data(), static_cast<uInt>(both.size()));
            for (int shift : {24, 16, 8, 0}) stream.push_back(static_cast<std::uint8_t>(sum >> shift));
            EXPECT_EQ(ZlibInflate(stream, both.size()), both);
        }
    }
}

TEST(DeflateBlocks, StreamWithoutFinalBlockIsRefused) {
    Bytes stream = ZlibRawDeflate(Make(5000, Content::Pages), 6, Z_DEFAULT_STRATEGY);
    stream.resize(stream.size() / 2);
    EXPECT_THROW(FindFinalBlock(stream), std::runtime_error);
    EXPECT_THROW(FindFinalBlock(Bytes{}), std::runtime_error);
    Bytes room(2);
    EXPECT_THROW(EndWithoutFinalBlock(room, 0), std::logic_error);  // no room for the stored block
}

TEST(Adler32Combine, MatchesTheSumOfTheWhole) {
    const Bytes a = Make(100000, Content::Noise, 3), b = Make(70001, Content::Noise, 4);
    Bytes both = a;
    both.insert(both.end(), b.begin(), b.end());
    const auto sum = [](const Bytes& x) { return static_cast<std::uint32_t>(adler32(1, x.data(), static_cast<uInt>(x.size()))); };
    EXPECT_EQ(Adler32Combine(sum(a), sum(b), b.size()), sum(both));
    EXPECT_EQ(Adler32Combine(sum(a), 1, 0), sum(a));
}

// The packed stream inflates to the input for any size around the segment size and any
// number of threads, and its bytes do not depend on the number of threads.
TEST(ParallelZlibCompressor, InflatesToTheInputWithTheSameBytesOnAnyThreadCount) {
    const std::size_t seg = kDeflateSegment;
    struct Case {
        std::size_t size;
        Content content;
    } cases[] = {
        {0, Content::Pages},         {1, Content::Pages},           {seg - 1, Content::Pages},
        {seg, Content::Pages},       {seg + 1, Content::Pages},     {3 * seg + 12345, Content::Pages},
        {2 * seg + 7, Content::Noise}, {2 * seg + 100, Content::Zeros},
    };
    ThreadPool one(1), two(2), eight(8);
    ParallelZlibCompressor packers[] = {ParallelZlibCompressor(one), ParallelZlibCompressor(two),
                                        ParallelZlibCompressor(eight)};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, content " << static_cast<int>(c.content));
        const Bytes raw = Make(c.size, c.content);
        const Bytes reference = Packed(packers[0], raw);
        EXPECT_EQ(ZlibInflate(reference, raw.size()), raw);
        EXPECT_EQ(Packed(packers[1], raw), reference);
        EXPECT_EQ(Packed(packers[2], raw), reference);
    }
}

// Cutting the input costs next to nothing against packing it whole with the same library.
TEST(ParallelZlibCompressor, PacksAlmostAsSmallAsOneStream) {
    const Bytes raw = Make(6 * kDeflateSegment + 999, Content::Pages);
    ThreadPool pool(4);
    ParallelZlibCompressor packer(pool);
    const auto whole = static_cast<double>(CompressZlib(raw).size());
    EXPECT_LT(static_cast<double>(Packed(packer, raw).size()), 1.01 * whole);
}
