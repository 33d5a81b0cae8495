#pragma once
// The command line's arguments as UTF-8 text. On Windows main's argv holds them in the ANSI
// code page, which cannot hold every letter of a file name; they are read again from the wide
// command line there.

#include <string>
#include <vector>

namespace vosk {

// argv[1..argc-1] as UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace vosk
