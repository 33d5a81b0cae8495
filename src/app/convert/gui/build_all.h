#pragma once
// "Build all": every listed level built in list order, then a summary of how each one ended.
// The rules here have no Qt in them; the window and `convert --all` drive them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/log.h"

namespace vosk::gui {

// How one level of a "Build all" ended.
struct LevelBuildOutcome {
    std::string name;
    bool done = false;   // reached "Conversion done"
    int warnings = 0;    // "Warning: " lines logged during its build
};

// The summary lines, one per level in list order, then the totals:
//   "Build all: 3 levels, 1 done, 1 done with warnings, 1 failed"
std::vector<std::string> BuildAllSummary(const std::vector<LevelBuildOutcome>& outcomes);

// True when every level reached "Conversion done" (warnings or not).
bool AllLevelsDone(const std::vector<LevelBuildOutcome>& outcomes);

// The line at the end of a finished build: "This build: 3 warnings (marked in the list)",
// "This build: no warnings".
std::string BuildWarningsLine(int warnings);

// Counts the log lines that are warnings ("Warning: " after the time stamp).
class WarningCounter : public LogSink {
public:
    void OnLine(std::string_view stampedLine) override;
    void reset() { count_ = 0; }
    int count() const { return count_; }

private:
    int count_ = 0;
};

}  // namespace vosk::gui
