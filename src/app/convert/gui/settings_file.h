#pragma once
// "settings.dat": the level-editor folder and the level list, kept beside the program.
//
//   u32 SettingsMagic (CD 00 00 CD) | u8 LevelCount | LevelCount x 1293-byte entries |
//   256-byte TrleFolder
//
// Entries are written field by field, little-endian, exactly as they were read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "app/convert/gui/level_entry.h"

namespace vosk::gui {

inline constexpr std::uint32_t SettingsMagic = 0xCD0000CD;
inline constexpr std::size_t kMaxLevels = 255;  // LevelCount is one byte
inline constexpr const char* kSettingsFileName = "settings.dat";

struct Settings {
    std::vector<LevelEntry> Levels;
    FixedText TrleFolder{};
};

std::vector<std::uint8_t> EncodeSettings(const Settings& settings);

// Nothing when the bytes do not start with SettingsMagic (a first start). A file that starts
// right but ends early raises LevelError naming "settings.dat" and the offset.
std::optional<Settings> DecodeSettings(std::span<const std::uint8_t> bytes);

// Nothing when the file is missing or is not a settings file.
std::optional<Settings> ReadSettingsFile(const std::filesystem::path& path);

// Writes a new file and then replaces the old one, so a failed save leaves the old file whole.
void WriteSettingsFile(const std::filesystem::path& path, const Settings& settings);

// Appends an entry with empty paths, options cleared and the given name. False when the list
// already holds kMaxLevels entries.
bool AddLevel(Settings& settings, std::string_view name);

}  // namespace vosk::gui
