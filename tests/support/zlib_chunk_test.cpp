#include <gtest/gtest.h>

#include <numeric>

#include "support/zlib_chunk.h"

using namespace vosk;

namespace {

std::vector<std::uint8_t> Pattern(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 8));
    return v;
}

}  // namespace

TEST(ZlibChunk, RoundTripKeepsExactBytesAndSizes) {
    auto raw = Pattern(100000);
    ByteWriter w;
    w.u32(0xDEADBEEF);  // something before the chunk, so offsets are not zero
    WriteChunk(w, raw);
    ByteReader r(w.data(), "source level");
    r.u32();
    ZlibChunk c = ReadChunk(r, "geometry chunk");
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(c.inflatedSize, raw.size());
    EXPECT_EQ(c.offset, 4u);
    EXPECT_EQ(UncompressChunk(c, "source level", "geometry chunk"), raw);
}

TEST(ZlibChunk, DamageIsAnErrorNotShortData) {
    auto raw = Pattern(5000);
    auto packed = CompressZlib(raw);

    struct Case {
        const char* name;
        std::uint32_t declared;
        bool corrupt;
    } cases[] = {
        {"declared size larger than the stream", 5001, false},
        {"declared size smaller than the stream", 4999, false},
        {"damaged stream", 5000, true},
    };
    for (const auto& c : cases) {
        auto bytes = packed;
        if (c.corrupt) bytes[bytes.size() / 2] ^= 0xFF, bytes[bytes.size() - 1] ^= 0xFF;
        ZlibChunk chunk{c.declared, 40, bytes};
        try {
            UncompressChunk(chunk, "source level", "32-bit texture chunk");
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const LevelError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::DamagedData) << c.name;
            EXPECT_EQ(e.place().offset, 40u) << c.name;
            EXPECT_EQ(e.place().section, "32-bit texture chunk") << c.name;
        }
    }
}

TEST(ZlibChunk, ImplausibleDeclaredSizeIsRefusedBeforeAllocating) {
    std::vector<std::uint8_t> packed(10, 0);
    ZlibChunk chunk{0xFFFFFFF0u, 0, packed};
    EXPECT_THROW(UncompressChunk(chunk, "base level", "misc chunk"), LevelError);
    // Even with enough packed bytes for the ratio, a size past the cap is refused.
    std::vector<std::uint8_t> many(kMaxInflatedChunk / 1000, 0);
    ZlibChunk huge{kMaxInflatedChunk + 1, 0, many};
    EXPECT_THROW(UncompressChunk(huge, "base level", "misc chunk"), LevelError);
}

TEST(ZlibChunk, PackedSizePastTheEndIsReadPastEnd) {
    ByteWriter w;
    w.u32(100);
    w.u32(50);
    w.fill(10, 0);
    ByteReader r(w.data(), "source level");
    try {
        ReadChunk(r, "16-bit texture chunk");
        FAIL();
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::ReadPastEnd);
        EXPECT_EQ(e.place().offset, 8u);
    }
}
