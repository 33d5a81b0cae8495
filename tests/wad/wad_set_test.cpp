// The object set's files: names of the five files, the .was list, the .wad layout read back,
// and the set reader's refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "support/binary_file.h"
#include "support/log_sinks.h"
#include "wad/wad_reader.h"
#include "wad/wad_writer.h"

using namespace vosk;
namespace fs = std::filesystem;

namespace {

struct Recorded {
    Log log;
    RecordingSink rec;
    Recorded() { log.addSink(rec); }
};

std::string Padded(const std::string& name) { return name + std::string(kObjectNameBytes - name.size(), ' '); }

// A level and a prepared set with a few records in every section.
struct SmallSet {
    LoadedLevel level;
    PreparedSet set;
    SmallSet() {
        level.version = LevelVersion::Tr4;
        level.meshPointers = {0, 0};
        level.animations = {2, std::vector<std::uint8_t>(80, 0x41)};
        level.stateChanges = {1, std::vector<std::uint8_t>(6, 0x42)};
        level.animDispatches = {1, std::vector<std::uint8_t>(8, 0x43)};
        level.animCommands = {3, std::vector<std::uint8_t>(6, 0x44)};
        level.meshTrees = {2, std::vector<std::uint8_t>(8, 0x45)};
        level.frames = {5, std::vector<std::uint8_t>(10, 0x46)};
        level.moveables = {{0, 1, 0, 0, 0, 0}, {500, 1, 1, 4, 8, 1}};
        level.staticMeshes = {{1, 1, {1, 2, 3, 4, 5, 6}, {-1, -2, -3, -4, -5, -6}, 3}};
        set.samples = {{1, 2, 3, 0, 4, 255, 5}};
        set.textureMap = std::vector<std::uint8_t>(196608, 7);
        // One converted mesh: 3 vertices, no normals, one triangle.
        ByteWriter m;
        m.fill(10, 0);
        m.i16(3);
        m.fill(18, 1);
        m.i16(0);
        m.i16(1);
        m.u16(8), m.u16(0), m.u16(1), m.u16(2), m.u16(0), m.u16(0);
        set.meshes.data = m.take();
        set.meshPointers = {0, 0};
        set.animations = level.animations.bytes;
    }
};

fs::path TempDir(const char* name) {
    fs::path dir = fs::temp_directory_path() / ("vosk_wad_set_" + std::string(name));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void WriteTemplates(const fs::path& dir) {
    WriteWholeFile(dir / kSfxTemplate, std::vector<std::uint8_t>{1, 2}, "t");
    WriteWholeFile(dir / kSwdTemplate, std::vector<std::uint8_t>{3}, "t");
    WriteWholeFile(dir / kSamTemplate, std::vector<std::uint8_t>{}, "t");
}

}  // namespace

TEST(WadSet, FileNamesComeFromFolderAndNameWithoutItsLastFourCharacters) {
    struct Case {
        std::string path, wad, sam;
    };
    for (const auto& c : std::vector<Case>{{"C:\\sets\\castle.wad", "C:\\sets\\castle.wad", "C:\\sets\\castle.sam"},
                                           {"/tmp/sets/a.wa", "/tmp/sets/.wad", "/tmp/sets/.sam"},
                                           {"/castle.WAD", "/castle.wad", "/castle.sam"},
                                           {"castle.wad", "castle.wad", "castle.sam"}}) {
        WadSetPaths p = SetPathsFor(c.path);
        EXPECT_EQ(p.wad.string(), c.wad);
        EXPECT_EQ(p.sam.string(), c.sam);
    }
    EXPECT_THROW(SetPathsFor("/tmp/abc"), LevelError);
}

TEST(WadSet, WasListsMoveablesThenStaticsByTrimmedNameOrSlotNumber) {
    SmallSet s;
    ObjectNames names;
    names.moveables = {Padded("LARA")};
    names.statics = {Padded("PLANT0"), Padded("")};
    EXPECT_EQ(BuildWasText(s.level, names),
              "LARA:Z:\\WADEXT\\LARA.prk\r\n"
              "500:Z:\\WADEXT\\500.prk\r\n"
              "1:Z:\\WADEXT\\1.prk\r\n");
    s.level.staticMeshes.clear();
    EXPECT_EQ(BuildWasText(s.level, names), "LARA:Z:\\WADEXT\\LARA.prk\r\n500:Z:\\WADEXT\\500.prk\r\n");
}

TEST(WadSet, WrittenSetReadsBackSectionBySection) {
    SmallSet s;
    fs::path dir = TempDir("roundtrip");
    WriteTemplates(dir);
    ObjectNames names;
    Recorded w;
    WriteWad((dir / "castle.wad").string(), s.level, s.set, names, dir, w.log);
    EXPECT_EQ(w.rec.messagesOnly(),
              (std::vector<std::string>{"Opening " + (dir / "castle.wad").string() + "...", "Writing textures info",
                                        "Writing textures", "Writing mesh pointers", "Writing meshes...",
                                        "Writing animations...", "Writing mesh trees...", "Writing frames...",
                                        "Writing moveables...", "Writing static meshes...", "Building WAS", "Done"}));
    EXPECT_EQ(w.rec.progress, (std::vector<std::int16_t>{10, 50, 75, 80, 85, 95, 100, 0}));
    EXPECT_EQ(ReadWholeFile(dir / "castle.sfx", "t"), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(ReadWholeFile(dir / "castle.swd", "t"), (std::vector<std::uint8_t>{3}));
    EXPECT_TRUE(fs::exists(dir / "castle.sam"));
    EXPECT_TRUE(fs::exists(dir / "castle.was"));

    Recorded r;
    auto wad = ReadWad((dir / "castle.wad").string(), r.log);
    ASSERT_TRUE(wad.has_value());
    EXPECT_EQ(wad->samples, s.set.samples);
    EXPECT_EQ(wad->textureMap, s.set.textureMap);
    EXPECT_EQ(wad->meshPointers, s.set.meshPointers);
    EXPECT_EQ(wad->meshDataWords * 2u, s.set.meshes.data.size());
    EXPECT_EQ(wad->meshData, s.set.meshes.data);
    EXPECT_EQ(wad->animations.bytes, s.level.animations.bytes);
    EXPECT_EQ(wad->stateChanges.bytes, s.level.stateChanges.bytes);
    EXPECT_EQ(wad->animDispatches.bytes, s.level.animDispatches.bytes);
    EXPECT_EQ(wad->animCommands.count, 3u);
    EXPECT_EQ(wad->meshTrees.bytes, s.level.meshTrees.bytes);
    EXPECT_EQ(wad->frames.count, 5u);
    ASSERT_EQ(wad->moveables.size(), 2u);
    EXPECT_EQ(wad->moveables[1].objectId, 500u);
    EXPECT_EQ(wad->moveables[1].frameOffset, 8u);
    ASSERT_EQ(wad->staticMeshes.size(), 1u);
    EXPECT_EQ(wad->staticMeshes[0].collisionBox[5], -6);
    EXPECT_EQ(wad->staticMeshes[0].flags, 3);
    EXPECT_TRUE(CheckWadContents(*wad).empty());
    EXPECT_EQ(r.rec.messagesOnly().back(), "Done");
    EXPECT_EQ(r.rec.progress, (std::vector<std::int16_t>{10, 50, 75, 80, 85, 95, 100, 0}));
}

TEST(WadSet, MissingTemplateStopsTheSaveBeforeAnyFile) {
    SmallSet s;
    fs::path dir = TempDir("notemplate");
    WriteTemplates(dir);
    fs::remove(dir / kSwdTemplate);
    Recorded w;
    EXPECT_THROW(WriteWad((dir / "castle.wad").string(), s.level, s.set, {}, dir, w.log), LevelError);
    for (const char* ext : {".wad", ".was", ".sfx", ".swd", ".sam"}) {
        EXPECT_FALSE(fs::exists(dir / ("castle" + std::string(ext)))) << ext;
    }
    EXPECT_TRUE(w.rec.lines.empty());
}

TEST(WadSet, ReaderRefusesWhatIsNotAWholeSet) {
    SmallSet s;
    Recorded quiet;
    const std::vector<std::uint8_t> good = BuildWadFile(s.level, s.set, quiet.log);
    const std::size_t mapSizeAt = 4 + 4 + 8;

    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        std::string lastLine;  // prefix
    };
    const std::vector<Case> cases = {
        {"version 128", [](auto& b) { b[0] = 128; }, "Invalid Tomb Raider WAD file"},
        {"shorter than a version word", [](auto& b) { b.resize(2); }, "Invalid Tomb Raider WAD file"},
        {"cut inside the static meshes", [](auto& b) { b.resize(b.size() - 1); }, "ReadWad() -> Error: "},
        {"bytes after the static meshes", [](auto& b) { b.push_back(0); }, "ReadWad() -> Error: "},
        {"texture map not whole pixels", [&](auto& b) { StoreU32(b.data() + mapSizeAt, 196607); },
         "ReadWad() -> Error: "},
        {"a count far past the end", [&](auto& b) { StoreU32(b.data() + 4, 0x40000000); }, "ReadWad() -> Error: "},
    };
    fs::path dir = TempDir("damaged");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        WriteWholeFile(dir / "x.wad", bytes, "t");
        Recorded r;
        EXPECT_FALSE(ReadWad((dir / "x.wad").string(), r.log).has_value());
        ASSERT_FALSE(r.rec.lines.empty());
        EXPECT_EQ(r.rec.messagesOnly().back().rfind(c.lastLine, 0), 0u) << r.rec.messagesOnly().back();
        if (c.lastLine == "Invalid Tomb Raider WAD file") {
            EXPECT_EQ(r.rec.lines.size(), 2u);  // "Opening ..." and the refusal, nothing read after
            EXPECT_TRUE(r.rec.progress.empty());
        }
    }
}

