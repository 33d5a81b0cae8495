#pragma once
// The command-line mode's index argument and whether a build's source is a TR4 level (a
// room file goes through the editor's compiler first, app/convert/room_compiler.h).

#include <cstdint>
#include <string>
#include <string_view>

namespace vosk::gui {

// The number at the start of the text: leading blanks skipped, an optional sign, digits up
// to the first other character; no number at all gives 0. Values too large for an index are
// clamped, which keeps them outside every list.
std::int64_t LeadingNumber(std::string_view text);

// True when the last three characters, upper-cased, are "TR4".
bool IsTr4Path(std::string_view sourceBox);

}  // namespace vosk::gui
