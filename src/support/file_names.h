#pragma once
// File names are UTF-8 text inside the programs. On Windows a narrow string is not taken as
// UTF-8 by std::filesystem::path or fopen (they use the ANSI code page), so every file name
// that comes in as text becomes a path here, and files are opened by path with the
// wide-character calls.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace vosk {

// The path a UTF-8 file name names.
std::filesystem::path PathFromUtf8(std::string_view utf8);

// A path as UTF-8 text, for messages and for file names kept as text.
std::string Utf8FromPath(const std::filesystem::path& path);

// fopen by path (wide-character on Windows); null with errno set when it fails.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

}  // namespace vosk
