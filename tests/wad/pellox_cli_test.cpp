// pellox-cli as a user runs it: exit codes, printed log lines, the files it leaves.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>

#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "wad/wad_reader.h"
#include "wad/wad_writer.h"
#include "test_support/program_run.h"
#include "wad_test_support.h"

using namespace vosk;
using namespace vosk::test;
namespace fs = std::filesystem;

namespace {

using CliRun = vosk::test::ProgramRun;

CliRun Cli(const std::string& args, const fs::path& dir) { return vosk::test::RunProgram(PELLOX_CLI, args, dir); }

}  // namespace

TEST(PelloxCli, ExtractsALevelAndChecksTheSet) {
    const fs::path dir = FreshDir("cli_ok");
    const fs::path work = dir / "work";
    fs::create_directories(work);
    const std::string level = WriteLevel(gen::Generate({.version = LevelVersion::Tr5}), dir);
    const std::string wad = (dir / "castle.wad").string();

    CliRun run = Cli(level + " " + wad + " --work-dir " + work.string(), dir);
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(^\[\d\d:\d\d:\d\d\] Level version: Tomb Raider Chronicles\n)")))
        << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(\n\[\d\d:\d\d:\d\d\] Done\n$)"))) << run.out;
    for (const char* ext : {".wad", ".was", ".sfx", ".swd", ".sam"}) {
        EXPECT_TRUE(fs::exists(dir / (std::string("castle") + ext))) << ext;
    }
    EXPECT_TRUE(fs::exists(work / "texture.txt"));

    CliRun check = Cli("--check " + wad, dir);
    EXPECT_EQ(check.exit, 0) << check.err;
    EXPECT_NE(check.out.find("] Valid Tomb Raider WAD file\n"), std::string::npos);
}

