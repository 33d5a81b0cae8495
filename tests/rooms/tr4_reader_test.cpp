// The level compiler's TR4 inspection reader on generated levels: what it reads and logs, the
// alternative version word, and where it stops on a wrong level, a missing marker or a cut file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "rooms/tr4_reader.h"
#include "formats/section_names.h"
#include "support/binary_file.h"
#include "support/byte_writer.h"
#include "support/log_sinks.h"
#include "support/zlib_chunk.h"
#include "tools/levelgen/levelgen.h"

namespace vosk {
namespace {

// Each test gets its own empty work directory, a log whose lines go to sink_, and a TR4 level
// generated from seed 9, so every test starts from the same level.
class Tr4ReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep separate runs and tests from sharing a directory.
        // Removing it first drops anything an interrupted run left behind.
        dir_ = std::filesystem::temp_directory_path() /
               ("vosk_tr4_reader_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        log_.addSink(sink_);
        gen::GenOptions o;
        o.version = LevelVersion::Tr4;
        o.seed = 9;
        level_ = gen::Generate(o);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Every write goes to the same level.tr4, replacing the previous file.
    std::filesystem::path write(const std::vector<std::uint8_t>& bytes) {
        auto path = dir_ / "level.tr4";
        WriteWholeFile(path, bytes, "level");
        return path;
    }
    // dir_ is also where the reader puts its work files, such as the inflated geometry.
    Tr4ReadResult read(const std::vector<std::uint8_t>& bytes) { return ReadTr4Level(write(bytes), dir_, log_); }
    std::vector<std::string> lines() const { return sink_.messagesOnly(); }
    bool logged(const std::string& m) const { return sink_.hasLine(m); }

    // Throws instead of returning the end iterator, so a section the generator did not record
    // fails the test rather than reading a bad offset.
    static const gen::SectionPlace& Find(const gen::SectionMap& map, std::string_view name) {
        auto it = std::find_if(map.begin(), map.end(), [&](const gen::SectionPlace& p) { return p.name == name; });
        if (it == map.end()) throw std::runtime_error("no section " + std::string(name));
        return *it;
    }

    std::filesystem::path dir_;
    Log log_;
    RecordingSink sink_;
    gen::Level level_;
};

TEST_F(Tr4ReaderTest, ReadsEveryTableOfAGeneratedLevel) {
    // With no cameras, the reader must skip both the camera table and its log line.
    level_.cameras.clear();
    Tr4ReadResult r = read(gen::Serialize(level_));
    // On failure, the message shows the last log line, which holds the reader's error.
    ASSERT_EQ(r.outcome, Tr4ReadOutcome::Done) << lines().back();
    const Tr4LevelTables& t = r.tables;
    EXPECT_EQ(t.versionWord, kVersionWordTr4);
    EXPECT_EQ(t.rooms.size(), level_.rooms.size());
    EXPECT_EQ(t.rooms[0].Vertices.size(), level_.rooms[0].vertices.size());
    EXPECT_EQ(t.meshPointers, level_.meshPointers);
    EXPECT_EQ(t.moveables.count, level_.moveables.size());
    EXPECT_EQ(t.staticMeshes.count, level_.staticMeshes.size());
    EXPECT_EQ(t.objectTextures.size(), level_.objectTextures.size());
    EXPECT_EQ(t.objectTextures.back().width, level_.objectTextures.back().width);
    EXPECT_EQ(t.flybyCameras.count, level_.flybyCameras.size());
    EXPECT_EQ(t.items.count, level_.items.size());
    EXPECT_EQ(t.zones.size(), level_.zones.size());
    EXPECT_EQ(t.cameras.count, 0u);

    // The geometry work file holds the inflated geometry.
    EXPECT_EQ(ReadWholeFile(dir_ / kReaderGeometryFile, "geometry"), gen::SerializeGeometry(level_));

    EXPECT_EQ(lines().front(), "Opening " + (dir_ / "level.tr4").string() + "...");
    // Lines are matched verbatim, including spacing and trailing spaces, so any change to the
    // reader's wording breaks these checks.
    EXPECT_TRUE(logged("Livello di Tomb Raider IV"));
    EXPECT_TRUE(logged("Numero di stanze: " + std::to_string(level_.rooms.size())));
    EXPECT_TRUE(logged("Dimensione del FloorData: " + std::to_string(level_.floorData.size() * 2) + " byte"));
    EXPECT_TRUE(logged("Lettura deglioverlaps..."));
    EXPECT_TRUE(logged("Lettura degli oggetti...    "));
    EXPECT_FALSE(logged("Lettura delle telecamere..."));  // no cameras: neither line nor records
    EXPECT_TRUE(logged("Lettura delle telecamere flyby..."));
    ASSERT_GE(lines().size(), 2u);
    EXPECT_EQ(lines()[lines().size() - 2], "Lettura completata");
    EXPECT_EQ(lines().back(), "Done");
    // Progress reaches 100 and is then set back to 0.
    EXPECT_EQ(sink_.progress.back(), 0);
    EXPECT_EQ(sink_.progress[sink_.progress.size() - 2], 100);
}

TEST_F(Tr4ReaderTest, AlternativeVersionWordIsReadAsTr4) {
    std::vector<std::uint8_t> bytes = gen::Serialize(level_);
    // The version word is the first four bytes, so only it changes.
    StoreU32(bytes.data(), kVersionWordTr4Alt);
    Tr4ReadResult r = read(bytes);
    EXPECT_EQ(r.outcome, Tr4ReadOutcome::Done);
    EXPECT_TRUE(logged("Livello di Tomb Raider IV"));
}

TEST_F(Tr4ReaderTest, OtherLevelsAreRefusedAfterTheVersionWord) {
    gen::GenOptions o;
    o.version = LevelVersion::Tr3;
    // GenerateLevel returns the serialized TR3 level in one call.
    auto path = write(gen::GenerateLevel(o));
    Tr4ReadResult r = ReadTr4Level(path, dir_, log_);
    EXPECT_EQ(r.outcome, Tr4ReadOutcome::NotTr4);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Opening " + path.string() + "...",
                                                 path.string() + " non è un livello di Tomb Raider IV"}));
    // No geometry work file is created, so the refusal happens before any chunk is inflated.
    EXPECT_FALSE(std::filesystem::exists(dir_ / kReaderGeometryFile));
}