TEST(WadSet, ZeroAnimationsGoOnToTheStateChanges) {
    SmallSet s;
    s.level.animations = {};
    s.set.animations.clear();
    fs::path dir = TempDir("noanim");
    Recorded w;
    WriteWholeFile(dir / "x.wad", BuildWadFile(s.level, s.set, w.log), "t");
    Recorded r;
    auto wad = ReadWad((dir / "x.wad").string(), r.log);
    ASSERT_TRUE(wad.has_value());
    EXPECT_EQ(wad->animations.count, 0u);
    EXPECT_EQ(wad->stateChanges.bytes, s.level.stateChanges.bytes);
    EXPECT_TRUE(r.rec.hasLine("Reading animations..."));
}

TEST(WadSet, ContentCheckNamesPointersAndIndicesThatLeadNowhere) {
    SmallSet s;
    Recorded quiet;
    fs::path dir = TempDir("check");
    s.set.meshPointers = {0, 7, 400};
    s.level.staticMeshes[0].mesh = 3;
    s.level.moveables[1].firstMesh = 2;
    s.level.moveables[1].meshCount = 2;
    WriteWholeFile(dir / "x.wad", BuildWadFile(s.level, s.set, quiet.log), "t");
    auto wad = ReadWad((dir / "x.wad").string(), quiet.log);
    ASSERT_TRUE(wad.has_value());
    auto problems = CheckWadContents(*wad);
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_NE(problems[0].find("mesh pointer 1 (7)"), std::string::npos);
    EXPECT_NE(problems[1].find("mesh pointer 2 (400)"), std::string::npos);
    EXPECT_NE(problems[2].find("moveable 1"), std::string::npos);
    EXPECT_NE(problems[3].find("static mesh 0"), std::string::npos);
}

