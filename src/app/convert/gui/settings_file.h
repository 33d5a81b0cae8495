#pragma once
// "settings.dat": the level-editor folder and the level list, kept beside the program.
//
//   u32 SettingsMagic (CD 00 00 CD) | u8 LevelCount | LevelCount x 1293-byte entries |
//   256-byte TrleFolder
//
// Entries are written field by field, little-endian, exactly as they were read. The texts are
// UTF-8, or, in a file that older programs wrote on Windows, the system's ANSI code page: a
// file whose texts are not all UTF-8 is read in that code page, and saved in it again as long
// as every text fits there, so that whatever read the file before still reads it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "app/convert/gui/level_entry.h"
#include "support/code_pages.h"

namespace vosk::gui {

inline constexpr std::uint32_t SettingsMagic = 0xCD0000CD;
inline constexpr std::size_t kMaxLevels = 255;  // LevelCount is one byte
inline constexpr const char* kSettingsFileName = "settings.dat";

struct Settings {
    std::vector<LevelEntry> Levels;
    FixedText TrleFolder = UnsetText();
    // The code page the file's texts came in; a new file's are UTF-8.
    unsigned TextCodePage = kUtf8CodePage;
};

// The texts go out in settings.TextCodePage when every one fits there, otherwise in UTF-8.
std::vector<std::uint8_t> EncodeSettings(const Settings& settings);

// Nothing when the bytes do not start with SettingsMagic (a first start). A file that starts
// right but ends early raises LevelError naming "settings.dat" and the offset. Texts that are
// not all UTF-8 are read in `ansiCodePage`, or in Windows-1252 when they are not text there
// either (every byte is a letter in it).
std::optional<Settings> DecodeSettings(std::span<const std::uint8_t> bytes, unsigned ansiCodePage = AnsiCodePage());

// Nothing when the file is missing or is not a settings file.
std::optional<Settings> ReadSettingsFile(const std::filesystem::path& path);

// Writes a new file and then replaces the old one, so a failed save leaves the old file whole.
void WriteSettingsFile(const std::filesystem::path& path, const Settings& settings);

// Appends an entry with empty paths, options cleared and the given name. False when the list
// already holds kMaxLevels entries.
bool AddLevel(Settings& settings, std::string_view name);

}  // namespace vosk::gui
