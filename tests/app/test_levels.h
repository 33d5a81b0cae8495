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

// A TR4 level as the level editor's extended engine (TRNG) builds it: a sound map of
// `mapEntries` (more than the game's 370) and a TRNG block of `trngBytes` at the end.
inline std::filesystem::path WriteTrngLevel(const std::filesystem::path& folder, std::uint32_t seed,
                                            const std::string& name, int mapEntries = 1024, int trngBytes = 4096) {
    gen::GenOptions options;
    options.version = LevelVersion::Tr4;
    options.seed = seed;
    options.soundMapEntries = mapEntries;
    options.trngDataBytes = trngBytes;
    std::filesystem::path path = folder / name;
    WriteWholeFile(path, gen::GenerateLevel(options), "generated level");
    return path;
}

inline QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

}  // namespace vosk::gui::testing
