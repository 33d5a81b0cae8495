#pragma once
// The places log lines go: the log file "vosk.log", standard output or error for command
// lines, an in-memory list for windows, and a recorder for tests.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/log.h"

namespace vosk {

// The log file: truncated and given its banner when opened, an end line when closed.
// Lines end in CR LF.
class LogFileSink : public LogSink {
public:
    static constexpr const char* kFileName = "vosk.log";
    static constexpr const char* kVersion = "1.0.6";

    // Opens `folder`/vosk.log. Throws LevelError (file access) when it cannot be created.
    LogFileSink(const std::filesystem::path& folder, const Log& clockSource);
    ~LogFileSink() override;
    LogFileSink(const LogFileSink&) = delete;
    LogFileSink& operator=(const LogFileSink&) = delete;

    void OnLine(std::string_view line) override { writeLine(line); }
    void OnFileOnly(std::string_view line) override { writeLine(line); }

    // Writes "[date time] VOSK ends" and closes the file (also done by the destructor).
    void close();
    const std::filesystem::path& path() const { return path_; }

private:
    void writeLine(std::string_view line);

    const Log& clockSource_;
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
};

// Prints each line to a stream (standard output for command lines). Messages go to
// `messages` (standard error) as "title: text".
class StreamSink : public LogSink {
public:
    explicit StreamSink(std::FILE* lines = stdout, std::FILE* messages = stderr) : lines_(lines), messages_(messages) {}
    void OnLine(std::string_view line) override;
    void OnMessage(std::string_view title, std::string_view text) override;

private:
    std::FILE* lines_;
    std::FILE* messages_;
};

// Keeps every report in memory: the recorder for tests, and the list a window shows.
class RecordingSink : public LogSink {
public:
    struct Message {
        std::string title;
        std::string text;
    };

    void OnLine(std::string_view line) override { lines.emplace_back(line); }
    void OnFileOnly(std::string_view line) override { fileOnly.emplace_back(line); }
    void OnProgress(std::int16_t v) override { progress.push_back(v); }
    void OnMessage(std::string_view title, std::string_view text) override {
        messages.push_back({std::string(title), std::string(text)});
    }

    // The lines without their "[time] " stamp.
    std::vector<std::string> messagesOnly() const;
    bool hasLine(std::string_view message) const;

    std::vector<std::string> lines;
    std::vector<std::string> fileOnly;
    std::vector<std::int16_t> progress;
    std::vector<Message> messages;
};

}  // namespace vosk
