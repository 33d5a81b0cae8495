#pragma once
// Shared set-up of the conversion tests: a scratch folder per test, generated levels written
// into it, and a conversion run with a recording log.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "compiler/convert_level.h"
#include "support/binary_file.h"
#include "support/log_sinks.h"
#include "tools/levelgen/levelgen.h"

namespace vosk::test {

namespace fs = std::filesystem;

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name) {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("vosk_conv_" + name + "_" + (info ? std::string(info->name()) : "") + "_" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

inline void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) { WriteWholeFile(p, bytes, "test"); }
inline std::vector<std::uint8_t> ReadBytes(const fs::path& p) { return ReadWholeFile(p, "test"); }

// Every target version with a base file name its version is recognised by.
struct Target {
    LevelVersion version;
    const char* baseName;
};
inline constexpr Target kTargets[] = {{LevelVersion::Tr1, "base.phd"}, {LevelVersion::Tub, "base.tub"},
                                      {LevelVersion::Tr2, "base.tr2"}, {LevelVersion::Tr3, "base.tr2"},
                                      {LevelVersion::Tr5, "base.trc"}};
inline void PrintTo(const Target& t, std::ostream* os) { *os << VersionName(t.version); }

struct ConversionRun {
    ConvertResult result;
    RecordingSink rec;
};

inline void Convert(ConversionRun& run, const fs::path& source, const fs::path& base, const fs::path& newLevel,
                    ConvertOptions options) {
    Log log;
    log.addSink(run.rec);
    if (options.workFolder.empty()) options.workFolder = newLevel.parent_path();
    run.result = ConvertLevel(source, base, newLevel, options, log);
}

}  // namespace vosk::test
