#pragma once
// The log and progress interface the pipelines report through. A line is
// "[" + time + "] " + message; sinks decide where it goes (the window's list, the log file,
// standard output, a test recorder).

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vosk {

// What a running job reports. The window, the command lines and the tests implement it
// (usually through `Log` and its sinks).
class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void WriteLog(std::string_view message) = 0;
    virtual void SetProgress(std::int16_t value) = 0;
    // A message box the pipeline shows (title "Error" for wrong choices and the error exit).
    virtual void ShowMessage(std::string_view title, std::string_view text) = 0;
    // A raw line for the log file only, without time stamp (the conversion marker).
    virtual void WriteFileOnly(std::string_view line) = 0;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void OnLine(std::string_view stampedLine) = 0;
    virtual void OnFileOnly(std::string_view) {}
    virtual void OnProgress(std::int16_t) {}
    virtual void OnMessage(std::string_view, std::string_view) {}
};

using ClockFn = std::function<std::chrono::system_clock::time_point()>;

// A line that warns begins with this, after its time stamp.
inline constexpr std::string_view kWarningLead = "Warning: ";
// The error line of a compatibility check that could not read a level: no pass.
inline constexpr std::string_view kCheckNotRunLead = "Compatibility check not run: ";

// The message of a stamped line ("[HH:MM:SS] message"); a line without a stamp is its own.
std::string_view MessageOfLine(std::string_view stampedLine);
// Warnings, and a check that could not run: the lines the windows mark and count.
bool IsWarningLine(std::string_view stampedLine);

// "HH:MM:SS" and "YYYY-MM-DD HH:MM:SS" in local time.
std::string FormatTime(std::chrono::system_clock::time_point t);
std::string FormatDateTime(std::chrono::system_clock::time_point t);

// Fans every report out to its sinks. Sinks are borrowed and must outlive the log.
class Log : public Reporter {
public:
    explicit Log(ClockFn clock = {});

    void addSink(LogSink& sink) { sinks_.push_back(&sink); }
    void removeSink(LogSink& sink);

    void WriteLog(std::string_view message) override;
    void SetProgress(std::int16_t value) override;
    void ShowMessage(std::string_view title, std::string_view text) override;
    void WriteFileOnly(std::string_view line) override;

    // Writes the three file-only lines that open each conversion's block in the log file.
    void ConversionMarker();

    std::chrono::system_clock::time_point now() const { return clock_(); }

private:
    ClockFn clock_;
    std::vector<LogSink*> sinks_;
};

}  // namespace vosk