TEST_F(Tr4ReaderTest, WrongTextureMarkerStopsBeforeTheObjectTextures) {
    // Rebuild the level with "TEX" changed to "TEZ" inside its geometry chunk.
    gen::SectionMap geometryMap, fileMap;
    std::vector<std::uint8_t> geometry = gen::SerializeGeometry(level_, &geometryMap);
    // The third byte of the marker inside the uncompressed geometry becomes 'Z'.
    geometry[Find(geometryMap, section::kTextureMarker).offset + 2] = 'Z';
    std::vector<std::uint8_t> file = gen::Serialize(level_, &fileMap);
    const gen::SectionPlace& chunk = Find(fileMap, section::kGeometryChunk);
    ByteWriter repacked;
    // The edited geometry is compressed again, and its chunk replaces the original bytes at the
    // same offset. Its size may differ, which shifts every section after it.
    WriteChunk(repacked, geometry);
    file.erase(file.begin() + static_cast<std::ptrdiff_t>(chunk.offset),
               file.begin() + static_cast<std::ptrdiff_t>(chunk.offset + chunk.size));
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(chunk.offset), repacked.data().begin(), repacked.data().end());

    Tr4ReadResult r = read(file);
    EXPECT_EQ(r.outcome, Tr4ReadOutcome::MarkerMissing);
    EXPECT_EQ(lines().back(), "TEX label not found");
    EXPECT_FALSE(logged("Done"));
    // The reader stops before the object textures and returns the tables it read up to that point.
    EXPECT_TRUE(r.tables.objectTextures.empty());
    EXPECT_EQ(r.tables.rooms.size(), level_.rooms.size());  // what was read before stays
}

TEST_F(Tr4ReaderTest, CutLevelStopsWithAnErrorLine) {
    std::vector<std::uint8_t> bytes = gen::Serialize(level_);
    // 3 bytes is shorter than the version word, 100 bytes cuts early in the file, and half the
    // file cuts deeper; each must give Failed.
    for (std::size_t keep : {std::size_t{3}, std::size_t{100}, bytes.size() / 2}) {
        // Clearing the sink makes sure the last line belongs to this read.
        sink_.lines.clear();
        Tr4ReadResult r = read(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep)));
        EXPECT_EQ(r.outcome, Tr4ReadOutcome::Failed) << keep;
        EXPECT_TRUE(lines().back().starts_with("ReadTr4Level() -> Error: ")) << lines().back();
    }
}

TEST_F(Tr4ReaderTest, ChunkCutInItsPackedBytesWasAnnouncedAfterItsSizes) {
    // The reading line follows the two size words; the inflating line needs the packed bytes.
    gen::SectionMap map;
    std::vector<std::uint8_t> bytes = gen::Serialize(level_, &map);
    struct Case {
        std::string_view chunk;
        std::vector<std::string> announced;  // the last lines before the error line
        const char* notYet;
    };
    for (const Case& c : {Case{section::kChunk32, {"Livello di Tomb Raider IV", "Lettura texture 32-bit..."},
                               "Decompressione texture 32-bit..."},
                          Case{section::kChunk16,
                               {"Lettura texture 32-bit...", "Decompressione texture 32-bit...",
                                "Lettura texture 16-bit..."},
                               "Decompressione texture 16-bit..."},
                          Case{section::kGeometryChunk,
                               {"Lettura texture x-bit...", "Decompressione texture x-bit...",
                                "Decompressione geometria..."},
                               "Lettura delle stanze..."}}) {
        sink_.lines.clear();
        // Each chunk starts with two 4-byte size words. Cutting 4 bytes into the packed data lets
        // the reader announce the chunk but not inflate it.
        const std::size_t cut = Find(map, c.chunk).offset + 8 + 4;  // the sizes and 4 packed bytes
        Tr4ReadResult r = read(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_EQ(r.outcome, Tr4ReadOutcome::Failed) << c.chunk;
        std::vector<std::string> got = lines();
        // Ensures there are enough lines before the error line for the slice taken below.
        ASSERT_GT(got.size(), c.announced.size()) << c.chunk;
        EXPECT_TRUE(got.back().starts_with("ReadTr4Level() -> Error: ")) << got.back();
        // The lines directly before the error line must be the announced ones, in order.
        EXPECT_EQ(std::vector<std::string>(got.end() - 1 - static_cast<std::ptrdiff_t>(c.announced.size()), got.end() - 1),
                  c.announced)
            << c.chunk;
        // The line that would follow a complete inflation must be absent.
        EXPECT_FALSE(logged(c.notYet)) << c.chunk;
    }
}

}  // namespace
}  // namespace vosk
