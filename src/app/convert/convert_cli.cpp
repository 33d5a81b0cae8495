// convert-cli: one conversion without a window. Log lines go to standard output as they
// happen and to "vosk.log" in the work folder (--work-dir; else beside the program when its
// folder is writable, else the user's state folder); the exit status is 0 only when the conversion
// reached "Conversion done". A room-file source is first compiled by the level editor's
// tom2pc.exe (--editor-folder), as the window's "Build level" does. --check-only runs the
// compatibility check alone (standard output only, nothing written); --strict runs it first and
// converts only when it ran and found nothing.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/common/data_folder.h"
#include "app/convert/convert_cli_args.h"
#include "app/convert/room_compiler.h"
#include "checks/compatibility_check.h"
#include "compiler/convert_level.h"
#include "compiler/texture_optimiser.h"
#include "support/command_help.h"
#include "support/console_text.h"
#include "support/errors.h"
#include "support/file_names.h"
#include "support/log_sinks.h"
#include "support/program_arguments.h"
#include "support/user_folders.h"

namespace {

namespace fs = std::filesystem;

// Lines to standard output; message boxes are reported once, from the result, on standard
// error.
class LineSink : public vosk::LogSink {
public:
    void OnLine(std::string_view line) override {
        vosk::PrintText(stdout, std::string(line) + "\n");
    }
};

// Exit status when the compatibility check finds something or cannot run.
constexpr int kCheckFound = 5;

}  // namespace

int main(int argc, char** argv) {
    const std::string name = vosk::CommandName(argc > 0 ? argv[0] : nullptr, "convert-cli");
    if (auto status = vosk::AnswerHelpOrVersion(argc, argv, name, vosk::ConvertCliUsage(name))) return *status;
    const std::vector<std::string> args = vosk::ProgramArguments(argc, argv);
    std::string error;
    auto parsed = vosk::ParseConvertCliArgs(args, error);
    if (!parsed) {
        vosk::PrintText(stderr, name + ": " + error + "\n" + vosk::ConvertCliUsage(name));
        return 2;
    }
    const bool roomFile = !vosk::IsTr4SourcePath(parsed->source);
    if (roomFile && parsed->editorFolder.empty()) {
        vosk::PrintText(stderr, name + ": '" + parsed->source +
                                    "' does not end in TR4. A room file (.tom) is first compiled into a TR4 level "
                                    "by the level editor's tom2pc.exe: name the editor's folder with --editor-folder DIR.\n");
        return 2;
    }
    const fs::path programFolder = vosk::ProgramFolder();
    vosk::ConvertOptions options = parsed->options;
    if (!parsed->workFolderGiven && !parsed->checkOnly) options.workFolder = vosk::WorkFilesFolder(vosk::PortableFolder(programFolder));
    options.optimiserPath = programFolder / "toptimizer.exe";

    fs::path source = vosk::PathFromUtf8(parsed->source);
    const fs::path base = vosk::PathFromUtf8(parsed->base);
    vosk::Log log;
    LineSink lines;
    log.addSink(lines);
    // The editor's compiler runs from its own folder, so it is given full paths.
    auto compileRoomFile = [&]() -> bool {
        if (!roomFile) return true;
        auto absolute = [](const fs::path& p) {
            std::error_code ec;
            fs::path full = fs::absolute(p, ec);
            return ec ? p : full;
        };
        auto compiled = vosk::CompileRoomFile(absolute(vosk::PathFromUtf8(parsed->editorFolder)),
                                              vosk::Utf8FromPath(absolute(source)), log);
        if (!compiled.level) {
            vosk::PrintText(stderr, name + ": " + compiled.failure + "\n");
            return false;
        }
        source = *compiled.level;
        return true;
    };
    const vosk::CheckOptions checkOptions{options.eraseItems, options.eraseStaticMeshes};
    try {
        if (parsed->checkOnly) {
            if (!compileRoomFile()) return 4;
            auto check = vosk::CheckLevelFiles(source, base, checkOptions, log);
            if (!check) return 3;
            return check->passed() ? 0 : kCheckFound;
        }
        vosk::LogFileSink file(options.workFolder, log);
        log.addSink(file);
        if (!compileRoomFile()) {
            log.removeSink(file);
            return 4;
        }
        if (options.optimiseTextures) {
            if (auto warning = vosk::MissingOptimiserWarning(options.optimiserPath, "Leave out --optimize to build without it."))
                log.WriteLog(*warning);
        }
        if (parsed->strict) {
            auto check = vosk::CheckLevelFiles(source, base, checkOptions, log);
            if (!check) {
                log.removeSink(file);
                return 3;
            }
            if (!check->passed()) {
                log.removeSink(file);
                if (check->run)
                    vosk::PrintText(stderr, name + ": the compatibility check found " + std::to_string(check->warnings) +
                                                " warning(s); no level written\n");
                else
                    vosk::PrintText(stderr, name + ": the compatibility check could not run; no level written\n");
                return kCheckFound;
            }
        }
        vosk::ConvertResult result = vosk::ConvertLevel(source, base, vosk::PathFromUtf8(parsed->newLevel), options, log);
        log.removeSink(file);
        if (result.outcome == vosk::ConvertOutcome::Done) return 0;
        vosk::PrintText(stderr, name + ": " + result.message + "\n");
        return result.outcome == vosk::ConvertOutcome::EarlyExit ? 3 : 4;
    } catch (const vosk::LevelError& e) {
        vosk::PrintText(stderr, name + ": " + e.what() + "\n");
        return 4;
    }
}
