// What a conversion leaves behind when it stops: the file that was at the new path, byte for
// byte, and no temporary file; bases cut inside their samples are refused; bytes after a
// base's samples are copied with a warning; a .phd base in the demo levels' layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "convert_fixture.h"
#include "formats/level_map.h"
#include "formats/record_sizes.h"

using namespace vosk;
using namespace vosk::test;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Base(LevelVersion v) { return gen::GenerateLevel({.version = v, .seed = 2}); }
Bytes Source() { return gen::GenerateLevel({.version = LevelVersion::Tr4, .seed = 1}); }

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::uint64_t SampleBlockAt(const Bytes& base, const char* name) {
    return WalkLevel(base, name).at(section::kSampleBlock).offset;
}

ConversionRun ConvertIn(const ScratchFolder& dir, const std::string& baseName, const std::string& newName) {
    ConvertOptions options;
    options.workFolder = dir / "work";  // the work files stay out of the levels' folder
    fs::create_directories(options.workFolder);
    ConversionRun run;
    Convert(run, dir / "source.tr4", dir / baseName, dir / newName, options);
    return run;
}

}  // namespace

TEST(ConvertKeepsEarlierLevel, EveryStopLeavesTheEarlierLevelByteForByteAndNoTemporaryFile) {
    struct Failure {
        const char* name;
        std::function<Bytes(LevelVersion)> source;
        std::function<Bytes(LevelVersion)> base;
        ConvertOutcome outcome;
        bool tr5Only = false;
    };
    const Failure failures[] = {
        {"source is no TR4 level", [](LevelVersion) { return Base(LevelVersion::Tr3); }, Base,
         ConvertOutcome::EarlyExit},
        {"base of no known version", [](LevelVersion) { return Source(); },
         [](LevelVersion) { return Bytes{1, 2, 3, 4}; }, ConvertOutcome::EarlyExit},
        {"source without rooms",
         [](LevelVersion) { return gen::GenerateLevel({.version = LevelVersion::Tr4, .rooms = 0}); }, Base,
         ConvertOutcome::ErrorExit},
        {"base cut inside its samples", [](LevelVersion) { return Source(); },
         [](LevelVersion v) {
             Bytes b = Base(v);
             b.pop_back();
             return b;
         },
         ConvertOutcome::ErrorExit},
        {"base without a room label", [](LevelVersion) { return Source(); },
         [](LevelVersion v) {
             Bytes b = Base(v);
             LevelMap map = WalkLevel(b, "base.trc");
             std::copy_n("XALE", 4, b.begin() + static_cast<std::ptrdiff_t>(map.rooms.at(1).offset));
             return b;
         },
         ConvertOutcome::EarlyExit, true},
    };
    for (const Target& t : kTargets) {
        const std::string newName = std::string("new") + UsualExtension(t.version);
        ScratchFolder dir("earlier");
        WriteBytes(dir / "source.tr4", Source());
        WriteBytes(dir / t.baseName, Base(t.version));
        ASSERT_EQ(ConvertIn(dir, t.baseName, newName).result.outcome, ConvertOutcome::Done);
        const Bytes earlier = ReadBytes(dir / newName);
        for (const Failure& f : failures) {
            if (f.tr5Only && t.version != LevelVersion::Tr5) continue;
            SCOPED_TRACE(std::string(VersionName(t.version)) + ": " + f.name);
            WriteBytes(dir / "source.tr4", f.source(t.version));
            WriteBytes(dir / t.baseName, f.base(t.version));
            const std::vector<std::string> before = Names(dir.path());
            ConversionRun run = ConvertIn(dir, t.baseName, newName);
            EXPECT_EQ(run.result.outcome, f.outcome) << run.result.message;
            EXPECT_EQ(ReadBytes(dir / newName), earlier);
            EXPECT_EQ(Names(dir.path()), before);
        }
    }
}

// A new level that cannot replace what is at its path (here a folder): the error exit, and no
// temporary file left beside it.
TEST(ConvertKeepsEarlierLevel, ANewLevelThatCannotBePutInPlaceLeavesNoTemporaryFile) {
    ScratchFolder dir("in_the_way");
    WriteBytes(dir / "source.tr4", Source());
    WriteBytes(dir / "base.tr2", Base(LevelVersion::Tr2));
    fs::create_directories(dir / "new.tr2");
    fs::create_directories(dir / "work");
    const std::vector<std::string> before = Names(dir.path());
    ConversionRun run = ConvertIn(dir, "base.tr2", "new.tr2");
    EXPECT_EQ(run.result.outcome, ConvertOutcome::ErrorExit);
    EXPECT_EQ(run.result.errorNumber, static_cast<int>(ErrorKind::FileAccess)) << run.result.message;
    EXPECT_TRUE(fs::is_directory(dir / "new.tr2"));
    EXPECT_EQ(Names(dir.path()), before);
}

