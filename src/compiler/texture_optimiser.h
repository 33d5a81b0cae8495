#pragma once
// Starts the outside texture optimiser on a finished level, with an argument list and never
// through a shell, and does not wait for it. A Windows program (".exe") is started through
// wine on systems that are not Windows.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vosk {

// The argument list: the program and the level's path as one argument, with "wine" in front
// for a ".exe" (any letter case).
std::vector<std::string> OptimiserCommand(const std::filesystem::path& program, const std::filesystem::path& level);

// The warning a build logs when it starts with the optimiser asked for and the program missing,
// so that the user hears of it before waiting for the level: a "Warning: " line naming the
// program, followed by `howToSkip`. Nothing when the program is there.
std::optional<std::string> MissingOptimiserWarning(const std::filesystem::path& program, std::string_view howToSkip);

// Starts the program. Throws LevelError (file not found, or file access when it cannot be
// started, naming the program and why, e.g. that wine is not installed).
void StartTextureOptimiser(const std::filesystem::path& program, const std::filesystem::path& level);

}  // namespace vosk
