#include "support/log_sinks.h"

#include <cerrno>
#include <cstring>

#include "support/console_text.h"
#include "support/errors.h"
#include "support/file_names.h"

namespace vosk {

LogFileSink::LogFileSink(const std::filesystem::path& folder, const Log& clockSource)
    : clockSource_(clockSource), path_(folder / kFileName) {
    file_ = OpenFile(path_, "wb");
    if (!file_) {
        throw LevelError(ErrorKind::FileAccess, "cannot create " + path_.string() + ": " + std::strerror(errno),
                         {kFileName, "", ErrorPlace::kNoOffset});
    }
    auto now = clockSource_.now();
    writeLine(std::string("VOSK ") + kVersion);
    writeLine(FormatDateTime(now));
    writeLine(std::string(40, '='));
    writeLine("[" + FormatDateTime(now) + "] Begins log");
}

LogFileSink::~LogFileSink() { close(); }

void LogFileSink::close() {
    if (!file_) return;
    writeLine("[" + FormatDateTime(clockSource_.now()) + "] VOSK ends");
    std::fclose(file_);
    file_ = nullptr;
}

void LogFileSink::writeLine(std::string_view line) {
    if (!file_) return;
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fwrite("\r\n", 1, 2, file_);
    std::fflush(file_);  // the log must survive a crash of the program
}

void StreamSink::OnLine(std::string_view line) {
    PrintText(lines_, std::string(line) + "\n");
}

void StreamSink::OnMessage(std::string_view title, std::string_view text) {
    PrintText(messages_, std::string(title) + ": " + std::string(text) + "\n");
}

std::vector<std::string> RecordingSink::messagesOnly() const {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const auto& l : lines) out.emplace_back(MessageOfLine(l));
    return out;
}

bool RecordingSink::hasLine(std::string_view message) const {
    for (const auto& m : messagesOnly()) {
        if (m == message) return true;
    }
    return false;
}

}  // namespace vosk
