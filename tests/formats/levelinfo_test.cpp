// The level inspector as a program: its output for a sound level, its exit status and message
// for a damaged one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "formats/level_map.h"
#include "support/binary_file.h"
#include "test_support/png_read.h"
#include "tools/levelgen/levelgen.h"

namespace fs = std::filesystem;
using namespace vosk;

namespace {

// status stays -1 when popen fails or the child does not exit normally.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs levelinfo with the arguments and collects its output and exit status.
Outcome RunLevelInfo(const std::string& args) {
    // popen captures only stdout, so stderr is sent to a file. The process id in the name keeps
    // test processes running at the same time apart.
    const fs::path errFile = fs::temp_directory_path() / ("levelinfo_test_stderr_" + std::to_string(::getpid()) + ".txt");
    // The executable and the stderr file are quoted here. args goes in as it is, so callers quote
    // level and picture paths themselves.
    const std::string command = std::string("\"") + LEVELINFO_EXE + "\" " + args + " 2>\"" + errFile.string() + "\"";
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    int status = pclose(pipe);
    // WEXITSTATUS means something only after WIFEXITED. A child killed by a signal is reported as
    // -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    std::stringstream text;
    text << err.rdbuf();
    run.err = text.str();
    // The file is removed so that a later run in the same process cannot read stale stderr.
    fs::remove(errFile);
    return run;
}

// Each test gets a directory named by process id, created in SetUp and removed with its contents
// in TearDown.
class LevelInfo : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("levelinfo_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the bytes under dir_ and returns the path as a string ready to put into a command
    // line.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        fs::path p = dir_ / name;
        WriteWholeFile(p, bytes, "test level");
        return p.string();
    }

    fs::path dir_;
};

}  // namespace

TEST_F(LevelInfo, PrintsTheSectionMapAndRooms) {
    gen::GenOptions o;
    o.version = LevelVersion::Tr4;
    std::string path = Write("sample.tr4", gen::GenerateLevel(o));

    Outcome table = RunLevelInfo("\"" + path + "\"");
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("Version:   TR4 (5)"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("* room block"), std::string::npos) << table.out;  // inside the geometry
    EXPECT_NE(table.out.find("  geometry chunk"), std::string::npos) << table.out;
    // The test expects the generator's default options to give 3 rooms.
    EXPECT_NE(table.out.find("Rooms: 3"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Warnings: 0"), std::string::npos) << table.out;

    Outcome json = RunLevelInfo("\"" + path + "\" --json");
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"version\": \"TR4\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("{\"name\": \"room block\", \"stream\": \"geometry\", \"offset\": 0,"), std::string::npos)
        << json.out;
    // An empty warnings array is printed as an opening bracket, a newline, two spaces and a
    // closing bracket, and the match depends on that exact layout.
    EXPECT_NE(json.out.find("\"warnings\": [\n  ]"), std::string::npos) << json.out;
}

TEST_F(LevelInfo, FailsWithTheWalkErrorOnStderr) {
    gen::GenOptions o;
    o.version = LevelVersion::Tr2;
    std::vector<std::uint8_t> bytes = gen::GenerateLevel(o);
    // Halving the bytes stops the walk partway. The error must name the file, the section and the
    // offset, and nothing may reach stdout.
    bytes.resize(bytes.size() / 2);
    std::string path = Write("cut.tr2", bytes);
    Outcome run = RunLevelInfo("\"" + path + "\"");
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("section "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("offset "), std::string::npos) << run.err;

    // A file that does not exist also gives a non-zero status and a message.
    Outcome missing = RunLevelInfo("\"" + (dir_ / "none.tr4").string() + "\"");
    EXPECT_NE(missing.status, 0);
    EXPECT_FALSE(missing.err.empty());
}

// Levels cut inside their samples are refused with the part and the offset; a .phd in the demo
// levels' layout is read as Unfinished Business with a note.
TEST_F(LevelInfo, RefusesLevelsCutInsideTheirSamplesAndReadsTheDemoLayout) {
    struct Case {
        LevelVersion version;
        const char* name;
        const char* section;
    };
    for (const Case& c : {Case{LevelVersion::Tr1, "cut.phd", "section sample block (sample indices), offset "},
                          Case{LevelVersion::Tr4, "cut.tr4", "section samples (sample 3 of 3), offset "}}) {
        std::vector<std::uint8_t> bytes = gen::GenerateLevel({.version = c.version});
        // Dropping one byte puts the cut in the last part of the file, which for these versions is
        // the sample data. Exit status 1 marks a level that cannot be read.
        bytes.pop_back();
        Outcome run = RunLevelInfo("\"" + Write(c.name, bytes) + "\"");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.section), std::string::npos) << run.err;
    }

    // The level is generated as Unfinished Business but named .phd. Word 0x20 with .phd detects as
    // TR1, so the TUB result and the note must come from the layout.
    std::string demo = Write("demo.phd", gen::GenerateLevel({.version = LevelVersion::Tub}));
    Outcome run = RunLevelInfo("\"" + demo + "\"");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Version:   TUB (2)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Note:      " + TubLayoutLine(demo)), std::string::npos) << run.out;
}

