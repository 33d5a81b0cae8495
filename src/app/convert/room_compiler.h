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

#include "support/errors.h"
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

// The log lines of a compiler that could not be started.
std::string RoomCompilerNotStartedLine(const std::string& program, const std::string& why);
std::string RoomCompilerMissingWineLine(const std::filesystem::path& trleFolder);

// The compiled level's place as the compiler starts: which file answers for the level name and
// when it was last written. A level found there afterwards is the compiler's work only when it
// appeared or was written since (its time changed: file times are coarser than the clock, so
// the moment of starting itself is no safe yardstick).
struct CompiledLevelBefore {
    std::filesystem::path path;
    std::optional<std::filesystem::file_time_type> written;
};
CompiledLevelBefore NoteCompiledLevel(const std::filesystem::path& trleFolder, std::string_view levelName);

// How the compiler ended, as the caller's process API tells it.
struct RoomCompilerEnd {
    bool normalExit = false;
    int status = 0;
};

// A compile that leaves nothing to convert: the compiler stopped abnormally or with a failure
// status, or it ended well but left no level written since `before`. The error names the
// status and the level's path; nothing when the level at CompiledLevelPath is the compiler's.
std::optional<LevelError> FailedRoomCompile(const CompiledLevelBefore& before, const std::filesystem::path& trleFolder,
                                            std::string_view levelName, RoomCompilerEnd end);

// The same for the command-line mode, after a batch file has run the compiler: the status the
// batch passes on (nothing when it passed none), and a level older than its room file, which
// the compiler cannot have written from that room file. A room file that cannot be found is
// no yardstick.
std::optional<LevelError> StaleCompiledLevel(const std::filesystem::path& level, const std::filesystem::path& roomFile,
                                             std::optional<int> status);

// What a compile that gave no level to convert ends with, beside its log lines.
struct RoomCompileResult {
    std::optional<std::filesystem::path> level;  // the compiled level, to be converted next
    std::string failure;                         // why there is none, for the user
};

// Runs the compiler on `roomFile` from the editor's folder and waits for it, logging as the
// window's "Build level" does ("Compiling TOM", then what went wrong). A compiler that could
// not be started, or a failed compile (FailedRoomCompile, logged as an error exit), gives no
// level.
RoomCompileResult CompileRoomFile(const std::filesystem::path& trleFolder, const std::string& roomFile, Log& log);

}  // namespace vosk
