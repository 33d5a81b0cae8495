// "Build all": the summary of how each listed level ended, and which log lines count as
// warnings.
#include <gtest/gtest.h>

#include "app/convert/gui/build_all.h"

namespace vosk::gui {
namespace {

TEST(BuildAllSummary, TotalsFirstThenEveryLevelInListOrder) {
    const std::vector<LevelBuildOutcome> outcomes = {
        {"Castle", true, 0}, {"Tomb", true, 1}, {"City", false, 3}, {"Coast", true, 2}};
    EXPECT_EQ(BuildAllSummary(outcomes), (std::vector<std::string>{
                                             "Build all: 4 levels, 1 done, 2 done with warnings, 1 failed",
                                             "   0 Castle: done",
                                             "   1 Tomb: done with 1 warning",
                                             "   2 City: failed",
                                             "   3 Coast: done with 2 warnings",
                                         }));
    EXPECT_FALSE(AllLevelsDone(outcomes));
}

TEST(BuildAllSummary, WarningsDoNotMakeALevelFail) {
    const std::vector<LevelBuildOutcome> outcomes = {{"Castle", true, 0}, {"Tomb", true, 5}};
    EXPECT_TRUE(AllLevelsDone(outcomes));
    EXPECT_EQ(BuildAllSummary(outcomes).front(), "Build all: 2 levels, 1 done, 1 done with warnings, 0 failed");
    EXPECT_EQ(BuildAllSummary({{"Only", false, 0}}).front(), "Build all: 1 level, 0 done, 0 done with warnings, 1 failed");
}

TEST(WarningCounter, CountsLinesThatStartWithTheWarningLead) {
    WarningCounter counter;
    Log log([] { return std::chrono::system_clock::time_point{}; });
    log.addSink(counter);
    log.WriteLog("Warning: the texture optimiser /x/toptimizer.exe was not found");
    log.WriteLog("Converting rooms");
    log.WriteLog("ConvertLevel() -> Error: Warning: inside an error is no warning");
    log.WriteLog("warning: lower case is not the documented form");
    log.WriteLog("Warning: second");
    EXPECT_EQ(counter.count(), 2);
    counter.reset();
    EXPECT_EQ(counter.count(), 0);
    log.WriteLog("Warning: after the reset");
    EXPECT_EQ(counter.count(), 1);
}

}  // namespace
}  // namespace vosk::gui
