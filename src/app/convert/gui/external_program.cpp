#include "app/convert/gui/external_program.h"

namespace vosk::gui {

std::optional<ExternalCommand> RoomCompilerCommand(const std::filesystem::path& trleFolder,
                                                   const std::string& roomFile,
                                                   const std::optional<std::filesystem::path>& wine) {
    const std::string compiler = (trleFolder / kRoomCompiler).string();
#ifdef _WIN32
    (void)wine;
    return ExternalCommand{compiler, {roomFile}, trleFolder};
#else
    if (!wine) return std::nullopt;
    return ExternalCommand{wine->string(), {compiler, roomFile}, trleFolder};
#endif
}

}  // namespace vosk::gui
