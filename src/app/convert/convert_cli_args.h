#pragma once
// The command line of convert-cli: SOURCE BASE NEW and options (listed in ConvertCliUsage).

#include <optional>
#include <string>
#include <vector>

#include "compiler/convert_options.h"

namespace vosk {

struct ConvertCliArgs {
    std::string source, base, newLevel;
    ConvertOptions options;
    bool workFolderGiven = false;
    std::string editorFolder;  // the level editor's folder, whose tom2pc.exe compiles a room-file source
    bool checkOnly = false;  // run the compatibility check, write nothing
    bool strict = false;     // convert only when the check runs and finds nothing
};

// Parses the arguments after the program name. On a mistake returns nothing and sets `error`.
std::optional<ConvertCliArgs> ParseConvertCliArgs(const std::vector<std::string>& args, std::string& error);

// True when the source names a TR4 level (its last three characters, upper-cased, are "TR4");
// anything else is a level-editor room file, which the editor's compiler turns into one first.
bool IsTr4SourcePath(const std::string& path);

// The --help text for the command started as `name`: the command, the exit statuses and one
// line per option.
std::string ConvertCliUsage(const std::string& name);

}  // namespace vosk
