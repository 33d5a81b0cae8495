#pragma once
// A reporter that passes every report on to another one, which can change between jobs: the
// extractor session keeps one reporter for its life, while each job on the worker thread has
// its own. Only one thread uses it at a time (the job's, or the window's between jobs).

#include "support/log.h"

namespace vosk::gui {

class RelayReporter : public Reporter {
public:
    explicit RelayReporter(Reporter& fallback) : fallback_(fallback), target_(&fallback) {}

    void setTarget(Reporter* target) { target_ = target ? target : &fallback_; }

    void WriteLog(std::string_view message) override { target_->WriteLog(message); }
    void SetProgress(std::int16_t value) override { target_->SetProgress(value); }
    void ShowMessage(std::string_view title, std::string_view text) override { target_->ShowMessage(title, text); }
    void WriteFileOnly(std::string_view line) override { target_->WriteFileOnly(line); }

private:
    Reporter& fallback_;
    Reporter* target_;
};

}  // namespace vosk::gui
