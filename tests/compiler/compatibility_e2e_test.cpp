// The compatibility check inside a conversion: its warnings and the summary line before
// "Conversion done", for every target; the conversion itself goes on as before.

#include <gtest/gtest.h>

#include <algorithm>

#include "checks/check_fixture.h"
#include "convert_fixture.h"

using namespace vosk;
using namespace vosk::test;

namespace {

std::vector<std::string> ConvertPair(const CheckPair& p, const Target& t, const ScratchFolder& dir,
                                     ConvertOptions options = {}) {
    WriteBytes(dir / "source.tr4", gen::Serialize(p.source));
    WriteBytes(dir / t.baseName, gen::Serialize(p.base));
    ConversionRun run;
    Convert(run, dir / "source.tr4", dir / t.baseName, dir / (std::string("new") + UsualExtension(t.version)), options);
    EXPECT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;
    return run.rec.messagesOnly();
}

std::size_t WarningLines(const std::vector<std::string>& lines) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Warning: ", 0) == 0; }));
}

// The line right before "Conversion done".
std::string Summary(const std::vector<std::string>& lines) {
    auto done = std::find(lines.begin(), lines.end(), "Conversion done");
    return done == lines.end() || done == lines.begin() ? "" : *(done - 1);
}

TEST(CompatibilityInConversion, ACleanPairConvertsWithoutWarnings) {
    for (const Target& t : kTargets) {
        SCOPED_TRACE(VersionName(t.version));
        ScratchFolder dir(std::string("check_clean_") + VersionName(t.version));
        std::vector<std::string> lines = ConvertPair(CleanPair(t.version, 11), t, dir);
        EXPECT_EQ(WarningLines(lines), 0u);
        EXPECT_EQ(Summary(lines), "Compatibility check: 0 warnings");
    }
}

// "Erase items" keeps the player alone: a trigger action naming an erased item is left out of
// the floor data the conversion writes, so the check names nothing; a TR5 level keeps its floor
// data as it stands, and the check names the action.
TEST(CompatibilityInConversion, EraseItemsLeavesOutActionsNamingGoneItems) {
    for (const Target& t : kTargets) {
        SCOPED_TRACE(VersionName(t.version));
        ScratchFolder dir(std::string("check_erase_") + VersionName(t.version));
        CheckPair p = CleanPair(t.version, 13);
        p.source.items[3].objectId = 999;  // erased: not a finding
        PointFirstSector(p.source, Trigger(0, 0, 3));
        p.source.soundSources[0].soundId = 1000;  // past every sound map
        std::vector<std::string> lines = ConvertPair(p, t, dir, {.eraseItems = true});
        const bool kept = t.version == LevelVersion::Tr5;
        ASSERT_EQ(WarningLines(lines), kept ? 2u : 1u);
        const bool named = std::find(lines.begin(), lines.end(),
                                     "Warning: 1 trigger names an item past the new level's item count (1): room 0 "
                                     "sector 0,0 (item 3)") != lines.end();
        EXPECT_EQ(named, kept);
        const bool logged = std::find(lines.begin(), lines.end(),
                                      "Floor data: 1 action naming an item the new level does not hold left out (room 0 "
                                      "sector 0,0)") != lines.end();
        EXPECT_EQ(logged, !kept);
        EXPECT_EQ(Summary(lines), kept ? "Compatibility check: 2 warnings" : "Compatibility check: 1 warning");
    }
}

}  // namespace
