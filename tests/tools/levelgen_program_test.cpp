// The levelgen program: its arguments and the file it writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/binary_file.h"
#include "tools/levelgen/levelgen.h"

namespace {

namespace fs = std::filesystem;

int RunLevelgen(const std::string& args) {
    const std::string command = std::string(LEVELGEN_PATH) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LevelGenProgram, WritesTheGeneratedLevelAndRefusesBadArguments) {
    const fs::path dir = fs::temp_directory_path() / ("levelgen_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "sample5.tr2";
    ASSERT_EQ(RunLevelgen("--version tr3 --seed 5 --rooms 2 --pages 1 --items 3 --tr3-word 1 " + out.string()), 0);
    vosk::gen::GenOptions o;
    o.version = vosk::LevelVersion::Tr3;
    o.seed = 5;
    o.rooms = 2;
    o.pages = 1;
    o.items = 3;
    o.tr3Word = vosk::kVersionWordTr3a;
    EXPECT_EQ(vosk::ReadWholeFile(out, "level"), vosk::gen::GenerateLevel(o));

    // A TR4 level as TRNG builds it: a longer sound map and the TRNG block at the end.
    const fs::path trng = dir / "trng.tr4";
    ASSERT_EQ(RunLevelgen("--version tr4 --seed 6 --sound-map 1024 --trng-data 4096 " + trng.string()), 0);
    vosk::gen::GenOptions t;
    t.version = vosk::LevelVersion::Tr4;
    t.seed = 6;
    t.soundMapEntries = 1024;
    t.trngDataBytes = 4096;
    EXPECT_EQ(vosk::ReadWholeFile(trng, "level"), vosk::gen::GenerateLevel(t));

    // Items of objects past an older game's object table.
    const fs::path extra = dir / "extra.tr4";
    ASSERT_EQ(RunLevelgen("--version tr4 --seed 6 --extra-items 351,427,445 " + extra.string()), 0);
    t.soundMapEntries = 0;
    t.trngDataBytes = 0;
    t.extraItemObjects = {351, 427, 445};
    EXPECT_EQ(vosk::ReadWholeFile(extra, "level"), vosk::gen::GenerateLevel(t));

    const std::string bad[] = {
        "--version tr6 --seed 1 x.lvl",  "--seed 1 x.lvl",        "--version tr4 x.lvl",
        "--version tr4 --seed -3 x.lvl", "--version tr4 --seed 1", "--version tr3 --seed 1 --tr3-word 3 x.lvl",
        "--version tr4 --seed 1 --rooms many x.lvl", "--version tr4 --seed 1 --colour 2 x.lvl",
        "--version tr4 --seed 1 --trng-data 9 x.lvl", "--version tr4 --seed 1 --sound-map 40000 x.lvl",
        "--version tr4 --seed 1 --extra-items 351,,4 x.lvl", "--version tr4 --seed 1 --extra-items 40000 x.lvl",
    };
    for (const auto& args : bad) EXPECT_NE(RunLevelgen(args), 0) << args;
    fs::remove_all(dir);
}

}  // namespace
