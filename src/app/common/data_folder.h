#pragma once
// Where the programs find their data files ("tr5ids.bin" and the template sound files):
// beside the program first (the build tree, or a program kept in a folder with its files),
// then in the project's share folder of an installed program (<prefix>/share/vosk for a
// program in <prefix>/bin).

#include <filesystem>

#include "support/user_folders.h"

namespace vosk {

// The first of the two folders that holds "tr5ids.bin"; the program's own folder when neither
// does, so that the error about the missing file names the place looked at first.
std::filesystem::path DataFolder(const std::filesystem::path& programFolder);

// The program's folder when it may keep the program's own files there (a build tree, or a
// portable copy with its data beside it); empty for an installed program (its data in the share
// folder), whose folder belongs to the system even when the running user could write it (root,
// or a group that owns /usr/local). Pass it to WorkFilesFolder and SettingsFolder.
std::filesystem::path PortableFolder(const std::filesystem::path& programFolder);

}  // namespace vosk
