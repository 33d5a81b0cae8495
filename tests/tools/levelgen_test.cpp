// The generator's own guarantees: determinism, the container of every version read back by
// hand, and the consistency of what the generated sections refer to.

#include <gtest/gtest.h>

#include <set>

#include "formats/level_map.h"
#include "formats/record_sizes.h"
#include "support/byte_reader.h"
#include "support/colour.h"
#include "support/zlib_chunk.h"
#include "tools/levelgen/levelgen.h"

using namespace vosk;
using vosk::gen::GenOptions;

namespace {

constexpr LevelVersion kAllVersions[] = {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2,
                                         LevelVersion::Tr3, LevelVersion::Tr4, LevelVersion::Tr5};

// Default options with only the version and the seed set.
GenOptions Options(LevelVersion v, std::uint32_t seed = 1) {
    GenOptions o;
    o.version = v;
    o.seed = seed;
    return o;
}

// Generation is deterministic per seed: seed 7 twice gives equal bytes and seed 8 different bytes,
// for every version.
TEST(LevelGen, SameSeedSameBytesOtherSeedOtherBytes) {
    for (LevelVersion v : kAllVersions) {
        SCOPED_TRACE(VersionName(v));
        const auto a = gen::GenerateLevel(Options(v, 7));
        EXPECT_EQ(a, gen::GenerateLevel(Options(v, 7)));
        EXPECT_NE(a, gen::GenerateLevel(Options(v, 8)));
    }
}

TEST(LevelGen, EveryFileStartsWithItsVersionWord) {
    struct Row {
        LevelVersion v;
        std::uint32_t tr3Word;
        std::uint32_t expected;
    };
    // tr3Word only changes the first word of a TR3 level; the other versions are given
    // kVersionWordTr3b and must keep their own word.
    const Row rows[] = {
        {LevelVersion::Tr1, kVersionWordTr3b, 0x00000020}, {LevelVersion::Tub, kVersionWordTr3b, 0x00000020},
        {LevelVersion::Tr2, kVersionWordTr3b, 0x0000002D}, {LevelVersion::Tr3, kVersionWordTr3a, 0xFF080038},
        {LevelVersion::Tr3, kVersionWordTr3b, 0xFF180038}, {LevelVersion::Tr4, kVersionWordTr3b, 0x00345254},
        {LevelVersion::Tr5, kVersionWordTr3b, 0x00345254},
    };
    for (const Row& r : rows) {
        GenOptions o = Options(r.v);
        o.tr3Word = r.tr3Word;
        const auto bytes = gen::GenerateLevel(o);
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(LoadU32(bytes.data()), r.expected) << VersionName(r.v);
    }
    GenOptions bad = Options(LevelVersion::Tr3);
    bad.tr3Word = kVersionWordTr2;
    // A TR2 word is not one of the TR3 words, so Generate rejects it with std::invalid_argument.
    EXPECT_THROW(gen::Generate(bad), std::invalid_argument);
}

TEST(LevelGen, OldVersionsCarryTheirPagesAfterTheHeader) {
    for (LevelVersion v : {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2, LevelVersion::Tr3}) {
        SCOPED_TRACE(VersionName(v));
        GenOptions o = Options(v);
        o.pages = 3;
        const gen::Level level = gen::Generate(o);
        const auto bytes = gen::Serialize(level);
        const bool paletted = v == LevelVersion::Tr2 || v == LevelVersion::Tr3;
        // TR2 and TR3 put 768 + 1024 bytes between the version word and the page count, placing it
        // at byte 1796; TR1 and TUB have it right after the version word, at byte 4.
        const std::size_t countAt = paletted ? 4 + 768 + 1024 : 4;
        EXPECT_EQ(LoadU32(bytes.data() + countAt), 3u);
        // The lead word and room count follow the pages (TR2/TR3: both page runs).
        const std::size_t rooms = countAt + 4 + 3 * (paletted ? 196608 : 65536);
        EXPECT_EQ(LoadU32(bytes.data() + rooms), level.levelDataLead);
        EXPECT_EQ(LoadU16(bytes.data() + rooms + 4), level.rooms.size());
        if (paletted) {  // the 16-bit form of a pixel shows the colour its 8-bit index names
            const std::uint8_t* p8 = bytes.data() + countAt + 4;
            const std::uint8_t* p16 = p8 + 3 * 65536;
            for (std::size_t i = 0; i < 3 * 65536; i += 977) {
                const std::uint32_t c = Color16To32(LoadU16(p16 + 2 * i));
                const unsigned red = (c >> 8) & 31, green = (c >> 16) & 31, blue = c >> 24;
                // The 8-bit index keeps the top 3 bits of red and green and the top 2 of blue:
                // red, green and blue all 31 give 224 | 28 | 3 = 255.
                EXPECT_EQ(p8[i], ((red >> 2) << 5) | ((green >> 2) << 2) | (blue >> 3)) << "pixel " << i;
            }
        }
    }
}

// Reads the TR4/TR5 texture header and chunks and checks what they inflate to.
void CheckTextureChunks(const std::vector<std::uint8_t>& bytes, int roomPages) {
    ByteReader in(bytes, "level");
    in.skip(4);
    // The 4-byte version word is followed by three u16 page counts, room pages first; their sum
    // sizes the 32-bit chunk at 262144 bytes (256 by 256 by 4) per page and the 16-bit chunk at
    // 131072, while misc need only hold whole 262144-byte pages.
    EXPECT_EQ(in.u16(), roomPages);
    const int total = roomPages + in.u16() + in.u16();
    const auto pages32 = UncompressChunk(ReadChunk(in, "32"), "level", "32");
    const auto pages16 = UncompressChunk(ReadChunk(in, "16"), "level", "16");
    const auto misc = UncompressChunk(ReadChunk(in, "misc"), "level", "misc");
    EXPECT_EQ(pages32.size(), std::size_t(total) * 262144);
    EXPECT_EQ(pages16.size(), std::size_t(total) * 131072);
    EXPECT_TRUE(!misc.empty() && misc.size() % 262144 == 0);
    // Both forms show one picture: B, G, R bytes are the 5-bit channels times 8; bit 15 set.
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < pages16.size() / 2; ++i) {
        const std::uint16_t w = LoadU16(pages16.data() + 2 * i);
        const std::uint32_t c = Color16To32(w);
        const std::uint8_t* p = pages32.data() + 4 * i;
        // A channel of 31 must appear as byte 248 in the 32-bit page; the first mismatch stops the
        // loop so that a broken page is reported once.
        if (p[0] != (c >> 24) * 8 || p[1] != ((c >> 16) & 31) * 8 || p[2] != ((c >> 8) & 31) * 8 || !(w & 0x8000)) {
            ADD_FAILURE() << "pixel " << i << " differs between the 16-bit and the 32-bit pages";
            break;
        }
        // Sampling one word in 101 and needing over 100 distinct ones rejects pages of flat
        // colour.
        if (i % 101 == 0) colours.insert(w);
    }
    EXPECT_GT(colours.size(), 100u) << "pages should look like pictures, not flat colour";
}

