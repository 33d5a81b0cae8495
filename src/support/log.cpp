#include "support/log.h"

#include <algorithm>
#include <ctime>

namespace vosk {

namespace {

std::string Format(std::chrono::system_clock::time_point t, const char* pattern) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &tt);
#else
    localtime_r(&tt, &parts);
#endif
    char buf[64];
    std::size_t n = std::strftime(buf, sizeof buf, pattern, &parts);
    return std::string(buf, n);
}

}  // namespace

std::string FormatTime(std::chrono::system_clock::time_point t) { return Format(t, "%H:%M:%S"); }

std::string FormatDateTime(std::chrono::system_clock::time_point t) { return Format(t, "%Y-%m-%d %H:%M:%S"); }

Log::Log(ClockFn clock) : clock_(clock ? std::move(clock) : ClockFn([] { return std::chrono::system_clock::now(); })) {}

void Log::removeSink(LogSink& sink) { sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), &sink), sinks_.end()); }

void Log::WriteLog(std::string_view message) {
    std::string line = "[" + FormatTime(clock_()) + "] ";
    line.append(message);
    for (LogSink* s : sinks_) s->OnLine(line);
}

void Log::SetProgress(std::int16_t value) {
    for (LogSink* s : sinks_) s->OnProgress(value);
}

void Log::ShowMessage(std::string_view title, std::string_view text) {
    for (LogSink* s : sinks_) s->OnMessage(title, text);
}

void Log::WriteFileOnly(std::string_view line) {
    for (LogSink* s : sinks_) s->OnFileOnly(line);
}

void Log::ConversionMarker() {
    WriteFileOnly("");
    WriteFileOnly("Conversion begins");
    WriteFileOnly("");
}

std::string_view MessageOfLine(std::string_view stampedLine) {
    const std::size_t cut = stampedLine.find("] ");
    return cut == std::string_view::npos ? stampedLine : stampedLine.substr(cut + 2);
}

bool IsWarningLine(std::string_view stampedLine) {
    const std::string_view message = MessageOfLine(stampedLine);
    return message.starts_with(kWarningLead) || message.starts_with(kCheckNotRunLead);
}

}  // namespace vosk
