#include <gtest/gtest.h>

#include <filesystem>

#include "support/binary_file.h"
#include "support/log.h"
#include "support/log_sinks.h"

using namespace vosk;
namespace fs = std::filesystem;

namespace {

std::chrono::system_clock::time_point FixedTime() {
    std::tm t{};
    t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 16, t.tm_hour = 9, t.tm_min = 5, t.tm_sec = 7;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

std::string ReadText(const fs::path& p) {
    auto bytes = ReadWholeFile(p, "log");
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(Log, LinesAreStampedAndReachEverySink) {
    Log log([] { return FixedTime(); });
    RecordingSink a, b;
    log.addSink(a);
    log.addSink(b);
    log.WriteLog("Reading rooms");
    log.WriteLog("");
    log.SetProgress(40);
    log.ShowMessage("Error", "Base level is TR4");
    ASSERT_EQ(a.lines.size(), 2u);
    EXPECT_EQ(a.lines[0], "[09:05:07] Reading rooms");
    EXPECT_EQ(a.lines[1], "[09:05:07] ");  // an empty message keeps the blank
    EXPECT_EQ(b.lines, a.lines);
    EXPECT_EQ(a.progress, std::vector<std::int16_t>{40});
    ASSERT_EQ(a.messages.size(), 1u);
    EXPECT_EQ(a.messages[0].title, "Error");
    EXPECT_TRUE(a.hasLine("Reading rooms"));
}

TEST(Log, LogFileHasBannerMarkerAndEndLineWithCrLf) {
    fs::path dir = fs::temp_directory_path() / ("vosk_log_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Log log([] { return FixedTime(); });
    {
        LogFileSink file(dir, log);
        log.addSink(file);
        log.ConversionMarker();
        log.WriteLog("Conversion done");
        log.removeSink(file);
    }
    EXPECT_EQ(ReadText(dir / "vosk.log"),
              "VOSK 1.0.6\r\n"
              "2026-12-16 09:05:07\r\n" +
                  std::string(40, '=') +
                  "\r\n"
                  "[2026-12-16 09:05:07] Begins log\r\n"
                  "\r\nConversion begins\r\n\r\n"
                  "[09:05:07] Conversion done\r\n"
                  "[2026-12-16 09:05:07] VOSK ends\r\n");

    // A second start truncates the file: only its own banner remains.
    { LogFileSink again(dir, log); }
    EXPECT_EQ(ReadText(dir / "vosk.log").find("Conversion done"), std::string::npos);
    fs::remove_all(dir);
}

TEST(Log, FileOnlyLinesStayOutOfTheList) {
    Log log;
    RecordingSink list;
    log.addSink(list);
    log.ConversionMarker();
    EXPECT_TRUE(list.lines.empty());
    EXPECT_EQ(list.fileOnly, (std::vector<std::string>{"", "Conversion begins", ""}));
}
