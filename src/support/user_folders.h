#pragma once
// Where the programs keep their own files. A portable copy (its folder writable) keeps them
// beside the program, as level builders expect; an installed copy writes them in the user's
// folders and never into the program's folder:
//
//   log and work files   $XDG_STATE_HOME/vosk   (default ~/.local/state/vosk;  Windows %LOCALAPPDATA%\vosk)
//   settings             $XDG_CONFIG_HOME/vosk  (default ~/.config/vosk;       Windows %LOCALAPPDATA%\vosk)

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vosk {

// The user's folders as the help names them on this system.
#ifdef _WIN32
inline constexpr const char* kStateFolderHelp = "%LOCALAPPDATA%\\vosk";
inline constexpr const char* kConfigFolderHelp = "%LOCALAPPDATA%\\vosk";
#else
inline constexpr const char* kStateFolderHelp = "$XDG_STATE_HOME/vosk or ~/.local/state/vosk";
inline constexpr const char* kConfigFolderHelp = "$XDG_CONFIG_HOME/vosk or ~/.config/vosk";
#endif

// Reads one environment variable; nothing when it is unset. Tests pass their own table.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment.
std::optional<std::string> ProcessEnvironment(const char* name);

// The folder of the running program. Falls back to the current folder when the platform
// cannot tell.
std::filesystem::path ProgramFolder();

// True when a file can be created in the folder (checked by creating and removing one).
bool IsWritableFolder(const std::filesystem::path& folder);

// The user's folders for this project, from the environment. Empty when the environment
// names no home (then there is no user folder to fall back to).
std::filesystem::path UserStateFolder(const EnvironmentLookup& env = ProcessEnvironment);
std::filesystem::path UserConfigFolder(const EnvironmentLookup& env = ProcessEnvironment);

// `programFolder` when writable, otherwise `userFolder`, created (with its parents) when
// missing. A user folder that cannot be created is still returned: writing there then fails
// with an error that names it, instead of writing somewhere unexpected.
std::filesystem::path ChooseFilesFolder(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& userFolder);

// The folder for the log and the work files, and the one for settings, of a program kept in
// `programFolder`.
std::filesystem::path WorkFilesFolder(const std::filesystem::path& programFolder,
                                      const EnvironmentLookup& env = ProcessEnvironment);
std::filesystem::path SettingsFolder(const std::filesystem::path& programFolder,
                                     const EnvironmentLookup& env = ProcessEnvironment);

}  // namespace vosk
