#pragma once
// Helpers shared by the extractor's tests: a recording reporter, a fresh temporary folder,
// and generated levels written to disk.

#include <filesystem>
#include <string>
#include <vector>

#include "support/binary_file.h"
#include "support/log_sinks.h"
#include "tools/levelgen/levelgen.h"

namespace vosk::test {

struct Recorded {
    Log log;
    RecordingSink rec;
    Recorded() { log.addSink(rec); }
};

// An empty folder of its own for one test.
inline std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("vosk_wad_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Writes the level under its usual file name in `dir` and returns the path.
inline std::string WriteLevel(const gen::Level& level, const std::filesystem::path& dir, std::uint32_t seed = 1) {
    auto path = dir / gen::DefaultFileName(level.version, seed);
    WriteWholeFile(path, gen::Serialize(level), "generated level");
    return path.string();
}

inline const LevelVersion kAllVersions[] = {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2,
                                            LevelVersion::Tr3, LevelVersion::Tr4, LevelVersion::Tr5};

}  // namespace vosk::test