// --limits: the level's counts against its own game's limits, and exit status 5 when one is past.
TEST_F(LevelInfo, ListsCountsAgainstTheGamesLimits) {
    // Seed 4 is written unchanged, and its item count is expected to stay within the limit of 256.
    gen::Level level = gen::Generate({.version = LevelVersion::Tr2, .seed = 4});
    const std::string within = Write("within.tr2", gen::Serialize(level));
    Outcome ok = RunLevelInfo("--limits \"" + within + "\"");
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("counts against the TR2 game's limits"), std::string::npos) << ok.out;
    // The match includes the exact column spacing, so any change to the table layout fails here.
    EXPECT_NE(ok.out.find("  items                                      " + std::to_string(level.items.size()) +
                          "  limit 256  (TRX issue 1794"),
              std::string::npos)
        << ok.out;
    EXPECT_NE(ok.out.find("boxes"), std::string::npos);
    // Boxes are listed with no limit, and that does not count as past a limit.
    EXPECT_NE(ok.out.find("no limit established"), std::string::npos);
    EXPECT_NE(ok.out.find("0 counts past a limit"), std::string::npos) << ok.out;

    // Copying the last item up to 300 items passes the 256 limit. That gives exit status 5 and the
    // singular "1 count".
    level.items.resize(300, level.items.back());
    const std::string past = Write("past.tr2", gen::Serialize(level));
    Outcome over = RunLevelInfo("--limits \"" + past + "\"");
    EXPECT_EQ(over.status, 5) << over.err;
    EXPECT_NE(over.out.find("items                                    300  limit 256  PAST THE LIMIT"),
              std::string::npos)
        << over.out;
    EXPECT_NE(over.out.find("1 count past a limit"), std::string::npos) << over.out;
}

