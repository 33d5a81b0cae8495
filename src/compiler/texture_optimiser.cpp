#include "compiler/texture_optimiser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "support/errors.h"
#include "support/text.h"

extern char** environ;

namespace vosk {

namespace {

constexpr const char* kRole = "texture optimiser";

bool IsWindowsProgram(const std::filesystem::path& program) {
    return ToUpperAscii(program.extension().string()) == ".EXE";
}

}  // namespace

std::vector<std::string> OptimiserCommand(const std::filesystem::path& program, const std::filesystem::path& level) {
    std::vector<std::string> args;
    if (IsWindowsProgram(program)) args.push_back("wine");
    args.push_back(program.string());
    args.push_back(level.string());
    return args;
}

std::optional<std::string> MissingOptimiserWarning(const std::filesystem::path& program, std::string_view howToSkip) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(program, ec)) return std::nullopt;
    return "Warning: the texture optimiser " + program.string() +
           " was not found: the build will end with an error after the level is written. " + std::string(howToSkip);
}

void StartTextureOptimiser(const std::filesystem::path& program, const std::filesystem::path& level) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(program, ec)) {
        throw LevelError(ErrorKind::FileNotFound, "the texture optimiser " + program.string() + " was not found",
                         {kRole, ""});
    }
    std::vector<std::string> args = OptimiserCommand(program, level);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    int rc = IsWindowsProgram(program) ? posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ)
                                       : posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        std::string why = IsWindowsProgram(program) && rc == ENOENT
                              ? "wine is not installed, so the Windows program cannot run"
                              : std::strerror(rc);
        throw LevelError(ErrorKind::FileAccess, "cannot start the texture optimiser " + program.string() + ": " + why,
                         {kRole, ""});
    }
    // Nobody waits for the optimiser; a watcher collects its exit so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace vosk
