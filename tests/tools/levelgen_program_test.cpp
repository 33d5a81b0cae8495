// The levelgen program: its arguments and the file it writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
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
    // Each command line writes the level its options generate: a TR3 level with its first
    // version word, a TR4 level as TRNG builds it (a longer sound map and the TRNG block at the
    // end), and a TR4 level with items of decorative animating objects.
    using vosk::LevelVersion;
    const std::pair<std::string, vosk::gen::GenOptions> good[] = {
        {"--version tr3 --seed 5 --rooms 2 --pages 1 --items 3 --tr3-word 1",
         {.version = LevelVersion::Tr3, .tr3Word = vosk::kVersionWordTr3a, .seed = 5, .rooms = 2, .pages = 1, .items = 3}},
        {"--version tr4 --seed 6 --sound-map 1024 --trng-data 4096",
         {.version = LevelVersion::Tr4, .seed = 6, .soundMapEntries = 1024, .trngDataBytes = 4096}},
        {"--version tr4 --seed 7 --animating-items 5", {.version = LevelVersion::Tr4, .seed = 7, .animatingItems = 5}},
        // Items of objects past an older game's object table.
        {"--version tr4 --seed 6 --extra-items 351,427,445",
         {.version = LevelVersion::Tr4, .seed = 6, .extraItemObjects = {351, 427, 445}}},
        // Items of TR4's own objects, of a base level's objects, of both.
        {"--version tr4 --seed 8 --objects tr4",
         {.version = LevelVersion::Tr4, .seed = 8, .objects = vosk::gen::ObjectSource::Tr4}},
        {"--version tr4 --seed 8 --objects base:tub:4",
         {.version = LevelVersion::Tr4, .seed = 8, .objects = vosk::gen::ObjectSource::Base,
          .objectsBase = LevelVersion::Tub, .objectsBaseSeed = 4}},
        {"--version tr4 --seed 8 --objects mix:tr5:9",
         {.version = LevelVersion::Tr4, .seed = 8, .objects = vosk::gen::ObjectSource::Mix,
          .objectsBase = LevelVersion::Tr5, .objectsBaseSeed = 9}},
    };
    for (const auto& [args, options] : good) {
        const fs::path out = dir / "level";
        ASSERT_EQ(RunLevelgen(args + " " + out.string()), 0) << args;
        EXPECT_EQ(vosk::ReadWholeFile(out, "level"), vosk::gen::GenerateLevel(options)) << args;
    }

    const std::string bad[] = {
        "--version tr6 --seed 1 x.lvl",  "--seed 1 x.lvl",        "--version tr4 x.lvl",
        "--version tr4 --seed -3 x.lvl", "--version tr4 --seed 1", "--version tr3 --seed 1 --tr3-word 3 x.lvl",
        "--version tr4 --seed 1 --rooms many x.lvl", "--version tr4 --seed 1 --colour 2 x.lvl",
        "--version tr4 --seed 1 --trng-data 9 x.lvl", "--version tr4 --seed 1 --sound-map 40000 x.lvl",
        "--version tr2 --seed 1 --animating-items 3 x.lvl",
        "--version tr4 --seed 1 --extra-items 351,,4 x.lvl", "--version tr4 --seed 1 --extra-items 40000 x.lvl",
        "--version tr4 --seed 1 --objects base x.lvl", "--version tr4 --seed 1 --objects base:tr4:1 x.lvl",
        "--version tr4 --seed 1 --objects mix:tr2: x.lvl", "--version tr4 --seed 1 --objects own x.lvl",
        "--version tr2 --seed 1 --objects tr4 x.lvl",
    };
    for (const auto& args : bad) EXPECT_NE(RunLevelgen(args), 0) << args;
    fs::remove_all(dir);
}

}  // namespace
