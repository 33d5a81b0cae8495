#pragma once
// How the level editor's room compiler is started: a program and its argument list, never a
// command line for a shell. Elsewhere than Windows the compiler runs through wine.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vosk::gui {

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

}  // namespace vosk::gui
