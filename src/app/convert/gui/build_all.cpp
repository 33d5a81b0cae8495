#include "app/convert/gui/build_all.h"

#include <algorithm>

namespace vosk::gui {

namespace {

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

std::vector<std::string> BuildAllSummary(const std::vector<LevelBuildOutcome>& outcomes) {
    std::vector<std::string> lines(1);  // the totals, filled in below
    int done = 0, withWarnings = 0, failed = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const LevelBuildOutcome& o = outcomes[i];
        std::string state;
        if (!o.done) {
            state = "failed";
            ++failed;
        } else if (o.warnings > 0) {
            state = "done with " + Plural(o.warnings, "warning", "warnings");
            ++withWarnings;
        } else {
            state = "done";
            ++done;
        }
        lines.push_back("   " + std::to_string(i) + " " + o.name + ": " + state);
    }
    lines.front() = ("Build all: " + Plural(static_cast<int>(outcomes.size()), "level", "levels") + ", " +
                    std::to_string(done) + " done, " + std::to_string(withWarnings) + " done with warnings, " +
                    std::to_string(failed) + " failed");
    return lines;
}

std::string BuildWarningsLine(int warnings) {
    if (warnings == 0) return "This build: no warnings";
    return "This build: " + Plural(warnings, "warning", "warnings") + " (marked in the list)";
}

bool AllLevelsDone(const std::vector<LevelBuildOutcome>& outcomes) {
    return std::all_of(outcomes.begin(), outcomes.end(), [](const LevelBuildOutcome& o) { return o.done; });
}

void WarningCounter::OnLine(std::string_view stampedLine) {
    if (IsWarningLine(stampedLine)) ++count_;
}

}  // namespace vosk::gui
