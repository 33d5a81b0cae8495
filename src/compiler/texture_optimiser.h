#pragma once
// Starts the outside texture optimiser on a finished level, with an argument list and never
// through a shell, and does not wait for it. A Windows program (".exe") is started through
// wine on systems that are not Windows.

#include <filesystem>
#include <string>
#include <vector>

namespace vosk {

// The argument list: the program and the level's path as one argument, with "wine" in front
// for a ".exe" (any letter case).
std::vector<std::string> OptimiserCommand(const std::filesystem::path& program, const std::filesystem::path& level);

// Starts the program. Throws LevelError (file not found, or file access when it cannot be
// started, naming the program and why, e.g. that wine is not installed).
void StartTextureOptimiser(const std::filesystem::path& program, const std::filesystem::path& level);

}  // namespace vosk
