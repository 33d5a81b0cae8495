// convert-cli: its command line, and the program run on generated levels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/convert/convert_cli_args.h"
#include "checks/check_fixture.h"
#include "convert_fixture.h"

using namespace vosk;
using namespace vosk::test;

namespace {

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs convert-cli with `args` (already quoted); returns its exit status.
int RunCli(const std::string& args, const ScratchFolder& dir) {
    std::string cmd = std::string("'") + CONVERT_CLI_PATH + "' " + args + " >'" + (dir / "out.txt").string() +
                      "' 2>'" + (dir / "err.txt").string() + "'";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes a generated TR4 source and a base of `baseVersion` into `dir`; returns the quoted
// "SOURCE BASE NEW --work-dir DIR" arguments for them.
std::string WriteLevelsAndArgs(const ScratchFolder& dir, LevelVersion baseVersion, std::uint32_t seed) {
    WriteBytes(dir / "source.tr4", gen::GenerateLevel({.version = LevelVersion::Tr4, .seed = seed}));
    WriteBytes(dir / "base.tr2", gen::GenerateLevel({.version = baseVersion, .seed = seed + 1}));
    return "'" + (dir / "source.tr4").string() + "' '" + (dir / "base.tr2").string() + "' '" +
           (dir / "new.tr2").string() + "' --work-dir '" + dir.path().string() + "'";
}

}  // namespace

TEST(ConvertCliArgs, ReadsPathsAndEveryOption) {
    std::string error;
    auto a = ParseConvertCliArgs({"src.tr4", "--erase-items", "base.tr2", "--erase-statics", "--optimize", "--cutscene",
                                  "--convert-lights", "--lara-type", "4", "--weather", "2", "--uv", "255", "new.tr2",
                                  "--work-dir", "/tmp/w", "--threads", "3", "--editor-folder", "/trle x"},
                                 error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->source, "src.tr4");
    EXPECT_EQ(a->base, "base.tr2");
    EXPECT_EQ(a->newLevel, "new.tr2");
    const ConvertOptions& o = a->options;
    EXPECT_TRUE(o.eraseItems && o.eraseStaticMeshes && o.optimiseTextures && o.cutScene && o.convertTr5Lights);
    EXPECT_EQ(o.laraType, 4);
    EXPECT_EQ(o.weatherType, 2);
    EXPECT_EQ(o.uvRange, "255");
    EXPECT_EQ(o.workFolder, "/tmp/w");
    EXPECT_TRUE(a->workFolderGiven);
    EXPECT_EQ(o.threads, 3u);
    EXPECT_EQ(a->editorFolder, "/trle x");

    auto plain = ParseConvertCliArgs({"a.tr4", "b.tr2", "c.tr2"}, error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->options.eraseItems || plain->options.cutScene || plain->workFolderGiven);
    EXPECT_TRUE(plain->editorFolder.empty());
    EXPECT_EQ(plain->options.threads, 0u);  // one per core
}

TEST(ConvertCliArgs, RefusesMistakes) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"a.tr4", "b.tr2"},
             {"a.tr4", "b.tr2", "c.tr2", "d.tr2"},
             {"a.tr4", "b.tr2", "c.tr2", "--lara-type", "5"},
             {"a.tr4", "b.tr2", "c.tr2", "--weather", "x"},
             {"a.tr4", "b.tr2", "c.tr2", "--uv", "256"},
             {"a.tr4", "b.tr2", "c.tr2", "--uv"},
             {"a.tom", "b.tr2", "c.tr2", "--editor-folder"},
             {"a.tr4", "b.tr2", "c.tr2", "--fast"},
             {"a.tr4", "b.tr2", "c.tr2", "--threads", "257"},
             {"a.tr4", "b.tr2", "c.tr2", "--threads", "-1"},
             {"a.tr4", "b.tr2"},
             {"a.tr4", "b.tr2", "c.tr2", "--check-only", "--strict"},
         }) {
        std::string error;
        EXPECT_FALSE(ParseConvertCliArgs(args, error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(IsTr4SourcePath("/levels/a.Tr4"));
    EXPECT_FALSE(IsTr4SourcePath("/levels/room.tom"));
}

TEST(ConvertCli, ConvertsPrintsTheLogAndWritesTheLogFile) {
    ScratchFolder dir("cli");
    const std::string paths = WriteLevelsAndArgs(dir, LevelVersion::Tr3, 21);

    EXPECT_EQ(RunCli(paths + " --cutscene", dir), 0) << ReadText(dir / "err.txt");
    EXPECT_NE(ReadText(dir / "out.txt").find("] Conversion done\n"), std::string::npos);
    std::string logFile = ReadText(dir / "vosk.log");
    EXPECT_EQ(logFile.rfind("VOSK 1.0.6\r\n", 0), 0u);
    EXPECT_NE(logFile.find("\r\nConversion begins\r\n"), std::string::npos);
    EXPECT_NE(logFile.find("] Conversion done\r\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "new.tr2"));

    // An early exit: non-zero, and the reason on standard error.
    std::string swapped = "'" + (dir / "source.tr4").string() + "' '" + (dir / "source.tr4").string() + "' '" +
                          (dir / "other.tr2").string() + "' --work-dir '" + dir.path().string() + "'";
    EXPECT_NE(RunCli(swapped, dir), 0);
    EXPECT_NE(ReadText(dir / "err.txt").find("Cannot select a TR4 level as base level"), std::string::npos);

    // A room file needs the editor's folder, whose compiler turns it into a TR4 level first.
    std::string room = "'" + (dir / "room.tom").string() + "' '" + (dir / "base.tr2").string() + "' '" +
                       (dir / "other.tr2").string() + "'";
    EXPECT_NE(RunCli(room, dir), 0);
    EXPECT_NE(ReadText(dir / "err.txt").find("tom2pc.exe"), std::string::npos);

    // An editor's folder without its compiler: the compiler cannot be started, exit 4 (with
    // --check-only too), and nothing is converted.
    fs::create_directories(dir / "no_editor");
    for (const char* checkOnly : {"", " --check-only"}) {
        SCOPED_TRACE(checkOnly);
        EXPECT_EQ(RunCli(room + " --editor-folder '" + (dir / "no_editor").string() + "' --work-dir '" +
                             dir.path().string() + "'" + checkOnly,
                         dir),
                  4);
        EXPECT_NE(ReadText(dir / "err.txt").find("tom2pc.exe could not be started"), std::string::npos)
            << ReadText(dir / "err.txt");
        EXPECT_FALSE(fs::exists(dir / "other.tr2"));
    }
}

TEST(ConvertCli, CheckOnlyAndStrictExitFiveOnAFindingAndWriteNoLevel) {
    ScratchFolder dir("cli_check");
    CheckPair clean = CleanPair(LevelVersion::Tr2, 31);
    CheckPair faulty = clean;
    const std::int16_t missing = FreeObject(faulty);  // inside TR2's object table, not in the base
    faulty.source.items[1].objectId = missing;
    WriteBytes(dir / "clean.tr4", gen::Serialize(clean.source));
    WriteBytes(dir / "faulty.tr4", gen::Serialize(faulty.source));
    WriteBytes(dir / "base.tr2", gen::Serialize(clean.base));
    auto args = [&](const char* source, const char* newLevel, const char* option) {
        std::string a = "'" + (dir / source).string() + "' '" + (dir / "base.tr2").string() + "' ";
        if (newLevel) a += "'" + (dir / newLevel).string() + "' ";
        return a + option + " --work-dir '" + dir.path().string() + "'";
    };

    struct Run {
        const char* source;
        const char* newLevel;
        const char* option;
        int exit;
        bool written;
    };
    for (const Run& r : {Run{"clean.tr4", "new1.tr2", "--check-only", 0, false},
                         Run{"clean.tr4", nullptr, "--check-only", 0, false},
                         Run{"faulty.tr4", "new2.tr2", "--check-only", 5, false},
                         Run{"faulty.tr4", "new3.tr2", "--strict", 5, false},
                         Run{"clean.tr4", "new4.tr2", "--strict", 0, true},
                         Run{"faulty.tr4", "new5.tr2", "", 0, true}}) {
        SCOPED_TRACE(std::string(r.source) + " " + r.option);
        EXPECT_EQ(RunCli(args(r.source, r.newLevel, r.option), dir), r.exit) << ReadText(dir / "err.txt");
        if (r.newLevel) {
            EXPECT_EQ(fs::exists(dir / r.newLevel), r.written);
        }
        const std::string out = ReadText(dir / "out.txt");
        const bool faultyRun = std::string(r.source) == "faulty.tr4";
        EXPECT_EQ(out.find("] Warning: 1 item's object has no moveable or sprite in the base level: item 1 (object " +
                           std::to_string(missing)) != std::string::npos,
                  faultyRun)
            << out;
        EXPECT_NE(out.find(faultyRun ? "] Compatibility check: 1 warning\n" : "] Compatibility check: 0 warnings\n"),
                  std::string::npos)
            << out;
    }
    // --check-only writes no log file either.
    fs::remove(dir / "vosk.log");
    EXPECT_EQ(RunCli(args("faulty.tr4", nullptr, "--check-only"), dir), 5);
    EXPECT_FALSE(fs::exists(dir / "vosk.log"));
}

TEST(ConvertCli, AMissingOptimiserIsNamedBeforeTheConversion) {
    ScratchFolder dir("cli_optimiser");
    const std::string args = WriteLevelsAndArgs(dir, LevelVersion::Tr2, 23) + " --optimize";
    const fs::path optimiser = fs::path(CONVERT_CLI_PATH).parent_path() / "toptimizer.exe";
    ASSERT_FALSE(fs::exists(optimiser)) << "the test needs a build without the optimiser";

    EXPECT_EQ(RunCli(args, dir), 4);  // the error at the end stays
    const std::string out = ReadText(dir / "out.txt");
    const std::string warning = "] Warning: the texture optimiser " + optimiser.string() + " was not found";
    const std::size_t warned = out.find(warning);
    ASSERT_NE(warned, std::string::npos) << out;
    EXPECT_NE(out.find("Leave out --optimize", warned), std::string::npos);
    EXPECT_LT(warned, out.find("] Getting version of base level"));
}

namespace {

// The block a level built with TRNG ends with, as TRNG writes it: "NG", its data, "NGLE" and
// the block's whole size.
std::vector<std::uint8_t> TrngBlock(std::uint32_t size, std::uint32_t sizeWord) {
    std::vector<std::uint8_t> b = {'N', 'G'};
    b.resize(size - 8, 0x5A);
    for (char c : std::string("NGLE")) b.push_back(static_cast<std::uint8_t>(c));
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(sizeWord >> (8 * i)));
    return b;
}

}  // namespace

TEST(ConvertCli, ACheckThatCannotReadTheSourceIsNoPass) {
    ScratchFolder dir("cli_not_run");
    CheckPair clean = CleanPair(LevelVersion::Tr2, 37);
    gen::Level longMap = clean.source;  // as long a map as TRNG levels hold; nothing else changed
    longMap.soundMap.resize(1024, -1);
    gen::Level trng = clean.source;
    trng.trngData = TrngBlock(4096, 4096);
    gen::Level damaged = clean.source;  // its "NGLE" size points before the start of the file
    damaged.trngData = TrngBlock(4096, 0x7FFFFFF0);
    WriteBytes(dir / "longmap.tr4", gen::Serialize(longMap));
    WriteBytes(dir / "trng.tr4", gen::Serialize(trng));
    WriteBytes(dir / "damaged.tr4", gen::Serialize(damaged));
    WriteBytes(dir / "base.tr2", gen::Serialize(clean.base));
    const std::uint64_t trngAt = fs::file_size(dir / "trng.tr4") - 4096;

    const std::string notRun = "] Compatibility check not run: Damaged data: the \"NGLE\" size 2147483632 points "
                               "outside the file";
    const std::string trngWarning = "] Warning: the source level's TRNG data is not carried, the TR2 game has no TRNG: "
                                    "4096 bytes at offset " + std::to_string(trngAt) + "\n";
    struct Run {
        const char* source;
        const char* option;
        int exit;
        bool written;
        std::string expected;  // lines of standard output, in this order
        std::string summary;
    };
    const Run runs[] = {
        {"longmap.tr4", "--check-only", 0, false, "", "Compatibility check: 0 warnings"},
        {"longmap.tr4", "--strict", 0, true, "", "Compatibility check: 0 warnings"},
        {"trng.tr4", "--check-only", 5, false, trngWarning, "Compatibility check: 1 warning"},
        {"trng.tr4", "", 0, true, trngWarning, "Compatibility check: 1 warning"},
        {"damaged.tr4", "--check-only", 5, false, notRun, "Compatibility check: not checked"},
        {"damaged.tr4", "--strict", 5, false, notRun, "Compatibility check: not checked"},
        // The check never stops a conversion; it says it was not made.
        {"damaged.tr4", "", 0, true, notRun, "Compatibility check: not checked"},
    };
    int n = 0;
    for (const Run& r : runs) {
        SCOPED_TRACE(std::string(r.source) + " " + r.option);
        const std::string newLevel = "new" + std::to_string(n++) + ".tr2";
        const std::string args = "'" + (dir / r.source).string() + "' '" + (dir / "base.tr2").string() + "' '" +
                                 (dir / newLevel).string() + "' " + r.option + " --work-dir '" + dir.path().string() + "'";
        EXPECT_EQ(RunCli(args, dir), r.exit) << ReadText(dir / "err.txt");
        EXPECT_EQ(fs::exists(dir / newLevel), r.written);
        const std::string out = ReadText(dir / "out.txt");
        const std::size_t expected = out.find(r.expected);
        ASSERT_NE(expected, std::string::npos) << out;
        EXPECT_NE(out.find("] " + r.summary + "\n", expected), std::string::npos) << out;
        EXPECT_EQ(out.find("the compatibility check could not read"), std::string::npos) << out;
        if (std::string(r.option) == "--strict" && r.exit == 5) {
            EXPECT_NE(ReadText(dir / "err.txt").find("the compatibility check could not run; no level written"),
                      std::string::npos);
        }
        if (r.written) {
            EXPECT_NE(out.find("] Conversion done\n"), std::string::npos) << out;
            EXPECT_NO_THROW(WalkLevel(ReadBytes(dir / newLevel), newLevel.c_str()));
        }
    }
}
