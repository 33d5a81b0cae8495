#include "app/common/program_folder.h"

#include <fstream>
#include <system_error>
#include <unistd.h>

namespace vosk::gui {

bool IsWritableFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return false;
    std::filesystem::path probe = folder / (".vosk-write-test-" + std::to_string(::getpid()));
    bool ok = false;
    {
        std::ofstream f(probe, std::ios::binary);
        ok = static_cast<bool>(f) && static_cast<bool>(f << 'x');
    }
    std::filesystem::remove(probe, ec);
    return ok;
}

std::filesystem::path ChooseFilesFolder(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& fallback) {
    if (IsWritableFolder(programFolder)) return programFolder;
    std::error_code ec;
    std::filesystem::create_directories(fallback, ec);
    return fallback;
}

}  // namespace vosk::gui
