#pragma once
// The command-line mode's index argument and where a build finds its source level: a TR4
// level directly, or the level the editor's compiler writes for a room file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vosk::gui {

// The number at the start of the text: leading blanks skipped, an optional sign, digits up
// to the first other character; no number at all gives 0. Values too large for an index are
// clamped, which keeps them outside every list.
std::int64_t LeadingNumber(std::string_view text);

// True when the last three characters, upper-cased, are "TR4".
bool IsTr4Path(std::string_view sourceBox);

// A room file's level name: the path without its last four characters (the dot and the
// extension), after its last folder separator.
std::string RoomLevelName(std::string_view sourceBox);

// Where the editor's compiler leaves the level of `levelName`: <TRLE>/DATA/<name>.TR4. When
// that exact name is missing but the DATA folder holds the name in another letter case (file
// names are case-sensitive here, not on the editor's system), that file is taken.
std::filesystem::path CompiledLevelPath(const std::filesystem::path& trleFolder, std::string_view levelName);

}  // namespace vosk::gui