// The five files replace the earlier set together: a save that cannot put its last file in
// place (a folder in the way) leaves every earlier file as it was and no temporary file.
TEST(WadSet, AFailedSaveLeavesTheEarlierSetWhole) {
    SmallSet s;
    fs::path dir = TempDir("earlier");
    fs::path templates = dir / "templates";
    fs::create_directories(templates);
    WriteTemplates(templates);
    fs::path sets = dir / "sets";
    fs::create_directories(sets);
    Recorded w;
    WriteWad((sets / "castle.wad").string(), s.level, s.set, {}, templates, w.log);
    fs::remove(sets / "castle.sam");
    fs::create_directories(sets / "castle.sam");
    std::map<std::string, std::vector<std::uint8_t>> earlier;
    for (const char* ext : {".wad", ".was", ".sfx", ".swd"}) {
        earlier[ext] = ReadWholeFile(sets / ("castle" + std::string(ext)), "t");
    }

    s.level.moveables.pop_back();  // a different set
    Recorded again;
    EXPECT_THROW(WriteWad((sets / "castle.wad").string(), s.level, s.set, {}, templates, again.log), LevelError);
    for (const auto& [ext, bytes] : earlier) EXPECT_EQ(ReadWholeFile(sets / ("castle" + ext), "t"), bytes) << ext;
    EXPECT_EQ(std::distance(fs::directory_iterator(sets), fs::directory_iterator()), 5);
    fs::remove_all(dir);
}
