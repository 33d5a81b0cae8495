#include "app/convert/room_compiler.h"

#include <system_error>

#include "support/child_process.h"
#include "support/file_names.h"
#include "support/text.h"

namespace vosk {

std::optional<ExternalCommand> RoomCompilerCommand(const std::filesystem::path& trleFolder,
                                                   const std::string& roomFile,
                                                   const std::optional<std::filesystem::path>& wine) {
    const std::string compiler = Utf8FromPath(trleFolder / kRoomCompiler);
#ifdef _WIN32
    (void)wine;
    return ExternalCommand{compiler, {roomFile}, trleFolder};
#else
    if (!wine) return std::nullopt;
    return ExternalCommand{wine->string(), {compiler, roomFile}, trleFolder};
#endif
}

std::string RoomLevelName(std::string_view sourceBox) {
    std::string_view stem = sourceBox.size() >= 4 ? sourceBox.substr(0, sourceBox.size() - 4) : std::string_view{};
    auto cut = stem.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? stem : stem.substr(cut + 1));
}

std::filesystem::path CompiledLevelPath(const std::filesystem::path& trleFolder, std::string_view levelName) {
    const std::string fileName = std::string(levelName) + ".TR4";
    std::filesystem::path data = trleFolder / "DATA";
    std::filesystem::path exact = data / PathFromUtf8(fileName);
    std::error_code ec;
    if (std::filesystem::exists(exact, ec)) return exact;
    const std::string wanted = ToUpperAscii(fileName);
    for (auto it = std::filesystem::directory_iterator(data, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (ToUpperAscii(Utf8FromPath(it->path().filename())) == wanted) return it->path();
    }
    return exact;
}

std::string RoomCompilerNotStartedLine(const std::string& program, const std::string& why) {
    return "BuildLevel() -> Error: cannot start " + program + ": " + why;
}

std::string RoomCompilerMissingWineLine(const std::filesystem::path& trleFolder) {
    return RoomCompilerNotStartedLine(Utf8FromPath(trleFolder / kRoomCompiler),
                                      "wine is not installed, and it is needed to run the level editor's compiler here");
}

std::optional<std::string> RoomCompilerEndLine(bool normalExit, int status) {
    if (!normalExit) return "BuildLevel() -> Error: " + std::string(kRoomCompiler) + " stopped abnormally";
    if (status != 0) return "BuildLevel() -> " + std::string(kRoomCompiler) + " ended with status " + std::to_string(status);
    return std::nullopt;
}

std::optional<std::filesystem::path> CompileRoomFile(const std::filesystem::path& trleFolder,
                                                     const std::string& roomFile, Log& log) {
    log.WriteLog("Compiling TOM");
    // Checked here, so that a missing compiler reads the same on every system (through wine
    // it would only be an exit status of wine's).
    const std::filesystem::path compiler = trleFolder / kRoomCompiler;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(compiler, ec)) {
        log.WriteLog(RoomCompilerNotStartedLine(Utf8FromPath(compiler), "there is no such file"));
        return std::nullopt;
    }
    std::optional<std::filesystem::path> wine;
    if (auto found = FindProgramInPath("wine")) wine = *found;
    const std::optional<ExternalCommand> command = RoomCompilerCommand(trleFolder, roomFile, wine);
    if (!command) {
        log.WriteLog(RoomCompilerMissingWineLine(trleFolder));
        return std::nullopt;
    }
    ChildCommand child{{command->program}, command->workingDirectory, false};
    child.argv.insert(child.argv.end(), command->arguments.begin(), command->arguments.end());
    const ChildOutcome outcome = RunAndWait(child);
    if (!outcome.started) {
        log.WriteLog(RoomCompilerNotStartedLine(command->program, outcome.whyNotStarted));
        return std::nullopt;
    }
    if (auto line = RoomCompilerEndLine(outcome.normalExit, outcome.status)) log.WriteLog(*line);
    return CompiledLevelPath(trleFolder, RoomLevelName(roomFile));
}

}  // namespace vosk
