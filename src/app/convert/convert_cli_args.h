#pragma once
// The command line of convert-cli:
//   convert-cli SOURCE BASE NEW [--erase-items] [--erase-statics] [--optimize] [--cutscene]
//               [--convert-lights] [--lara-type N] [--weather N] [--uv N] [--work-dir DIR]
//               [--check-only | --strict]
//   convert-cli SOURCE BASE --check-only [options]   (NEW may be left out)

#include <optional>
#include <string>
#include <vector>

#include "compiler/convert_options.h"

namespace vosk {

struct ConvertCliArgs {
    std::string source, base, newLevel;
    ConvertOptions options;
    bool workFolderGiven = false;
    bool checkOnly = false;  // run the compatibility check, write nothing
    bool strict = false;     // convert only when the check finds nothing
};

// Parses the arguments after the program name. On a mistake returns nothing and sets `error`.
std::optional<ConvertCliArgs> ParseConvertCliArgs(const std::vector<std::string>& args, std::string& error);

// True when the source names a TR4 level (its last three characters, upper-cased, are "TR4");
// anything else is a level-editor room file, which this command does not compile.
bool IsTr4SourcePath(const std::string& path);

const char* ConvertCliUsage();

}  // namespace vosk