TEST(LevelGen, Tr4GeometryChunkInflatesToTheGeometryStreamAndSamplesEndTheFile) {
    GenOptions o = Options(LevelVersion::Tr4, 3);
    o.pages = 5;
    const gen::Level level = gen::Generate(o);
    const auto bytes = gen::Serialize(level);
    CheckTextureChunks(bytes, 5);

    ByteReader in(bytes, "level");
    // 10 bytes are the version word and the three page counts, before the three texture chunks.
    in.skip(10);
    for (int i = 0; i < 3; ++i) (void)ReadChunk(in, "texture");
    const ZlibChunk geometry = ReadChunk(in, "geometry");
    const auto inflated = UncompressChunk(geometry, "level", "geometry");  // checks the declared size
    // The geometry chunk must inflate to exactly what SerializeGeometry writes, which starts with
    // the lead word and a 16-bit room count.
    EXPECT_EQ(inflated, gen::SerializeGeometry(level));
    EXPECT_EQ(LoadU32(inflated.data()), level.levelDataLead);
    EXPECT_EQ(LoadU16(inflated.data() + 4), level.rooms.size());
    // After the geometry chunk come a u32 sample count and then the sample bytes up to the end of
    // the file.
    EXPECT_EQ(in.u32(), level.sampleCount);
    EXPECT_EQ(level.sampleCount, 3u);
    const auto rest = in.bytes(in.remaining());
    EXPECT_EQ(std::vector<std::uint8_t>(rest.begin(), rest.end()), level.samples);
}

