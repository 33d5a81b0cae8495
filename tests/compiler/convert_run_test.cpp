// A conversion that runs to its end: its log lines and progress values, the options that have
// no effect on a TR3 target, and the texture optimiser started at the end.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "compiler/texture_optimiser.h"
#include "convert_fixture.h"
#include "formats/level_map.h"

using namespace vosk;
using namespace vosk::test;

namespace {

using Bytes = std::vector<std::uint8_t>;

void WriteSamplePair(const ScratchFolder& dir) {
    WriteBytes(dir / "source.tr4", gen::GenerateLevel({.version = LevelVersion::Tr4, .seed = 11}));
    WriteBytes(dir / "base.tr2", gen::GenerateLevel({.version = LevelVersion::Tr3, .seed = 12}));
}

// True when `b` appears in `a` in the same order (other lines may lie between).
bool InOrder(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::size_t j = 0;
    for (const auto& line : a) {
        if (j < b.size() && line == b[j]) ++j;
    }
    return j == b.size();
}

}  // namespace

TEST(ConvertLevelRun, LogsEveryPhaseAndMovesTheProgressBarToTheEnd) {
    ScratchFolder dir("run");
    WriteSamplePair(dir);
    ConversionRun run;
    Convert(run, dir / "source.tr4", dir / "base.tr2", dir / "new.tr2", {});
    ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;

    std::vector<std::string> lines = run.rec.messagesOnly();
    EXPECT_TRUE(InOrder(lines, {"Getting version of base level", "New level version: Tomb Raider 3",
                                "Copying 8 bit palette", "Copying 16 bit palette", "Copying textures",
                                "Uncompressing geometry", "Reading rooms", "   Number of rooms: 3",
                                "Parsing base level rooms", "Converting rooms", "Converting rooms in TR3 format",
                                "Saving converted rooms", "Copying floordata", "Copying objects data",
                                "Copying animations data", "Copying moveables & static meshes data", "Copying sprites",
                                "Copying cameras",
                                "ConvertLevel() -> Error: Flyby cameras not supported in this Tomb Raider version!",
                                "Copying sound sources", "Copying boxes, overlaps and zones",
                                "Copying animated textures", "Copying TR3 object textures    ",
                                "Building room texture IDs", "Remapping TR2/3 texture IDs",
                                "Writing room object textures", "Copying items", "Copying color map",
                                "Conversion done"}));
    EXPECT_EQ(lines.back().rfind("Time elapsed: ", 0), 0u) << lines.back();
    EXPECT_EQ(lines.back().size(), std::string("Time elapsed: 00:00:00").size());
    EXPECT_TRUE(run.rec.messages.empty());

    // Fixed values in order, never falling until the final 0.
    const auto& p = run.rec.progress;
    ASSERT_GE(p.size(), 2u);
    EXPECT_EQ(p.back(), 0);
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end() - 1));
    std::vector<std::int16_t> fixed;
    for (auto v : p) {
        if (v == 40 || v == 60 || v == 70 || v == 80 || v == 85 || v == 90 || v == 100) fixed.push_back(v);
    }
    fixed.erase(std::unique(fixed.begin(), fixed.end()), fixed.end());
    EXPECT_EQ(fixed, (std::vector<std::int16_t>{40, 60, 70, 80, 85, 90, 100}));
}

TEST(ConvertLevelRun, Tr5OnlyOptionsLeaveATr3LevelUnchanged) {
    ScratchFolder dir("tr5_options");
    WriteSamplePair(dir);
    ConversionRun plain, withOptions;
    Convert(plain, dir / "source.tr4", dir / "base.tr2", dir / "plain.tr2", {});
    ConvertOptions o;
    o.convertTr5Lights = true;
    o.laraType = 4;
    o.weatherType = 2;
    o.uvRange = "3";
    Convert(withOptions, dir / "source.tr4", dir / "base.tr2", dir / "options.tr2", o);
    ASSERT_EQ(withOptions.result.outcome, ConvertOutcome::Done);
    EXPECT_EQ(ReadBytes(dir / "options.tr2"), ReadBytes(dir / "plain.tr2"));
}

TEST(TextureOptimiser, StartsWindowsProgramsThroughWine) {
    EXPECT_EQ(OptimiserCommand("/opt/vosk/toptimizer.exe", "/levels/my level.tr2"),
              (std::vector<std::string>{"wine", "/opt/vosk/toptimizer.exe", "/levels/my level.tr2"}));
    EXPECT_EQ(OptimiserCommand("/opt/vosk/TOPTIMIZER.EXE", "a.tr2").front(), "wine");
    EXPECT_EQ(OptimiserCommand("/opt/vosk/toptimizer", "a.tr2"),
              (std::vector<std::string>{"/opt/vosk/toptimizer", "a.tr2"}));
}

// The optimiser gets the new level's path as one argument, blanks included, after the level is
// complete on disk.
TEST(ConvertLevelRun, StartsTheOptimiserOnTheFinishedLevel) {
    ScratchFolder dir("optimiser");
    WriteSamplePair(dir);
    fs::path script = dir / "fake optimiser";
    fs::path marker = dir / "optimised.txt";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << marker.string() << ".tmp\"\nmv \"" << marker.string()
          << ".tmp\" \"" << marker.string() << "\"\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    ConvertOptions o;
    o.optimiseTextures = true;
    o.optimiserPath = script;
    ConversionRun run;
    Convert(run, dir / "source.tr4", dir / "base.tr2", dir / "new level.tr2", o);
    ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;
    EXPECT_TRUE(run.rec.hasLine("Optimizing textures with toptimizer.exe"));
    for (int i = 0; i < 200 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(marker)) << "the optimiser did not run";
    std::ifstream in(marker);
    std::string arg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(arg, (dir / "new level.tr2").string());
}

// An optimiser that cannot be started takes the error exit, but the level is complete and stays.
TEST(ConvertLevelRun, AMissingOptimiserKeepsTheCompleteLevel) {
    ScratchFolder dir("no_optimiser");
    WriteSamplePair(dir);
    ConvertOptions o;
    o.optimiseTextures = true;  // no toptimizer.exe in the work folder
    ConversionRun run;
    Convert(run, dir / "source.tr4", dir / "base.tr2", dir / "new.tr2", o);
    EXPECT_EQ(run.result.outcome, ConvertOutcome::ErrorExit);
    EXPECT_EQ(run.result.errorNumber, static_cast<int>(ErrorKind::FileNotFound));
    EXPECT_FALSE(run.rec.hasLine("Conversion done"));
    ASSERT_TRUE(fs::exists(dir / "new.tr2"));
    Bytes level = ReadBytes(dir / "new.tr2");
    EXPECT_NO_THROW(WalkLevel(level, "new.tr2"));
}

// Without wine a Windows optimiser cannot start; the error says why.
TEST(TextureOptimiser, AWindowsProgramWithoutWineSaysWineIsMissing) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        if (fs::exists(fs::path(path.substr(start, end - start)) / "wine")) GTEST_SKIP() << "wine is installed";
        start = end + 1;
    }
    ScratchFolder dir("wine");
    WriteBytes(dir / "toptimizer.exe", {'M', 'Z'});
    try {
        StartTextureOptimiser(dir / "toptimizer.exe", dir / "new.tr2");
        FAIL() << "started without wine";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::FileAccess);
        EXPECT_NE(std::string(e.what()).find("wine is not installed"), std::string::npos) << e.what();
    }
}
