#pragma once
// Shared by the fuzz targets: a scratch folder for the files a target writes, and the level
// names the first input byte chooses from, so one target covers every version.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vosk::fuzz {

// A folder of its own for this fuzzing process, removed when the process ends.
const std::filesystem::path& ScratchFolder();

// A level file name for the version the byte picks: .phd, .tub, .tr2 (TR2), .tr2 (TR3), .tr4, .trc.
std::string LevelName(std::uint8_t pick);
inline constexpr int kLevelNames = 6;

// Writes bytes to a file, replacing it.
void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// What the extractor finds beside the program: a few object names and the sound templates.
void WriteExtractorData(const std::filesystem::path& folder);

}  // namespace vosk::fuzz
