// Levels built with the level editor's extended engine (TRNG): a sound map longer than the
// game's, and the block TRNG ends the file with. The generator writes them and notes where
// each section went; the walk must find the same places, and refuse damaged ones where they
// stop making sense.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "formats/level_map.h"
#include "support/byte_writer.h"
#include "support/zlib_chunk.h"
#include "tools/levelgen/levelgen.h"

namespace vosk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A generated level together with the record of where each section was written, and the default
// file name, which is passed to the walk as the level's path.
struct Generated {
    Bytes bytes;
    gen::SectionMap places;
    std::string path;

    const gen::SectionPlace& place(std::string_view name) const {
        for (const gen::SectionPlace& p : places)
            if (p.name == name) return p;
        // A section the generator never wrote stops the test with its name rather than letting it
        // compare against a default.
        throw std::out_of_range(std::string(name));
    }
};

Generated Make(LevelVersion v, int mapEntries, int trngBytes) {
    gen::GenOptions o;
    o.version = v;
    o.seed = 27;
    o.soundMapEntries = mapEntries;
    o.trngDataBytes = trngBytes;
    Generated g;
    g.bytes = gen::Serialize(gen::Generate(o), &g.places);
    g.path = gen::DefaultFileName(v, o.seed);
    return g;
}

// The file with its geometry stream changed and packed anew (TR4).
Bytes WithGeometry(const Generated& g, const std::function<void(Bytes&)>& change) {
    // Unpacks the geometry by walking the unchanged file and applies `change`. It then rebuilds
    // the file: the bytes before the old chunk, a new chunk packed from the changed geometry, then
    // everything after the old chunk's end. The packed size can differ, so file offsets after the
    // chunk may move, while offsets inside the geometry stream stay where they were.
    const gen::SectionPlace& chunk = g.place(section::kGeometryChunk);
    Bytes geometry = WalkLevel(g.bytes, g.path).geometry;
    change(geometry);
    ByteWriter w;
    w.bytes(std::span<const std::uint8_t>(g.bytes).first(chunk.offset));
    WriteChunk(w, geometry);
    w.bytes(std::span<const std::uint8_t>(g.bytes).subspan(chunk.offset + chunk.size));
    return w.take();
}

WalkOptions Lenient(bool lenient) {
    WalkOptions o;
    o.lenient = lenient;
    return o;
}