TEST(LevelGen, Tr5LevelDataSizeWordsCountUpToTheSampleBlock) {
    for (std::uint32_t seed : {1u, 2u}) {
        GenOptions o = Options(LevelVersion::Tr5, seed);
        o.rooms = 2 + static_cast<int>(seed);
        const gen::Level level = gen::Generate(o);
        const auto bytes = gen::Serialize(level);
        CheckTextureChunks(bytes, o.pages);

        ByteReader in(bytes, "level");
        in.skip(10);
        for (int i = 0; i < 3; ++i) (void)ReadChunk(in, "texture");
        // TR5 places laraType and weatherType after the texture chunks; 28 more bytes are skipped
        // before two size words that must agree.
        EXPECT_EQ(in.u16(), level.laraType);
        EXPECT_EQ(in.u16(), level.weatherType);
        in.skip(28);
        const std::uint32_t size1 = in.u32(), size2 = in.u32();
        EXPECT_EQ(size1, size2);
        const std::size_t dataStart = in.pos();
        ASSERT_LE(dataStart + size2, bytes.size());
        EXPECT_EQ(LoadU32(bytes.data() + dataStart), level.levelDataLead);
        // The room count is 32 bits wide here, unlike the 16-bit count of the other versions, and
        // the bytes "XELA" follow it.
        EXPECT_EQ(LoadU32(bytes.data() + dataStart + 4), level.rooms.size());
        EXPECT_EQ(std::string(bytes.begin() + dataStart + 8, bytes.begin() + dataStart + 12), "XELA");
        // The level data ends with the sample indices; the sample block follows to the end.
        const std::size_t sampleStart = dataStart + size2;
        const std::size_t n = level.sampleIndices.size();
        ASSERT_GT(n, 0u);
        // The level data ends with a u32 count n and then n u32 indices, so the count sits 4n + 4
        // bytes before the sample block and the last index 4 bytes before it.
        EXPECT_EQ(LoadU32(bytes.data() + sampleStart - 4 * n - 4), n);
        EXPECT_EQ(LoadU32(bytes.data() + sampleStart - 4), level.sampleIndices.back());
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + sampleStart, bytes.end()), level.samples);
    }
}

TEST(LevelGen, Tr5ShadowLightSeparatorIsTheFloorOfHalfTheIntensityOver32) {
    // The word at offset 24 of a TR5 shadow light slot: floor(intensity / 32 / 2).
    const struct {
        std::int16_t intensity;
        std::int32_t separator;
    } cases[] = {{8191, 127}, {64, 1}, {0, 0}, {-1, -1}, {-64, -1}, {-65, -2}, {-8192, -128}};
    gen::Level level = gen::Generate(Options(LevelVersion::Tr5));
    ASSERT_FALSE(level.rooms.empty());
    auto& lights = level.rooms[0].lights;
    // Room 0's lights are replaced by one shadow light per case, so case j sits in slot j.
    lights.clear();
    for (const auto& c : cases) {
        gen::RoomLight l;
        l.type = static_cast<std::uint8_t>(gen::LightType::Shadow);
        l.intensity = c.intensity;
        lights.push_back(l);
    }
    const auto bytes = gen::Serialize(level);
    const LevelMap map = WalkLevel(bytes, "level.trc");
    // WalkLevel locates room 0's light slots; each slot is kTr5Light bytes wide, and the separator
    // is read from byte 24 of slot j as a signed 32-bit value.
    const std::uint64_t slots = map.rooms.at(0).tr5.dataStart;
    for (std::size_t j = 0; j < std::size(cases); ++j) {
        SCOPED_TRACE(cases[j].intensity);
        EXPECT_EQ(static_cast<std::int32_t>(LoadU32(bytes.data() + slots + sizes::kTr5Light * j + 24)),
                  cases[j].separator);
    }
}

}  // namespace
