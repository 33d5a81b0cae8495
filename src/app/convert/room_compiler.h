#pragma once
// The level editor's room compiler (tom2pc.exe in the editor's folder) and where it leaves
// the level it compiles. It is started with an argument list, never a command line for a
// shell; elsewhere than Windows it runs through wine. The window starts it its own way
// (asynchronously); convert-cli waits for it with CompileRoomFile.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/log.h"

namespace vosk {

struct ExternalCommand {
    std::string program;
    std::vector<std::string> arguments;
    std::filesystem::path workingDirectory;
};

inline constexpr const char* kRoomCompiler = "tom2pc.exe";

// `wine` is the wine program when it is installed. Nothing when the compiler cannot be
// started on this system (a Windows program without wine).
std::optional<ExternalCommand> RoomCompilerCommand(const std::filesystem::path& trleFolder,
                                                   const std::string& roomFile,
                                                   const std::optional<std::filesystem::path>& wine);

// A room file's level name: the path without its last four characters (the dot and the
// extension), after its last folder separator.
std::string RoomLevelName(std::string_view sourceBox);

// Where the editor's compiler leaves the level of `levelName`: <TRLE>/DATA/<name>.TR4. When
// that exact name is missing but the DATA folder holds the name in another letter case (file
// names are case-sensitive here, not on the editor's system), that file is taken.
std::filesystem::path CompiledLevelPath(const std::filesystem::path& trleFolder, std::string_view levelName);

// The log lines of a compiler that could not be started, and of one that ended otherwise
// than with status 0 (nothing when it ended well).
std::string RoomCompilerNotStartedLine(const std::string& program, const std::string& why);
std::string RoomCompilerMissingWineLine(const std::filesystem::path& trleFolder);
std::optional<std::string> RoomCompilerEndLine(bool normalExit, int status);

// Runs the compiler on `roomFile` from the editor's folder and waits for it, logging as the
// window's "Build level" does ("Compiling TOM", then how it ended). The level it wrote, to be
// converted next; nothing when it could not be started. A compiler that ended badly still
// gives the level's place: the conversion then reports what it finds there.
std::optional<std::filesystem::path> CompileRoomFile(const std::filesystem::path& trleFolder,
                                                     const std::string& roomFile, Log& log);

}  // namespace vosk
