#pragma once
#include <filesystem>

namespace vosk {

// The folder of the running program, where its data files live. Falls back to the current
// folder when the platform cannot tell.
std::filesystem::path ProgramFolder();

}  // namespace vosk
