#include "support/stage_progress.h"

#include <utility>

namespace vosk {

namespace {
constexpr std::chrono::milliseconds kMoment{500};
}  // namespace

StageProgress::StageProgress(std::ostream& out, std::string program)
    : out_(out), program_(std::move(program)), start_(std::chrono::steady_clock::now()) {}

StageProgress::~StageProgress() {
    if (shown_) out_ << "\n";
}

void StageProgress::stage(const char* name) {
    stage_ = name;
    last_ = -1;
}

void StageProgress::WriteLog(std::string_view message) { out_ << program_ << ": " << message << "\n"; }

void StageProgress::SetProgress(std::int16_t value) {
    if (!shown_ && std::chrono::steady_clock::now() - start_ < kMoment) return;
    if (value == last_) return;
    shown_ = true;
    last_ = value;
    out_ << "\r" << program_ << ": " << stage_ << " " << value << "%   " << std::flush;
}

}  // namespace vosk