void StoreU32(Bytes& b, std::uint64_t at, std::uint32_t v) {
    // Little-endian, byte by byte; `at + 3` must lie inside `b`.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(TrngLevels, TheWalkFindsTheSoundMapAndTheTrngBlockWhereTheyWereWritten) {
    struct Case {
        const char* what;
        LevelVersion version;
        int mapEntries;  // asked of the generator; 0 the game's
        int trngBytes;
        std::uint64_t entries;  // the walk's count
    };
    // The TR5 game map has 450 entries and the TR4 one 370. The 369-entry case checks that a map
    // shorter than the game's is taken at its written length, not stretched to the game's.
    const Case cases[] = {
        {"TR4 with the game's map", LevelVersion::Tr4, 0, 0, 370},
        {"TR4 with a 1,024-entry map", LevelVersion::Tr4, 1024, 0, 1024},
        {"TR4 with a TRNG block", LevelVersion::Tr4, 0, 30000, 370},
        {"TR4 with both, 1,022 entries", LevelVersion::Tr4, 1022, 4096, 1022},
        {"TR4 with a map one short of the game's", LevelVersion::Tr4, 369, 0, 369},
        {"TR5 with a 600-entry map", LevelVersion::Tr5, 600, 0, 600},
        {"TR5 with the game's map", LevelVersion::Tr5, 0, 0, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Generated g = Make(c.version, c.mapEntries, c.trngBytes);
        // On an undamaged file the strict and lenient walks must agree, and neither may warn.
        for (bool lenient : {false, true}) {
            SCOPED_TRACE(lenient ? "lenient walk" : "strict walk");
            const LevelMap map = WalkLevel(g.bytes, g.path, "level", Lenient(lenient));
            EXPECT_TRUE(map.warnings.empty()) << (map.warnings.empty() ? "" : map.warnings.front());

            const SectionInfo& soundMap = map.at(section::kSoundMap);
            const gen::SectionPlace& written = g.place(section::kSoundMap);
            // A TR4 sound map lives in the inflated geometry stream and a TR5 one in the file
            // itself, so `offset` is measured in different streams.
            EXPECT_EQ(soundMap.stream, c.version == LevelVersion::Tr4 ? Stream::Geometry : Stream::File);
            EXPECT_EQ(soundMap.offset, written.offset);
            EXPECT_EQ(soundMap.size, written.size);
            EXPECT_EQ(soundMap.count, c.entries);
            // Two bytes per entry: 1024 entries give 2048 bytes.
            EXPECT_EQ(soundMap.size, 2 * c.entries);
            // The sound details start right where the map ends; if the map's length were judged
            // wrongly, this offset would move.
            EXPECT_EQ(map.at(section::kSoundDetails).offset, soundMap.end());

            const SectionInfo* trng = map.find(section::kTrngData);
            if (c.trngBytes == 0) {
                EXPECT_EQ(trng, nullptr);
                continue;
            }
            ASSERT_NE(trng, nullptr);
            EXPECT_EQ(trng->offset, g.place(section::kTrngData).offset);
            EXPECT_EQ(trng->size, static_cast<std::uint64_t>(c.trngBytes));
            // The block fills the whole gap from the end of the samples to the end of the file,
            // and it is the last section the walk lists.
            EXPECT_EQ(trng->offset, map.at(section::kSamples).end());
            EXPECT_EQ(trng->end(), g.bytes.size());
            EXPECT_EQ(&map.sections.back(), trng);
            // What TRNG itself looks for: "NG" first, "NGLE" and the block's size last.
            EXPECT_EQ(std::string(g.bytes.begin() + static_cast<std::ptrdiff_t>(trng->offset),
                                  g.bytes.begin() + static_cast<std::ptrdiff_t>(trng->offset) + 2),
                      "NG");
            EXPECT_EQ(std::string(g.bytes.end() - 8, g.bytes.end() - 4), "NGLE");
        }
    }
}

TEST(TrngLevels, DamagedLayoutsAreRefusedWithTheirSectionAndOffset) {
    const Generated longMap = Make(LevelVersion::Tr4, 1024, 0);
    const Generated tr5 = Make(LevelVersion::Tr5, 600, 0);
    const Generated trng = Make(LevelVersion::Tr4, 1022, 4096);
    const std::uint64_t mapAt = longMap.place(section::kSoundMap).offset;
    const std::uint64_t tr5MapAt = tr5.place(section::kSoundMap).offset;
    const std::uint64_t trngAt = trng.place(section::kTrngData).offset;
    // The block's size word is the last four bytes of the file, right after "NGLE".
    const std::uint64_t trngSizeAt = trng.bytes.size() - 4;
    const std::uint64_t samplesAt = trng.place(section::kSamples).offset;

    struct Case {
        const char* what;
        const Generated& level;
        std::function<Bytes()> damaged;
        std::string section;
        std::uint64_t offset;
        bool inGeometry;
        std::string detail;
    };
    const Case cases[] = {
        // Entries 500 and 501 read as the value 5: the map seems to end there, the "details"
        // that follow run into the rest of the map, and 370 entries fit no better.
        {"a TR4 map whose length fits nothing", longMap,
         [&] { return WithGeometry(longMap, [&](Bytes& g) { StoreU32(g, mapAt + 1000, 5); }); },
         std::string(section::kSoundMap), mapAt, true, "no length that fits"},
        {"a TR5 map whose length fits nothing", tr5,
         [&] {
             // The TR5 map isn't compressed, so the same store at byte 1000 of the map goes
             // straight into the file, and the error carries a file offset.
             Bytes b = tr5.bytes;
             StoreU32(b, tr5MapAt + 1000, 5);
             return b;
         },
         std::string(section::kSoundMap), tr5MapAt, false, "no length that fits"},
        {"an \"NGLE\" size past the start of the file", trng,
         [&] {
             Bytes b = trng.bytes;
             // A size one greater than the whole file is larger than anything counted back from
             // the file's end.
             StoreU32(b, trngSizeAt, static_cast<std::uint32_t>(b.size() + 1));
             return b;
         },
         std::string(section::kTrngData), trngSizeAt, false, "points outside the file"},
        {"an \"NGLE\" size reaching into the samples", trng,
         [&] {
             Bytes b = trng.bytes;
             // File size minus this size is samplesAt + 8, a point inside the samples.
             StoreU32(b, trngSizeAt, static_cast<std::uint32_t>(b.size() - samplesAt - 8));
             return b;
         },
         std::string(section::kTrngData), trngSizeAt, false, "before the end of the samples"},
        {"an \"NGLE\" size too small for the block", trng,
         [&] {
             Bytes b = trng.bytes;
             // Eight bytes cover only "NGLE" and the size word, leaving nothing for the "NG" at
             // the block's start.
             StoreU32(b, trngSizeAt, 8);
             return b;
         },
         std::string(section::kTrngData), trngSizeAt, false, "no room for the block's \"NG\""},
        {"a TRNG block without its \"NG\"", trng,
         [&] {
             Bytes b = trng.bytes;
             // Replaces the 'G' of "NG"; the error is placed at the block's first byte, not at the
             // changed one.
             b[trngAt + 1] = 'X';
             return b;
         },
         std::string(section::kTrngData), trngAt, false, "does not begin with \"NG\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = c.damaged();
        for (bool lenient : {false, true}) {
            SCOPED_TRACE(lenient ? "lenient walk" : "strict walk");
            // A walk that returns at all is a failure: every damaged layout must throw, in lenient
            // mode as well as strict.
            try {
                WalkLevel(bytes, c.level.path, "level", Lenient(lenient));
                ADD_FAILURE() << "walked";
            } catch (const LevelError& e) {
                EXPECT_EQ(e.kind(), ErrorKind::DamagedData) << e.what();
                EXPECT_EQ(e.place().section, c.section) << e.what();
                EXPECT_EQ(e.place().offset, c.offset) << e.what();
                // A TR4 map error names the geometry stream in its file label and carries a
                // geometry-stream offset; the others carry file offsets.
                EXPECT_EQ(e.place().file.ends_with("(geometry stream)"), c.inGeometry) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.detail), std::string::npos) << e.what();
            }
        }
    }
}

}  // namespace
}  // namespace vosk
