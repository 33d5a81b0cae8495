#pragma once
// A reporter that drops everything: the benchmarks time the work, not the log.

#include <cstdint>
#include <string_view>

#include "support/log.h"

namespace vosk::bench {

class QuietReporter : public Reporter {
public:
    void WriteLog(std::string_view) override {}
    void SetProgress(std::int16_t) override {}
    void ShowMessage(std::string_view, std::string_view) override {}
    void WriteFileOnly(std::string_view) override {}
};

}  // namespace vosk::bench
