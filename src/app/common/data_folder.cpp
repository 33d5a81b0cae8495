#include "app/common/data_folder.h"

#include <system_error>

#include "support/file_names.h"
#include "support/program_arguments.h"
#include "wad/object_names.h"

#ifndef VOSK_DATA_FROM_BIN
#error "the build defines VOSK_DATA_FROM_BIN, the share folder relative to the programs' folder"
#endif

namespace vosk {

std::filesystem::path ProgramFolder() {
    const std::string exe = RunningProgramFile();
    std::error_code ec;
    if (exe.empty()) return std::filesystem::current_path(ec);
    return PathFromUtf8(exe).parent_path();
}

std::filesystem::path DataFolder(const std::filesystem::path& programFolder) {
    const std::filesystem::path candidates[] = {programFolder,
                                                (programFolder / VOSK_DATA_FROM_BIN).lexically_normal()};
    for (const auto& folder : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(folder / kObjectNamesFile, ec)) return folder;
    }
    return programFolder;
}

}  // namespace vosk