// The base's samples are walked to their end before its tail is copied: a base cut inside them
// is refused with the part and the offset where it ends; bytes after them are copied with a
// warning.
TEST(ConvertKeepsEarlierLevel, BasesCutInsideTheirSamplesAreRefusedAndLeftOverBytesWarned) {
    for (const Target& t : kTargets) {
        SCOPED_TRACE(VersionName(t.version));
        const Bytes base = Base(t.version);
        const std::uint64_t samples = SampleBlockAt(base, t.baseName);
        // Six bytes into the samples: the first count is read, what it counts is not there.
        const char* firstPart = sizes::IsTr1Family(t.version)      ? "sample block (sample data)"
                                : t.version == LevelVersion::Tr5 ? "sample block"
                                                                 : "sample block (sample indices)";
        ScratchFolder dir("cut_samples");
        WriteBytes(dir / "source.tr4", Source());
        WriteBytes(dir / t.baseName, Bytes(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(samples + 6)));
        ConversionRun run = ConvertIn(dir, t.baseName, "new.lvl");
        EXPECT_EQ(run.result.outcome, ConvertOutcome::ErrorExit);
        EXPECT_EQ(run.result.errorNumber, static_cast<int>(ErrorKind::ReadPastEnd));
        EXPECT_NE(run.result.message.find(std::string("[base level, section ") + firstPart + ", offset " +
                                          std::to_string(samples + 4) + "]"),
                  std::string::npos)
            << run.result.message;
        EXPECT_FALSE(fs::exists(dir / "new.lvl"));

        // One byte short of the end: the last sample (index) is cut.
        WriteBytes(dir / t.baseName, Bytes(base.begin(), base.end() - 1));
        run = ConvertIn(dir, t.baseName, "new.lvl");
        EXPECT_EQ(run.result.outcome, ConvertOutcome::ErrorExit);
        const std::string lastPart =
            t.version == LevelVersion::Tr5 ? "sample block (sample 3 of 3)" : "sample block (sample indices)";
        EXPECT_NE(run.result.message.find("[base level, section " + lastPart + ", offset "), std::string::npos)
            << run.result.message;

        Bytes padded = base;
        padded.insert(padded.end(), {0xAB, 0xAB, 0xAB, 0xAB, 0xAB});
        WriteBytes(dir / t.baseName, padded);
        run = ConvertIn(dir, t.baseName, "new.lvl");
        ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;
        EXPECT_TRUE(run.rec.hasLine("Warning: 5 bytes left over after the base level's samples, from offset " +
                                    std::to_string(base.size()) + "; copied as they are"));
        const Bytes out = ReadBytes(dir / "new.lvl");
        ASSERT_GE(out.size(), 5u);
        EXPECT_EQ(Bytes(out.end() - 5, out.end()), Bytes(5, 0xAB));
    }
}

// The PC demo levels are named .phd but laid out as Unfinished Business.
TEST(ConvertKeepsEarlierLevel, APhdBaseInTheDemoLayoutIsReadAsUnfinishedBusiness) {
    ScratchFolder dir("demo_phd");
    WriteBytes(dir / "source.tr4", Source());
    WriteBytes(dir / "demo.phd", Base(LevelVersion::Tub));
    ConversionRun run = ConvertIn(dir, "demo.phd", "new.phd");
    ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;
    EXPECT_TRUE(run.rec.hasLine(TubLayoutLine((dir / "demo.phd").string())));
    EXPECT_TRUE(run.rec.hasLine("New level version: Tomb Raider Unfinished Bussiness"));
    LevelMap out = WalkLevel(ReadBytes(dir / "new.phd"), "new.phd");
    EXPECT_EQ(out.version, LevelVersion::Tub);
    EXPECT_TRUE(out.warnings.empty());

    // A TR1 base stays TR1, without the line.
    WriteBytes(dir / "base.phd", Base(LevelVersion::Tr1));
    run = ConvertIn(dir, "base.phd", "new.phd");
    ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;
    EXPECT_TRUE(run.rec.hasLine("New level version: Tomb Raider"));
    EXPECT_FALSE(run.rec.hasLine(TubLayoutLine((dir / "base.phd").string())));
}
