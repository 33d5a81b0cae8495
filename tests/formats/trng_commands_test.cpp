// Every program that reads levels, run as a user runs it, on levels built with the level
// editor's extended engine (TRNG): a sound map longer than the game's, the block TRNG ends
// the file with, and both.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "formats/level_map.h"
#include "support/binary_file.h"
#include "test_support/program_run.h"
#include "tools/levelgen/levelgen.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;

// A directory for this process alone: the process id in its name keeps two runs of the test binary
// apart. It is emptied when made, so files left by an earlier run can't pass the exists and size
// checks below. It is removed on destruction through the error_code overload, so a failed removal
// can't throw from the destructor.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("vosk_trng_commands_" + std::to_string(::getpid()));
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Gives the path inside single quotes, ready to splice into the command strings passed to
    // RunProgram; `dir / ""` yields the directory itself, quoted, with a trailing separator.
    std::string operator/(const std::string& name) const { return "'" + (path / name).string() + "'"; }
};

// The offset, count and size levelinfo lists for a section, from its table row.
struct Row {
    std::uint64_t offset = 0, count = 0, size = 0;
    bool found = false;
};
// Finds levelinfo's table row for a section. A line counts only if the first place the name occurs
// is its first character other than '*' and spaces, so the name showing up later in another row is
// ignored. The three numbers after the name are read as offset, count and size; for a line "* X
// 100 3 12" and name "X" that gives 100, 3 and 12. A line whose numbers don't parse is skipped. If
// no line parses, the result is all zeros with found false.
Row ListedSection(const std::string& table, const std::string& name) {
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(name);
        if (at == std::string::npos || line.find_first_not_of("* ") != at) continue;
        Row r;
        std::istringstream numbers(line.substr(at + name.size()));
        r.found = static_cast<bool>(numbers >> r.offset >> r.count >> r.size);
        if (r.found) return r;
    }
    return {};
}