TEST(PelloxCli, FailuresExitNonZero) {
    const fs::path dir = FreshDir("cli_fail");
    auto good = gen::Serialize(gen::Generate({.version = LevelVersion::Tr2}));
    WriteWholeFile(dir / "cut.tr2", std::span(good).first(good.size() / 2), "t");
    std::vector<std::uint8_t> wad128 = {128, 0, 0, 0, 0, 0, 0, 0};
    WriteWholeFile(dir / "old.wad", wad128, "t");
    WriteWholeFile(dir / "level.tr2", good, "t");
    const std::string d = dir.string() + "/";

    struct Case {
        std::string args;
        int exit;
        std::string text;  // found in standard output or standard error
    };
    const std::vector<Case> cases = {
        {d + "cut.tr2 " + d + "cut.wad", 1, "Error: Error loading TR5 level"},
        {d + "missing.tr4 " + d + "m.wad", 1, "Error loading TR5 level"},
        {"--check " + d + "old.wad", 1, "] Invalid Tomb Raider WAD file"},
        {"--check " + d + "missing.wad", 1, "ReadWad() -> Error: "},
        {d + "level.tr2 " + d + "castle.bin", 2, "must end in .wad"},
        {d + "level.tr2", 2, "usage:"},
        {"--check", 2, "--check needs a value"},
        {"--frobnicate " + d + "level.tr2 " + d + "x.wad", 2, "unknown option --frobnicate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun run = Cli(c.args, dir);
        EXPECT_EQ(run.exit, c.exit);
        EXPECT_NE((run.out + run.err).find(c.text), std::string::npos) << run.out << run.err;
    }
    EXPECT_FALSE(fs::exists(dir / "cut.wad"));
    EXPECT_FALSE(fs::exists(dir / "castle.wad"));
}

TEST(PelloxCli, CheckFailsOnASetThatBreaksTheReadersRules) {
    const fs::path dir = FreshDir("cli_rules");
    LoadedLevel level;
    PreparedSet set;
    set.textureMap.assign(196608, 0);
    set.samples = {{250, 0, 0, 0, 10, 0, 10}};  // runs off its page
    set.moveables = {{7, 0, 0, 0, 0, 0}};        // no meshes
    Log quiet;
    WriteWholeFile(dir / "bad.wad", BuildWadFile(level, set, quiet), "t");
    CliRun run = Cli("--check " + (dir / "bad.wad").string(), dir);
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(run.err.find("texture sample 0 (x 250, width 10, y 0, height 10) runs off its 256 x 256 page"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("moveable 0 (slot 7) has no meshes"), std::string::npos) << run.err;
}

namespace {

// Where the texture word of the first rectangle lies in a set's file, found as a reader walks
// the mesh data: centre and radius, vertices, normals or shades, then the polygons (a mesh
// without quads has no filler).
std::optional<std::size_t> FirstRectangleWordAt(const std::vector<std::uint8_t>& file, std::size_t meshDataAt,
                                                std::size_t meshDataBytes) {
    std::size_t at = meshDataAt;
    auto i16 = [&](std::size_t p) { return static_cast<std::int16_t>(LoadU16(&file[p])); };
    while (at < meshDataAt + meshDataBytes) {
        at += 10;
        at += 2 + 6 * static_cast<std::size_t>(i16(at));
        const int normals = i16(at);
        at += 2 + (normals > 0 ? 6 * normals : -2 * normals);
        const int polygons = i16(at);
        at += 2;
        for (int p = 0; p < polygons; ++p, at += 12) {
            if (LoadU16(&file[at]) == 9) return at + 2 + 8;  // shape, four corners, the word
        }
    }
    return std::nullopt;
}

}  // namespace

// A TR1 level whose third moveable's animations come first (Lara's index 4, the second's 5, the
// third's 0), with the rotation bits TR1 does not read set: laid out again, it passes.
TEST(PelloxCli, CheckPassesATr1SetLaidOutAgain) {
    const fs::path dir = FreshDir("cli_check_tr1_layout");
    const gen::Level g = gen::Generate({.version = LevelVersion::Tr1, .seed = 3, .moveables = 3,
                                        .animationCounts = {1, 2, 4}, .lastMoveableAnimatedFirst = true,
                                        .tr1RotationTopBits = true});
    ASSERT_EQ(g.moveables[0].animation, 4);
    ASSERT_EQ(g.moveables[1].animation, 5);
    ASSERT_EQ(g.moveables[2].animation, 0);
    const std::string wad = (dir / "set.wad").string();
    CliRun run = Cli(WriteLevel(g, dir, 3) + " " + wad, dir);
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("] Animations laid out again so that each moveable keeps its own: 0 copies made\n"),
              std::string::npos);
    EXPECT_EQ(run.out.find(" left out: "), std::string::npos) << run.out;
    CliRun check = Cli("--check " + wad, dir);
    EXPECT_EQ(check.exit, 0) << check.err;
    EXPECT_EQ(check.err, "");
}

TEST(PelloxCli, CheckPassesEverySetFromGeneratedLevelsAndFailsAFlaggedRectangle) {
    for (LevelVersion v : kAllVersions) {
        SCOPED_TRACE(VersionName(v));
        const fs::path dir = FreshDir(std::string("cli_check_") + VersionName(v));
        const std::string level = WriteLevel(gen::Generate({.version = v, .seed = 5}), dir, 5);
        const std::string wad = (dir / "set.wad").string();
        CliRun run = Cli(level + " " + wad, dir);
        ASSERT_EQ(run.exit, 0) << run.err;
        CliRun check = Cli("--check " + wad, dir);
        EXPECT_EQ(check.exit, 0) << check.err;
        EXPECT_EQ(check.err, "");  // no problem and no warning

        // Bit 15 on top of a rectangle's sample, as a writer that flags mirroring would write it:
        // readers take 0x8005 as sample 32763.
        Log quiet;
        const std::optional<WadContents> contents = ReadWad(wad, quiet);
        ASSERT_TRUE(contents.has_value());
        std::vector<std::uint8_t> bytes = ReadWholeFile(wad, "set");
        const auto word = FirstRectangleWordAt(bytes, contents->meshDataOffset, contents->meshData.size());
        ASSERT_TRUE(word.has_value());
        StoreU16(&bytes[*word], 0x8005);
        WriteWholeFile(dir / "flagged.wad", bytes, "t");
        CliRun flagged = Cli("--check " + (dir / "flagged.wad").string(), dir);
        EXPECT_EQ(flagged.exit, 1);
        EXPECT_NE(flagged.err.find("uses texture sample 32763 of " + std::to_string(contents->samples.size())),
                  std::string::npos)
            << flagged.err;
    }
}

// Damaged records as real title levels hold them in objects they never use: written as they
// stand, named in the log one line per moveable, and told by --check as warnings only.
TEST(PelloxCli, DamagedAnimationRecordsAreNamedAndOnlyWarnedOf) {
    const fs::path dir = FreshDir("cli_damaged");
    gen::Level g = gen::Generate({.version = LevelVersion::Tr4, .seed = 5});
    ASSERT_EQ(g.moveables[0].animation, 0);  // Lara's animations start at the first
    std::uint8_t* lara = &g.animations[0];
    StoreU16(lara + 26, 65535);  // end frame, over the record's few keyframes
    StoreU16(lara + 28, 60000);  // next animation: none of the level's
    StoreU16(lara + 36, 65535);  // command count, past the command table
    // Animation 1 is another moveable's, whose animations a third shares: both are named.
    StoreU16(&g.animations[40 + 36], 43690);
    const std::string level = WriteLevel(g, dir, 5);
    const std::string wad = (dir / "set.wad").string();

    CliRun run = Cli(level + " " + wad, dir);
    ASSERT_EQ(run.exit, 0) << run.err;
    const std::string commands = std::to_string(g.animCommands.size()) + " command words";
    const std::string laraLine =
        R"(\] Warning: moveable 0 \(slot 0\) animation 0: 65535 commands from word \d+ run past the )" + commands +
        R"(, end frame 65535 \(from 0 at rate 1\) over \d keyframes, next animation 60000 of the set lies outside )"
        R"(the moveable's \d+ to \d+\n)";
    EXPECT_TRUE(std::regex_search(run.out, std::regex(laraLine))) << run.out;
    const std::regex sharedLine(R"(\] Warning: moveable \d+ \(slot \d+\) animation 0: 43690 commands from word \d+ )"
                                "run past the " + commands + "\n");
    auto count = [&run](const std::regex& line) {
        return std::distance(std::sregex_iterator(run.out.begin(), run.out.end(), line), std::sregex_iterator());
    };
    EXPECT_EQ(count(sharedLine), 2);
    // One line per moveable, none for those whose records are whole.
    EXPECT_EQ(count(std::regex(R"(\] Warning: )")), 3);

    CliRun check = Cli("--check " + wad, dir);
    EXPECT_EQ(check.exit, 0) << check.err;
    EXPECT_TRUE(std::regex_search(
        check.err, std::regex(R"(^pellox-cli: Warning: moveable 0 \(slot 0\) animation 0: 65535 commands)")))
        << check.err;
    // The records are written as they stand.
    Log quiet;
    const std::optional<WadContents> contents = ReadWad(wad, quiet);
    ASSERT_TRUE(contents.has_value());
    const std::uint8_t* first = &contents->animations.bytes[std::size_t{contents->moveables[0].animation} * 40];
    EXPECT_EQ(LoadU16(first + 26), 65535);
    EXPECT_EQ(LoadU16(first + 28), 60000);
    EXPECT_EQ(LoadU16(first + 36), 65535);
}