// --render: a PNG of the requested size that shows the level; one room alone shows less of
// it; bad requests exit 2 with a message, unreadable levels 1.
TEST_F(LevelInfo, RendersLevelsOfEveryVersionAndRefusesBadRequests) {
    struct Version {
        LevelVersion version;
        const char* name;
    };
    // TR3 is written as b.tr2 because it shares the .tr2 extension, so its version has to be told
    // apart by the header word.
    for (const Version& v : {Version{LevelVersion::Tr1, "a.phd"}, Version{LevelVersion::Tub, "a.tub"},
                             Version{LevelVersion::Tr2, "a.tr2"}, Version{LevelVersion::Tr3, "b.tr2"},
                             Version{LevelVersion::Tr4, "a.tr4"}, Version{LevelVersion::Tr5, "a.trc"}}) {
        SCOPED_TRACE(v.name);
        const std::string level = Write(v.name, gen::GenerateLevel({.version = v.version, .seed = 9, .rooms = 4}));
        // The same two picture paths are written again in each iteration.
        const std::string whole = (dir_ / "whole.png").string(), one = (dir_ / "one.png").string();
        Outcome run = RunLevelInfo("\"" + level + "\" --render \"" + whole + "\" --size 160x120");
        ASSERT_EQ(run.status, 0) << run.err;
        Outcome room = RunLevelInfo("\"" + level + "\" --render \"" + one + "\" --room 1 --size 160x120");
        ASSERT_EQ(room.status, 0) << room.err;

        test::DecodedPng a = test::DecodePngFile(whole), b = test::DecodePngFile(one);
        ASSERT_TRUE(a.ok && b.ok) << a.error << b.error;
        EXPECT_EQ(a.width, 160);
        EXPECT_EQ(a.height, 120);
        // The corner pixel is the background: count what differs from it.
        auto drawn = [](const test::DecodedPng& png) {
            std::size_t n = 0;
            for (int y = 0; y < png.height; ++y)
                for (int x = 0; x < png.width; ++x)
                    if (!std::equal(png.at(x, y), png.at(x, y) + 4, png.at(0, 0))) ++n;
            return n;
        };
        // The whole level must cover more than 1/50 of the picture, which is 160 * 120 / 50 = 384
        // pixels. A single room only has to draw something.
        EXPECT_GT(drawn(a), 160u * 120u / 50);
        EXPECT_GT(drawn(b), 0u);
    }

    const std::string level = Write("c.tr4", gen::GenerateLevel({.version = LevelVersion::Tr4, .rooms = 3}));
    const std::string out = (dir_ / "c.png").string();
    struct Bad {
        std::string args;
        int status;
        const char* message;
    };
    std::vector<std::uint8_t> cut = gen::GenerateLevel({.version = LevelVersion::Tr4});
    // Keeping a third of a TR4 level makes the walk fail, which must give status 1 with a section
    // named.
    cut.resize(cut.size() / 3);
    const std::string damaged = Write("cut.tr4", cut);
    // Bad arguments exit 2. A level that cannot be read, or a picture that cannot be written
    // because its directory is missing, exits 1.
    for (const Bad& bad : {Bad{"\"" + level + "\" --render", 2, "--render needs the name of the picture"},
                           Bad{"\"" + level + "\" --render \"" + out + "\" --size 0x10", 2, "--size needs WIDTHxHEIGHT"},
                           Bad{"\"" + level + "\" --render \"" + out + "\" --size wide", 2, "--size needs WIDTHxHEIGHT"},
                           Bad{"\"" + level + "\" --render \"" + out + "\" --room x", 2, "--room needs a room number"},
                           Bad{"\"" + level + "\" --room 1", 2, "--room and --size go with --render"},
                           Bad{"\"" + level + "\" --render \"" + out + "\" --room 3", 2,
                               "room 3 is not in the level, which has 3 rooms (0 to 2)"},
                           Bad{"\"" + damaged + "\" --render \"" + out + "\"", 1, "section "},
                           Bad{"\"" + level + "\" --render \"" + (dir_ / "no" / "such" / "c.png").string() + "\"", 1,
                               "picture"}}) {
        Outcome run = RunLevelInfo(bad.args);
        EXPECT_EQ(run.status, bad.status) << bad.args << "\n" << run.err;
        EXPECT_NE(run.err.find(bad.message), std::string::npos) << bad.args << "\n" << run.err;
    }
    // None of the refused runs may leave a picture behind at out.
    EXPECT_FALSE(fs::exists(out));
}

// --render on a level whose room statics name a static slot it does not define: the picture is
// written all the same, and levelinfo says once how many statics it left out and why.
TEST_F(LevelInfo, RenderSaysWhichRoomStaticsItLeavesOut) {
    gen::Level source = gen::Generate({.version = LevelVersion::Tr2, .seed = 9, .rooms = 4});
    std::uint32_t unused = 0;
    // One past the highest staticId is a slot that no static mesh defines. With no static meshes
    // it stays 0.
    for (const gen::StaticMesh& s : source.staticMeshes) unused = std::max(unused, s.staticId + 1);
    // The picture leaves out the rooms that are another's alternate, and their statics.
    std::vector<bool> alternate(source.rooms.size(), false);
    // A room is marked when some other room names it as its alternate.
    for (const gen::Room& r : source.rooms)
        if (r.alternateRoom >= 0) alternate[static_cast<std::size_t>(r.alternateRoom)] = true;
    std::size_t statics = 0;
    for (std::size_t i = 0; i < source.rooms.size(); ++i)
        for (gen::RoomStaticMesh& m : source.rooms[i].staticMeshes) {
            m.meshId = static_cast<std::uint16_t>(unused);
            // Only statics in rooms that are not alternates are counted, since those are the only
            // ones the render would have drawn.
            statics += alternate[i] ? 0 : 1;
        }
    // More than one is needed so that a single line carrying the total can be told apart from one
    // line per static.
    ASSERT_GT(statics, 1u);
    const std::string level = Write("slots.tr2", gen::Serialize(source));
    const std::string out = (dir_ / "slots.png").string();
    Outcome run = RunLevelInfo("\"" + level + "\" --render \"" + out + "\" --size 160x120");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(out));
    const std::string line = "levelinfo: " + std::to_string(statics) +
                             " room static meshes not drawn: no static mesh in their slot\n";
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    // The first and last positions are equal only when the line appears exactly once.
    EXPECT_EQ(run.err.find(line), run.err.rfind(line)) << run.err;
}
