#pragma once
#include <string>
#include <string_view>

namespace vosk {

// True when s is not empty and holds only the digits 0-9.
bool IsAllDigits(std::string_view s);

// The part of a path before its last separator, '\' or '/'. A path without a separator
// has no folder part: the result is empty.
std::string FolderOf(std::string_view path);

// Upper-cased copy of ASCII text.
std::string ToUpperAscii(std::string_view s);

}  // namespace vosk
