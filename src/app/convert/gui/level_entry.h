#pragma once
// One named conversion of the level list: three paths, a name and the options, held as the
// settings file stores them so that a load and a save give back the same bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vosk::gui {

inline constexpr std::size_t kTextFieldSize = 256;

// A fixed-length text of the settings file, 256 bytes there: left-aligned, padded with blanks;
// a field that was never set holds zero bytes. Held here as UTF-8, the whole field, padding
// included: 256 bytes, or more for a field read from a file in a one-byte code page (an
// accented letter takes two bytes here), which goes back into that code page letter for letter.
using FixedText = std::string;

// A field that was never set.
inline FixedText UnsetText() { return FixedText(kTextFieldSize, '\0'); }

// Stores text cut to 256 bytes (never in the middle of a UTF-8 sequence) and pads with blanks.
void SetFixedText(FixedText& field, std::string_view text);
// The text up to the first zero byte, with trailing blanks removed: what a box shows.
std::string ShownText(const FixedText& field);
// The text up to the first zero byte, trailing blanks kept: what the level list shows.
std::string StoredText(const FixedText& field);

// -1 set, 0 clear, as the file stores flags.
inline constexpr std::int16_t kFlagSet = -1;
inline constexpr std::int16_t kFlagClear = 0;
inline std::int16_t FlagOf(bool on) { return on ? kFlagSet : kFlagClear; }
inline bool IsSet(std::int16_t flag) { return flag != 0; }

struct LevelEntry {
    FixedText SourcePath = UnsetText();
    FixedText BasePath = UnsetText();
    FixedText NewPath = UnsetText();
    FixedText Name = UnsetText();
    std::int16_t WeatherIndex = 0;     // "Weather:" item, 0 to 2
    std::int16_t LaraTypeIndex = 0;    // "Lara type:" item, 0 to 4
    std::int16_t OptimizeTextures = 0;
    std::int16_t Cutscene = 0;
    std::int16_t EraseStatics = 0;
    std::int16_t EraseItems = 0;
    std::uint8_t UvRange = 0;
    std::array<std::uint8_t, 256> Reserved{};  // kept as read, never interpreted
};

inline constexpr std::size_t kLevelEntryFileSize = 4 * kTextFieldSize + 6 * 2 + 1 + 256;
static_assert(kLevelEntryFileSize == 1293);

// The "UV Range:" rule: all decimal digits and at most 255. Anything else (empty text, a
// sign, a letter, 256 and up) gives nothing, and the box gets the stored value back.
std::optional<std::uint8_t> ParseUvRange(std::string_view text);

}  // namespace vosk::gui
