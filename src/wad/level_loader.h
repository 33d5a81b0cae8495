#pragma once
// The extractor's loader: reads a level of any version from its first byte to its object
// textures and keeps what an object set is made from. Every step is announced on the log and
// the progress bar.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "support/log.h"
#include "wad/level_tables.h"

namespace vosk {

// The only work file the loader leaves: a text dump of a TR5 level's object textures.
inline constexpr const char* kTextureDumpFile = "texture.txt";

// Loads the level at `path`. Returns nothing when the load fails; the failure has then been
// reported (a message box and a log line naming what went wrong and where). When `workDir`
// is not empty, a TR5 load writes "texture.txt" there; everything else is held in memory.
std::optional<LoadedLevel> LoadLevel(const std::string& path, const std::filesystem::path& workDir,
                                     Reporter& report);

// The same for a level already in memory; `path` decides the version with the first word.
std::optional<LoadedLevel> LoadLevel(std::span<const std::uint8_t> bytes, const std::string& path,
                                     const std::filesystem::path& workDir, Reporter& report);

}  // namespace vosk
