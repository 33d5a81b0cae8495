/*
 * Turns findings into text. Each Finding becomes one warning line with its examples and a count of
 * the places left unlisted. FindingList folds the places it gathered into one Finding, and a
 * check's result becomes the line that closes the check.
 */
#include "checks/findings.h"

namespace vosk {

std::string Finding::line() const {
    std::string out = std::string(kWarningLead) + text;
    for (std::size_t i = 0; i < examples.size(); ++i) out += (i == 0 ? ": " : "; ") + examples[i];
    if (unlisted > 0) out += "; and " + std::to_string(unlisted) + " more";
    return out;
}

void FindingList::report(const std::string& one, const std::string& many, std::vector<Finding>& out) {
    if (count_ == 0) return;
    // The unlisted count is the count less the examples kept: 13 places with 10 examples become
    // "13 ..." ending "; and 3 more".
    out.push_back({std::to_string(count_) + " " + (count_ == 1 ? one : many), examples_, count_ - examples_.size()});
}

std::size_t LogFindings(const std::vector<Finding>& findings, Reporter& report) {
    for (const Finding& f : findings) report.WriteLog(f.line());
    return findings.size();
}

std::string CheckSummaryLine(const CheckResult& result) {
    if (!result.run) return "Compatibility check: not checked";
    const std::size_t warnings = result.warnings;
    return "Compatibility check: " + std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
}

}  // namespace vosk
