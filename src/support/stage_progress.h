#pragma once
// Progress of a command line's long step on a terminal: the share done of each stage
// ("drawing 40%"), rewritten in place on one line, once the work has taken longer than a
// moment; quiet for work that ends sooner.

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include "support/log.h"

namespace vosk {

class StageProgress : public Reporter {
public:
    // Lines begin with "`program`: ".
    StageProgress(std::ostream& out, std::string program);
    ~StageProgress() override;  // ends the progress line when one was shown

    void stage(const char* name);
    void WriteLog(std::string_view message) override;
    void SetProgress(std::int16_t value) override;
    void ShowMessage(std::string_view, std::string_view text) override { WriteLog(text); }
    void WriteFileOnly(std::string_view) override {}

private:
    std::ostream& out_;
    std::string program_;
    std::chrono::steady_clock::time_point start_;
    const char* stage_ = "";
    bool shown_ = false;
    std::int16_t last_ = -1;
};

}  // namespace vosk
