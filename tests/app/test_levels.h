#pragma once
// Generated levels written to a folder for the window tests.

#include <QString>
#include <filesystem>
#include <string>

#include "support/binary_file.h"
#include "tools/levelgen/levelgen.h"

namespace vosk::gui::testing {

inline std::filesystem::path WriteGeneratedLevel(const std::filesystem::path& folder, LevelVersion version,
                                                 std::uint32_t seed, const std::string& name) {
    gen::GenOptions options;
    options.version = version;
    options.seed = seed;
    std::filesystem::path path = folder / name;
    WriteWholeFile(path, gen::GenerateLevel(options), "generated level");
    return path;
}

inline QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

}  // namespace vosk::gui::testing
