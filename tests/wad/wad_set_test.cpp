// The object set's files: names of the five files, the .was list, the .wad layout read back,
// and the set reader's refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>

#include "support/binary_file.h"
#include "support/log_sinks.h"
#include "wad/wad_reader.h"
#include "wad/wad_writer.h"

using namespace vosk;
namespace fs = std::filesystem;

namespace {

// Holds a log whose one sink records every message and progress value, as in the mesh tests.
struct Recorded {
    Log log;
    RecordingSink rec;
    Recorded() { log.addSink(rec); }
};

// Right-pads a name with spaces to kObjectNameBytes; BuildWasText is expected to trim them off
// again.
std::string Padded(const std::string& name) { return name + std::string(kObjectNameBytes - name.size(), ' '); }

// A converted mesh: 3 vertices with `normalCount` normals (> 0) or shades (< 0), the polygons
// given as (shape, texture word), and filler when asked.
std::vector<std::uint8_t> WadMeshBytes(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& polygons,
                                       bool filler, std::int16_t normalCount = -3) {
    // Writes 10 zero bytes of centre and radius, vertex count 3, 18 bytes of 1, then the counted
    // normals or shades as zeros. Each polygon lists vertices 0, 1, 2 (and 0 again for a quad)
    // with effects 0. With the default -3 and one triangle that is 10 + 2 + 18 + 2 + 6 + 2 + 12 =
    // 52 bytes.
    ByteWriter m;
    m.fill(10, 0);
    m.i16(3);
    m.fill(18, 1);
    m.i16(normalCount);
    m.fill(normalCount > 0 ? 6u * normalCount : 2u * -normalCount, 0);
    m.i16(static_cast<std::int16_t>(polygons.size()));
    for (auto [shape, texture] : polygons) {
        m.u16(shape), m.u16(0), m.u16(1), m.u16(2);
        if (shape == 9) m.u16(0);
        m.u16(texture), m.u16(0);
    }
    if (filler) m.u16(0);
    return m.take();
}

// A level and a prepared set with a few records in every section.
struct SmallSet {
    LoadedLevel level;
    PreparedSet set;
    // The set repeats the level's animations, state changes, dispatches, frames and moveables, so
    // a read-back can be compared with either one.
    SmallSet() {
        level.version = LevelVersion::Tr4;
        // Both pointers lead to the one mesh at offset 0.
        level.meshPointers = {0, 0};
        // Two animation records of 40 bytes each, so animation 1 starts at byte 40.
        level.animations = {2, std::vector<std::uint8_t>(80, 0)};
        level.animations.bytes[40] = 8;  // animation 1's frames start at byte 8
        level.animations.bytes[72] = 1;  // and it has one state change
        // Keyframes of 10 words: the few frame bytes hold none whole, so a reader reads none.
        level.animations.bytes[5] = level.animations.bytes[45] = 10;
        // Each section is a count with its bytes, filled with its own value so that a mixed-up
        // section shows in a comparison.
        level.stateChanges = {1, std::vector<std::uint8_t>(6, 0x42)};
        level.animDispatches = {1, std::vector<std::uint8_t>(8, 0x43)};
        level.animCommands = {3, std::vector<std::uint8_t>(6, 0x44)};
        level.meshTrees = {2, std::vector<std::uint8_t>(8, 0x45)};
        level.frames = {5, std::vector<std::uint8_t>(10, 0x46)};
        level.moveables = {{0, 1, 0, 0, 0, 0}, {500, 1, 1, 4, 8, 1}};
        level.staticMeshes = {{1, 1, {1, 2, 3, 4, 5, 6}, {-1, -2, -3, -4, -5, -6}, 3}};
        set.samples = {{1, 2, 0, 0, 4, 255, 5}};
        // The map holds a single page, the "1" the page check below reports.
        set.textureMap = std::vector<std::uint8_t>(196608, 7);
        // One triangle and no quads, so no filler.
        set.meshes.data = WadMeshBytes({{8, 0}}, false);
        set.meshPointers = {0, 0};
        set.animations = level.animations.bytes;
        set.stateChanges = level.stateChanges;
        set.animDispatches = level.animDispatches;
        set.frames = level.frames.bytes;
        set.moveables = level.moveables;
    }
};

// A fresh folder under the system temp folder, emptied first so files left by a previous run
// cannot satisfy an existence check.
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

// The set's files share the given folder and name minus its last four characters, with a lowercase
// extension whatever the input's case. a.wa shows those four are cut whatever they are, and abc,
// shorter than four, is refused.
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

// Moveables come first, then statics, one CRLF-ended line each. An object is named by the entry of
// names at its object number with spaces trimmed, or by the number itself when that entry is
// missing or blank. Static object 1 finds the blank second entry and prints 1, and moveable 500
// lies past the single name.
TEST(WadSet, WasListsMoveablesThenStaticsByTrimmedNameOrSlotNumber) {
    SmallSet s;
    ObjectNames names;
    names.moveables = {Padded("LARA")};
    names.statics = {Padded("PLANT0"), Padded("")};
    EXPECT_EQ(BuildWasText(s.level, s.set, names),
              "LARA:Z:\\WADEXT\\LARA.prk\r\n"
              "500:Z:\\WADEXT\\500.prk\r\n"
              "1:Z:\\WADEXT\\1.prk\r\n");
    s.level.staticMeshes.clear();
    EXPECT_EQ(BuildWasText(s.level, s.set, names), "LARA:Z:\\WADEXT\\LARA.prk\r\n500:Z:\\WADEXT\\500.prk\r\n");
    // The set's moveables, not the level's: one left out of the set has no line.
    s.set.moveables.erase(s.set.moveables.begin());
    // After the erase, moveable 500 sits first in the set yet is not called LARA, so names follow
    // object numbers, not positions.
    EXPECT_EQ(BuildWasText(s.level, s.set, names), "500:Z:\\WADEXT\\500.prk\r\n");
}

TEST(WadSet, WrittenSetReadsBackSectionBySection) {
    SmallSet s;
    fs::path dir = TempDir("roundtrip");
    WriteTemplates(dir);
    ObjectNames names;
    Recorded w;
    // Writes all five files from the templates in dir, logging each section as it goes.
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
    // The reader's word count times two must give back the exact mesh byte length.
    EXPECT_EQ(wad->meshDataWords * 2u, s.set.meshes.data.size());
    EXPECT_EQ(wad->meshData, s.set.meshes.data);
    EXPECT_EQ(wad->animations.bytes, s.level.animations.bytes);
    EXPECT_EQ(wad->stateChanges.bytes, s.level.stateChanges.bytes);
    EXPECT_EQ(wad->animDispatches.bytes, s.level.animDispatches.bytes);
    // Animation commands and frames are checked here only by their counts.
    EXPECT_EQ(wad->animCommands.count, 3u);
    EXPECT_EQ(wad->meshTrees.bytes, s.level.meshTrees.bytes);
    EXPECT_EQ(wad->frames.count, 5u);
    ASSERT_EQ(wad->moveables.size(), 2u);
    EXPECT_EQ(wad->moveables[1].objectId, 500u);
    EXPECT_EQ(wad->moveables[1].frameOffset, 8u);
    ASSERT_EQ(wad->staticMeshes.size(), 1u);
    EXPECT_EQ(wad->staticMeshes[0].collisionBox[5], -6);
    EXPECT_EQ(wad->staticMeshes[0].flags, 3);
    // A set written from consistent parts breaks none of the checker's rules.
    EXPECT_TRUE(CheckWadContents(*wad).empty());
    EXPECT_EQ(r.rec.messagesOnly().back(), "Done");
    EXPECT_EQ(r.rec.progress, (std::vector<std::int16_t>{10, 50, 75, 80, 85, 95, 100, 0}));
}

// The missing template is found before anything is opened, so no set file exists afterwards and
// not even the Opening line is logged.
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
    // Built in memory, so each case can damage a copy before writing it to disk.
    const std::vector<std::uint8_t> good = BuildWadFile(s.level, s.set, quiet.log);
    // Byte offset of the texture map's 32-bit size in this one-sample file; the count at byte 4
    // comes first after the version.
    const std::size_t mapSizeAt = 4 + 4 + 8;

    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        std::string lastLine;  // prefix
    };
    // A bad version or a file shorter than the version word ends the read with the refusal line.
    // Any other damage, such as a cut, an extra byte, a map size of 196607 (one byte short) or a
    // huge count, ends with a line starting ReadWad() -> Error.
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
        // rfind with position 0 only matches at the start, so this checks that the last message
        // begins with the expected prefix.
        EXPECT_EQ(r.rec.messagesOnly().back().rfind(c.lastLine, 0), 0u) << r.rec.messagesOnly().back();
        if (c.lastLine == "Invalid Tomb Raider WAD file") {
            EXPECT_EQ(r.rec.lines.size(), 2u);  // "Opening ..." and the refusal, nothing read after
            EXPECT_TRUE(r.rec.progress.empty());
        }
    }
}