TEST(TrngCommands, EveryProgramReadsLevelsBuiltWithTrng) {
    Folder dir;
    // The TR5 base holds a longer map too: the new level carries the base's map whole.
    for (LevelVersion v : {LevelVersion::Tr2, LevelVersion::Tr5}) {
        gen::GenOptions base;
        base.version = v;
        base.seed = 5;
        if (v == LevelVersion::Tr5) base.soundMapEntries = 600;
        // Each base is written once and serves as the conversion target for all three TRNG levels
        // below; the TR5 base is named with the .trc extension.
        WriteWholeFile(dir.path / (v == LevelVersion::Tr2 ? "base.tr2" : "base.trc"), gen::GenerateLevel(base), "test");
    }

    struct Kind {
        const char* name;
        int mapEntries;  // 0: the game's 370
        int trngBytes;
    };
    for (const Kind& k : {Kind{"map1024.tr4", 1024, 0}, Kind{"ngblock.tr4", 0, 30000}, Kind{"both.tr4", 1022, 4096}}) {
        SCOPED_TRACE(k.name);
        gen::GenOptions o;
        o.version = LevelVersion::Tr4;
        o.seed = 27;
        o.soundMapEntries = k.mapEntries;
        o.trngDataBytes = k.trngBytes;
        const gen::Level model = gen::Generate(o);
        gen::SectionMap places;
        // `places` receives the offset at which Serialize put each section, so levelinfo's
        // reported offsets can be compared with where the bytes really went.
        const std::vector<std::uint8_t> bytes = gen::Serialize(model, &places);
        WriteWholeFile(dir.path / k.name, bytes, "test");
        const std::string level = dir / k.name;
        // A section that was never written gives a default SectionPlace instead of throwing, so
        // the mismatch shows up as a failed expectation.
        auto placeOf = [&](std::string_view name) {
            for (const gen::SectionPlace& p : places)
                if (p.name == name) return p;
            return gen::SectionPlace{};
        };

        const test::ProgramRun info = test::RunProgram(LEVELINFO_EXE, level, dir.path);
        ASSERT_EQ(info.exit, 0) << info.err;
        const Row map = ListedSection(info.out, std::string(section::kSoundMap));
        ASSERT_TRUE(map.found) << info.out;
        // A requested count of 0 means the game's map, so the expected count falls back to 370.
        EXPECT_EQ(map.count, static_cast<std::uint64_t>(k.mapEntries ? k.mapEntries : 370));
        EXPECT_EQ(map.offset, placeOf(section::kSoundMap).offset);
        const Row trng = ListedSection(info.out, std::string(section::kTrngData));
        EXPECT_EQ(trng.found, k.trngBytes > 0) << info.out;
        if (trng.found) {
            // The TRNG block ends the file, so its offset is the file size minus its length: for
            // "ngblock.tr4" that is bytes.size() - 30000.
            EXPECT_EQ(trng.offset, bytes.size() - k.trngBytes);
            EXPECT_EQ(trng.size, static_cast<std::uint64_t>(k.trngBytes));
        }
        // Neither a long sound map nor a TRNG block may cause a warning.
        EXPECT_NE(info.out.find("Warnings: 0"), std::string::npos) << info.out;

        EXPECT_EQ(test::RunProgram(LEVELINFO_EXE, "--limits " + level, dir.path).exit, 0);
        const test::ProgramRun render =
            test::RunProgram(LEVELINFO_EXE, level + " --render " + (dir / "level.png") + " --size 64x48", dir.path);
        EXPECT_EQ(render.exit, 0) << render.err;
        // fs::file_size throws if the render left no file, which gtest reports as a failure of the
        // test.
        EXPECT_GT(fs::file_size(dir.path / "level.png"), 0u);

        const test::ProgramRun extract =
            test::RunProgram(PELLOX_CLI, level + " " + (dir / "set.wad") + " --work-dir " + (dir / ""), dir.path);
        EXPECT_EQ(extract.exit, 0) << extract.err;
        EXPECT_TRUE(fs::exists(dir.path / "set.wad"));
        EXPECT_EQ(test::RunProgram(PELLOX_CLI, "--check " + (dir / "set.wad"), dir.path).exit, 0);
        const test::ProgramRun preview =
            test::RunProgram(PELLOX_CLI, level + " --preview 0 " + (dir / "lara.png"), dir.path);
        EXPECT_EQ(preview.exit, 0) << preview.err;
        EXPECT_TRUE(fs::exists(dir.path / "lara.png"));
        // Indexes the first static mesh, so the generated model must hold at least one.
        const std::string staticId = std::to_string(model.staticMeshes[0].staticId);
        const test::ProgramRun still =
            test::RunProgram(PELLOX_CLI, level + " --static " + staticId + " " + (dir / "static.png"), dir.path);
        EXPECT_EQ(still.exit, 0) << still.err;
        EXPECT_TRUE(fs::exists(dir.path / "static.png"));

        for (const char* base : {"base.tr2", "base.trc"}) {
            SCOPED_TRACE(base);
            const std::string newName = std::string("new") + fs::path(base).extension().string();
            // The output from the previous kind is removed first, so the read below can't pick up
            // a stale file.
            fs::remove(dir.path / newName);
            const test::ProgramRun convert = test::RunProgram(
                CONVERT_CLI_PATH, level + " " + (dir / base) + " " + (dir / newName) + " --work-dir " + (dir / ""),
                dir.path);
            EXPECT_EQ(convert.exit, 0) << convert.err;
            // Both phrasings must be absent: the conversion has to run its compatibility check,
            // because the TRNG warning comes from that check.
            EXPECT_EQ(convert.out.find("Compatibility check not run"), std::string::npos) << convert.out;
            EXPECT_EQ(convert.out.find("] Compatibility check: not checked"), std::string::npos) << convert.out;
            const std::string game = std::string(base) == "base.tr2" ? "TR2" : "TR5";
            // For "ngblock.tr4" onto the TR2 base, the expected line ends "the TR2 game has no
            // TRNG: 30000 bytes at offset " followed by bytes.size() - 30000 and a newline.
            const std::string warning = "] Warning: the source level's TRNG data is not carried, the " + game +
                                        " game has no TRNG: " + std::to_string(k.trngBytes) + " bytes at offset " +
                                        std::to_string(bytes.size() - k.trngBytes) + "\n";
            // The warning must appear exactly when the source has a TRNG block. For "map1024.tr4"
            // the built text would name offset bytes.size(), and it must not be found.
            EXPECT_EQ(convert.out.find(warning) != std::string::npos, k.trngBytes > 0) << convert.out;
            // Once: the warning is the check's, not the conversion's.
            EXPECT_EQ(convert.out.find("TRNG data"), convert.out.rfind("TRNG data"));
            const std::vector<std::uint8_t> written = ReadWholeFile(dir.path / newName, "new level");
            const LevelMap walked = WalkLevel(written, newName, "new level");
            EXPECT_EQ(walked.find(section::kTrngData), nullptr);
            // The sound map comes from the base, never from the source: TR2 keeps 370 entries and
            // TR5 keeps the base's 600, whatever the source's 1024 or 1022.
            EXPECT_EQ(walked.at(section::kSoundMap).count, game == "TR2" ? 370u : 600u);
        }
    }
}

}  // namespace
}  // namespace vosk
