#include "app/common/data_folder.h"

#include <system_error>

#include "wad/object_names.h"

#ifndef VOSK_DATA_FROM_BIN
#error "the build defines VOSK_DATA_FROM_BIN, the share folder relative to the programs' folder"
#endif

namespace vosk {

std::filesystem::path DataFolder(const std::filesystem::path& programFolder) {
    const std::filesystem::path candidates[] = {programFolder,
                                                (programFolder / VOSK_DATA_FROM_BIN).lexically_normal()};
    for (const auto& folder : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(folder / kObjectNamesFile, ec)) return folder;
    }
    return programFolder;
}

std::filesystem::path PortableFolder(const std::filesystem::path& programFolder) {
    return DataFolder(programFolder) == programFolder ? programFolder : std::filesystem::path();
}

}  // namespace vosk
