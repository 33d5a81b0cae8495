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

namespace {

std::optional<std::filesystem::file_time_type> WriteTime(const std::filesystem::path& file) {
    std::error_code ec;
    auto time = std::filesystem::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return time;
}

// "tom2pc.exe <what> <level><detail>; nothing was converted", a file-access error.
LevelError CompileError(const std::string& what, const std::filesystem::path& level, const std::string& detail = {}) {
    return LevelError(ErrorKind::FileAccess, std::string(kRoomCompiler) + " " + what + " " + Utf8FromPath(level) + detail +
                                                 "; nothing was converted");
}

std::string FailureStatus(int status) { return "ended with status " + std::to_string(status) + " without compiling"; }

}  // namespace

CompiledLevelBefore NoteCompiledLevel(const std::filesystem::path& trleFolder, std::string_view levelName) {
    CompiledLevelBefore before{CompiledLevelPath(trleFolder, levelName), {}};
    before.written = WriteTime(before.path);
    return before;
}

std::optional<LevelError> FailedRoomCompile(const CompiledLevelBefore& before, const std::filesystem::path& trleFolder,
                                            std::string_view levelName, RoomCompilerEnd end) {
    const std::filesystem::path level = CompiledLevelPath(trleFolder, levelName);
    if (!end.normalExit) return CompileError("stopped abnormally without compiling", level);
    if (end.status != 0) return CompileError(FailureStatus(end.status), level);
    const std::optional<std::filesystem::file_time_type> written = WriteTime(level);
    if (!written || (level == before.path && written == before.written))
        return CompileError("ended with status 0 without writing", level);
    return std::nullopt;
}

std::optional<LevelError> StaleCompiledLevel(const std::filesystem::path& level, const std::filesystem::path& roomFile,
                                             std::optional<int> status) {
    if (status && *status != 0) return CompileError(FailureStatus(*status), level);
    const std::optional<std::filesystem::file_time_type> written = WriteTime(level), saved = WriteTime(roomFile);
    if (written && saved && *written < *saved)
        return CompileError("did not write", level, " after " + Utf8FromPath(roomFile) + " was saved");
    return std::nullopt;
}

RoomCompileResult CompileRoomFile(const std::filesystem::path& trleFolder, const std::string& roomFile, Log& log) {
    const std::string notStarted = "the level editor's " + std::string(kRoomCompiler) + " could not be started";
    log.WriteLog("Compiling TOM");
    // Checked here, so that a missing compiler reads the same on every system (through wine
    // it would only be an exit status of wine's).
    const std::filesystem::path compiler = trleFolder / kRoomCompiler;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(compiler, ec)) {
        log.WriteLog(RoomCompilerNotStartedLine(Utf8FromPath(compiler), "there is no such file"));
        return {std::nullopt, notStarted};
    }
    std::optional<std::filesystem::path> wine;
    if (auto found = FindProgramInPath("wine")) wine = *found;
    const std::optional<ExternalCommand> command = RoomCompilerCommand(trleFolder, roomFile, wine);
    if (!command) {
        log.WriteLog(RoomCompilerMissingWineLine(trleFolder));
        return {std::nullopt, notStarted};
    }
    ChildCommand child{{command->program}, command->workingDirectory, false};
    child.argv.insert(child.argv.end(), command->arguments.begin(), command->arguments.end());
    const std::string levelName = RoomLevelName(roomFile);
    const CompiledLevelBefore before = NoteCompiledLevel(trleFolder, levelName);
    const ChildOutcome outcome = RunAndWait(child);
    if (!outcome.started) {
        log.WriteLog(RoomCompilerNotStartedLine(command->program, outcome.whyNotStarted));
        return {std::nullopt, notStarted};
    }
    if (auto failed = FailedRoomCompile(before, trleFolder, levelName, {outcome.normalExit, outcome.status})) {
        log.WriteLog(ErrorExitLine(failed->what(), failed->number()));
        return {std::nullopt, failed->what()};
    }
    return {CompiledLevelPath(trleFolder, levelName), {}};
}

}  // namespace vosk
