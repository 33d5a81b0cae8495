#pragma once
// The folder that holds the program's own files (settings, log, work files). It is the
// program's folder, as users of these tools expect; when that folder cannot be written (an
// installed program), the user's configuration folder takes its place.

#include <filesystem>

namespace vosk::gui {

// True when a file can be created in the folder (checked by creating and removing one).
bool IsWritableFolder(const std::filesystem::path& folder);

// `programFolder` when writable, otherwise `fallback` (created when missing).
std::filesystem::path ChooseFilesFolder(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& fallback);

}  // namespace vosk::gui