// With no animations the reader still logs the animation step and goes on to the state changes.
// The moveables are cleared too, so none refers to an animation.
TEST(WadSet, ZeroAnimationsGoOnToTheStateChanges) {
    SmallSet s;
    s.level.animations = {};
    s.set.animations.clear();
    s.set.moveables.clear();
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

// Pointer 1 at 7 falls inside the 52-byte mesh and pointer 2 at 400 lies past its end. Moveable 1
// asks for pointers 2 and 3 out of three, and static mesh 0 asks for pointer 3. The problems are
// reported in that order.
TEST(WadSet, ContentCheckNamesPointersAndIndicesThatLeadNowhere) {
    SmallSet s;
    Recorded quiet;
    fs::path dir = TempDir("check");
    s.set.meshPointers = {0, 7, 400};
    s.level.staticMeshes[0].mesh = 3;
    s.set.moveables[1].firstMesh = 2;
    s.set.moveables[1].meshCount = 2;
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

TEST(WadSet, ContentCheckAppliesTheReadersRules) {
    struct Case {
        const char* what;
        std::function<void(SmallSet&)> change;
        const char* problem;  // nullptr: the set breaks no rule
    };
    // Puts two meshes back to back, with pointer 1 at the start of the second.
    auto meshes = [](SmallSet& s, std::vector<std::uint8_t> first, const std::vector<std::uint8_t>& second) {
        s.set.meshPointers = {0, static_cast<std::uint32_t>(first.size())};
        first.insert(first.end(), second.begin(), second.end());
        s.set.meshes.data = std::move(first);
    };
    // A one-polygon mesh that has filler exactly when the polygon is a quad, matching the
    // converter's output.
    auto polygon = [](std::uint16_t shape, std::uint16_t word) {
        return [=](SmallSet& s) { s.set.meshes.data = WadMeshBytes({{shape, word}}, shape == 9); };
    };
    // Gives the first moveables these animation indices, adding copies of the last moveable when
    // more are listed than exist.
    auto animations = [](std::vector<std::uint16_t> first) {
        return [first](SmallSet& s) {
            s.set.moveables.resize(first.size(), s.set.moveables.back());
            for (std::size_t i = 0; i < first.size(); ++i) s.set.moveables[i].animation = first[i];
        };
    };
    // A triangle word holds mirroring in bit 15 and a shape in bits 12 to 14, so 0x7000 reads as
    // shape 7; a rectangle word is a signed sample. An animation index of 65535 is skipped when
    // checking that ranges rise. The set's single sample and single map page set the bounds the
    // sample cases cross.
    const std::vector<Case> cases = {
        {"no filler after one quad", [&](SmallSet& s) { meshes(s, WadMeshBytes({{9, 0}}, false), WadMeshBytes({{8, 0}}, false)); },
         "not whole meshes back to back"},
        {"filler after two quads", [](SmallSet& s) { s.set.meshes.data = WadMeshBytes({{9, 0}, {9, 0}}, true); },
         "not whole meshes back to back"},
        {"a pointer inside a mesh", [](SmallSet& s) { s.set.meshPointers[1] = 4; }, "(4) is not the start of a mesh"},
        {"triangle shape 7", polygon(8, 0x7000), "has shape 7"},
        {"a mirrored triangle on sample 0", polygon(8, 0x8000), nullptr},
        {"a triangle on a sample that does not exist", polygon(8, 0x8005), "uses texture sample 5 of 1"},
        // A rectangle's word is the signed sample: bit 15 on top of 5 reads as -32763.
        {"a rectangle with a flag on sample 5", polygon(9, 0x8005), "uses texture sample 32763 of 1"},
        {"a rectangle with a high word", polygon(9, 0x2000), "uses texture sample 8192 of 1"},
        {"a rectangle's 0x8000", polygon(9, 0x8000), "texture word 0x8000"},
        {"an unmirrored rectangle on sample 0", polygon(9, 0x0000), nullptr},
        {"a mirrored rectangle on sample 0's copy", [](SmallSet& s) {
             s.set.samples.push_back(s.set.samples[0]);
             s.set.meshes.data = WadMeshBytes({{9, 0xFFFF}}, true);
         }, nullptr},
        {"a mesh with vertices and neither normals nor shades",
         [](SmallSet& s) { s.set.meshes.data = WadMeshBytes({{8, 0}}, false, 0); }, "neither normals nor shades"},
        {"a mesh with fewer shades than vertices",
         [](SmallSet& s) { s.set.meshes.data = WadMeshBytes({{8, 0}}, false, -2); }, "3 vertices and 2 shades"},
        {"a mesh with a normal per vertex", [](SmallSet& s) { s.set.meshes.data = WadMeshBytes({{8, 0}}, false, 3); },
         nullptr},
        {"a sample off its page", [](SmallSet& s) { s.set.samples[0].x = 250, s.set.samples[0].width = 10; },
         "runs off its 256 x 256 page"},
        {"a sample on a page the map lacks", [](SmallSet& s) { s.set.samples[0].page = 1; }, "lies on page 1 of the 1"},
        {"a moveable without meshes", [](SmallSet& s) { s.set.moveables[1].meshCount = 0; }, "has no meshes"},
        {"animation ranges backwards", animations({2, 1}), "the animation ranges run backwards"},
        {"65535 between rising ranges", animations({0, 0xFFFF, 1}), nullptr},
        {"65535 first", animations({0xFFFF, 0, 1}), nullptr},
        {"65535 last", animations({0, 2, 0xFFFF}), nullptr},
        {"65535 between falling ranges", animations({1, 0xFFFF, 0}), "the animation ranges run backwards"},
        {"animations past the last", [](SmallSet& s) { s.set.moveables[1].animation = 3; }, "at 3 of 2"},
        {"frames past the frames", [](SmallSet& s) { s.set.animations[40] = 12; }, "frames at byte 12 of 10"},
        {"state changes past the state changes", [](SmallSet& s) { s.set.animations[72] = 2; },
         "uses state changes 0 to 1 of 1"},
    };
    fs::path dir = TempDir("rules");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallSet s;
        c.change(s);
        Recorded quiet;
        WriteWholeFile(dir / "x.wad", BuildWadFile(s.level, s.set, quiet.log), "t");
        auto wad = ReadWad((dir / "x.wad").string(), quiet.log);
        ASSERT_TRUE(wad.has_value());
        auto problems = CheckWadContents(*wad);
        if (!c.problem) {
            // The streamed front() is only evaluated when the expectation fails, that is when
            // problems is not empty.
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        // Each case breaks exactly one rule, so exactly one problem must be reported.
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0]);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}

// The five files replace the earlier set together: a save that cannot put its last file in
// place (a folder in the way) leaves every earlier file as it was and no temporary file.
TEST(WadSet, AFailedSaveLeavesTheEarlierSetWhole) {
    SmallSet s;
    fs::path dir = TempDir("earlier");
    fs::path templates = dir / "templates";
    // The templates have their own folder, so the set folder holds only the set's own entries for
    // the count at the end.
    fs::create_directories(templates);
    WriteTemplates(templates);
    fs::path sets = dir / "sets";
    fs::create_directories(sets);
    Recorded w;
    WriteWad((sets / "castle.wad").string(), s.level, s.set, {}, templates, w.log);
    fs::remove(sets / "castle.sam");
    // A folder now stands where castle.sam goes, so the next save cannot put its .sam in place.
    fs::create_directories(sets / "castle.sam");
    std::map<std::string, std::vector<std::uint8_t>> earlier;
    for (const char* ext : {".wad", ".was", ".sfx", ".swd"}) {
        earlier[ext] = ReadWholeFile(sets / ("castle" + std::string(ext)), "t");
    }

    // One moveable fewer changes the .wad and .was, so an overwritten file would no longer match
    // its earlier bytes.
    s.set.moveables.pop_back();  // a different set
    Recorded again;
    EXPECT_THROW(WriteWad((sets / "castle.wad").string(), s.level, s.set, {}, templates, again.log), LevelError);
    for (const auto& [ext, bytes] : earlier) EXPECT_EQ(ReadWholeFile(sets / ("castle" + ext), "t"), bytes) << ext;
    // Four files plus the castle.sam folder make five entries, so no temporary file was left
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(sets), fs::directory_iterator()), 5);
    fs::remove_all(dir);
}
