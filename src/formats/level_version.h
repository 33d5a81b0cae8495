#pragma once
// Level versions, their version words and recognition by first word and file name.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vosk {

// The numbering is fixed: steps compare ranges (below Tr2 means TR1 and Unfinished Business;
// Tr4 and up means TR4 and TR5).
enum class LevelVersion : std::int32_t { Tr1 = 1, Tub = 2, Tr2 = 3, Tr3 = 4, Tr4 = 5, Tr5 = 6 };

inline constexpr std::uint32_t kVersionWordTr1 = 0x00000020;     // also Unfinished Business
inline constexpr std::uint32_t kVersionWordTr2 = 0x0000002D;
inline constexpr std::uint32_t kVersionWordTr3a = 0xFF080038;
inline constexpr std::uint32_t kVersionWordTr3b = 0xFF180038;
inline constexpr std::uint32_t kVersionWordTr4 = 0x00345254;     // "TR4\0", also TR5
inline constexpr std::uint32_t kVersionWordTr4Alt = 0xFFFFFFF0;  // taken as TR4 by the TR4 reader only

// Which readers accept the alternative TR4 word.
enum class AltTr4Word { Refuse, AcceptAsTr4 };

// The version a level with this first word and this path has, or nothing when the word is
// not a level's. The extension rule: the rightmost three characters of the path, upper-cased,
// "TUB" turns word 0x20 into Unfinished Business and "TRC" turns "TR4\0" into TR5.
std::optional<LevelVersion> DetectVersion(std::uint32_t versionWord, std::string_view path,
                                          AltTr4Word alt = AltTr4Word::Refuse);

const char* VersionName(LevelVersion v);          // "TR1", "TUB", "TR2", "TR3", "TR4", "TR5"
std::optional<LevelVersion> ParseVersionName(std::string_view name);  // case-insensitive
std::uint32_t VersionWord(LevelVersion v);        // the word a writer puts first (TR3: 0xFF180038)
const char* UsualExtension(LevelVersion v);       // ".phd", ".tub", ".tr2", ".tr2", ".tr4", ".trc"

constexpr bool operator<(LevelVersion a, LevelVersion b) {
    return static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b);
}

}  // namespace vosk
