#pragma once
// What the compatibility check finds, and how it is told: one log line per finding, beginning
// with "Warning: ", with its count and the first examples.

#include <cstdint>
#include <string>
#include <vector>

#include "support/log.h"

namespace vosk {

struct Finding {
    std::string text;                   // what was found, count included
    std::vector<std::string> examples;  // the first few places
    std::uint64_t unlisted = 0;         // places not listed as examples

    // "Warning: " + text, then ": " and the examples, then "; and N more".
    std::string line() const;
};

// Gathers the places of one kind of finding; keeps the first few as examples.
class FindingList {
public:
    static constexpr std::size_t kExamples = 10;

    void add(std::string example) {
        if (examples_.size() < kExamples) examples_.push_back(std::move(example));
        ++count_;
    }
    std::uint64_t count() const { return count_; }
    // Appends a finding "<count> <one or many>" to `out` when anything was added; `one` and
    // `many` say the same for one place and for several.
    void report(const std::string& one, const std::string& many, std::vector<Finding>& out);

private:
    std::vector<std::string> examples_;
    std::uint64_t count_ = 0;
};

// Logs each finding's line; returns how many were logged.
std::size_t LogFindings(const std::vector<Finding>& findings, Reporter& report);

// What a check came to. One that could not read a level found nothing and passes nothing.
struct CheckResult {
    bool run = false;
    std::size_t warnings = 0;

    bool passed() const { return run && warnings == 0; }
};

// The line that ends a check: "Compatibility check: N warnings" ("1 warning"), or
// "Compatibility check: not checked".
std::string CheckSummaryLine(const CheckResult& result);

}  // namespace vosk
