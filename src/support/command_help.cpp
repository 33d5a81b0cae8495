#include "support/command_help.h"

#include <filesystem>
#include <string>

#include "support/console_text.h"

#ifndef VOSK_VERSION
#error "the build defines VOSK_VERSION"
#endif

namespace vosk {

std::string_view ProjectVersion() { return VOSK_VERSION; }

std::string CommandName(const char* argv0, std::string_view shortName) {
    std::string name = argv0 ? std::filesystem::path(argv0).filename().string() : std::string();
    if (name.size() > 4 && (name.ends_with(".exe") || name.ends_with(".EXE"))) name.resize(name.size() - 4);
    const std::string installed = std::string(kInstalledPrefix) + std::string(shortName);
    return name == installed ? installed : std::string(shortName);
}

std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, std::string_view program,
                                       std::string_view usage) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintText(stdout, usage);
            return 0;
        }
    }
    // Only alone: levelgen also takes "--version NAME" for the version of the level it writes.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        PrintText(stdout, std::string(program) + " " + std::string(ProjectVersion()) + "\n");
        return 0;
    }
    return std::nullopt;
}

}  // namespace vosk
