#include "compiler/texture_optimiser.h"

#include "support/child_process.h"
#include "support/errors.h"
#include "support/text.h"

namespace vosk {

namespace {

constexpr const char* kRole = "texture optimiser";
#ifdef _WIN32
constexpr bool kNativeWindowsPrograms = true;
#else
constexpr bool kNativeWindowsPrograms = false;
#endif

bool IsWindowsProgram(const std::filesystem::path& program) {
    return ToUpperAscii(program.extension().string()) == ".EXE";
}

}  // namespace

std::vector<std::string> OptimiserCommand(const std::filesystem::path& program, const std::filesystem::path& level) {
    std::vector<std::string> args;
    if (IsWindowsProgram(program) && !kNativeWindowsPrograms) args.push_back("wine");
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
    const std::vector<std::string> args = OptimiserCommand(program, level);
    // "wine" is looked up in PATH; the optimiser itself is started by its path.
    const bool throughWine = args.front() != program.string();
    bool notFound = false;
    if (auto why = StartDetached({args, {}, throughWine}, notFound)) {
        if (throughWine && notFound)
            *why = "wine is not installed, so the Windows program cannot run";
        throw LevelError(ErrorKind::FileAccess, "cannot start the texture optimiser " + program.string() + ": " + *why,
                         {kRole, ""});
    }
}

}  // namespace vosk
