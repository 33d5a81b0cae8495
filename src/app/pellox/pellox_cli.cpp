// pellox-cli: the extractor without a window.
//
//     pellox-cli LEVEL OUT.wad [--work-dir DIR]   load a level, write its object set
//     pellox-cli --check FILE.wad                 read a .wad back and check it
//     pellox-cli LEVEL --preview SLOT OUT.png     draw a moveable (--static N: a static mesh)
//
// Log lines go to standard output, messages and problems to standard error. The exit code is
// 0 on success, 1 when the work failed, 2 for a wrong command line.

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <string>
#include <vector>

#include "app/common/data_folder.h"
#include "app/pellox/preview_command.h"
#include "render/picture_size.h"
#include "support/command_help.h"
#include "support/console_text.h"
#include "support/file_names.h"
#include "support/log.h"
#include "support/log_sinks.h"
#include "support/program_arguments.h"
#include "support/text.h"
#include "wad/extraction.h"
#include "wad/wad_reader.h"

namespace {

// The same text answers --help and follows every usage error, so the two cannot drift apart;
// `name` is the command name as invoked.
std::string UsageText(const std::string& name) {
    return "usage: " + name + " LEVEL OUT.wad [--work-dir DIR]\n"
           "       " + name + " --check FILE.wad\n"
           "       " + name + " LEVEL --preview SLOT OUT.png [--size WxH] [--yaw DEG --pitch DEG]\n"
           "       " + name + " LEVEL --static N OUT.png [--size WxH] [--yaw DEG --pitch DEG]\n"
           "       " + name + " --help | --version\n"
           "Writes the objects of a level (any version: .phd, .tub, .tr2, .tr4, .trc) as a level-editor\n"
           "object set: OUT.wad and, beside it, OUT.was, OUT.sfx, OUT.swd and OUT.sam. Object names\n"
           "are the TR5 names for every level version. --work-dir receives the loader's work file\n"
           "(texture.txt for TR5 levels); without it none is written.\n"
           "--check reads FILE.wad back and exits 1 when it is not a well-formed object set or breaks\n"
           "the rules the format's readers apply: filler after an odd number of quads, one normal or\n"
           "shade per vertex, triangle words (sample in bits 0-11, shapes 0, 2, 4 and 6 only),\n"
           "rectangle words (sample = |signed word|, negative mirrored, 0x8000 unreadable), samples\n"
           "inside their pages, moveables with meshes, animation ranges (65535: none), keyframes\n"
           "(each animation's from its frame offset to the next one's, inside the frames, long enough\n"
           "for the moveable's meshes). Animation records the readers clamp or skip (commands past\n"
           "the command words, frame ranges past the keyframes, next animations outside the\n"
           "moveable) are told as warnings and do not fail the check.\n"
           "--preview draws the moveable in object slot SLOT in the pose of the first frame of its\n"
           "first animation, --static the static mesh in slot N as it stands, textured and lit, and\n"
           "writes the picture as OUT.png: --size (default 512x512), seen from --yaw degrees around\n"
           "the vertical axis (0 looks north, default 150: from the front) and --pitch degrees above\n"
           "the horizon (default 20). Exits 1 when the level cannot be read or has no such slot.\n";
}

// Prints the problem line, if any, prefixed with the program name, then the whole usage, on
// standard error. It always returns 2, so callers can `return Usage(...)` straight away; a null
// problem prints the usage alone.
int Usage(const std::string& name, const char* problem) {
    vosk::PrintText(stderr, (problem ? name + ": " + problem + "\n" : std::string()) + UsageText(name));
    return 2;
}

// An unreadable set gives 1 at once. Otherwise every rule problem is printed on its own line, and
// only those problems decide the exit code.
int Check(const std::string& name, const std::string& path, vosk::Log& log) {
    std::optional<vosk::WadContents> wad = vosk::ReadWad(path, log);
    if (!wad) return 1;
    std::vector<std::string> problems = vosk::CheckWadContents(*wad);
    for (const auto& p : problems) vosk::PrintText(stderr, name + ": " + p + "\n");
    // Damaged records the readers clamp or skip are told, but leave the set usable.
    for (const auto& w : vosk::DamagedAnimations(*wad)) vosk::PrintText(stderr, name + ": " + w + "\n");
    return problems.empty() ? 0 : 1;
}

// Open, Prepare and Save run in that order, and the first one that fails ends the run with 1. An
// empty workDir becomes an empty path.
int Extract(const std::string& level, const std::string& out, const std::string& workDir, vosk::Log& log) {
    vosk::Extraction extraction(vosk::DataFolder(vosk::ProgramFolder()), vosk::PathFromUtf8(workDir), log);
    if (!extraction.Open(level)) return 1;
    if (!extraction.Prepare()) return 1;
    return extraction.Save(out) ? 0 : 1;
}

}  // namespace

// The picture options; false when one is malformed.
bool PreviewOption(const std::string& arg, const std::string& value, vosk::PreviewRequest& request,
                   std::vector<std::string>& given) {
    // The option name is recorded before its value is judged. main uses the list only to tell
    // which options appeared, and the same option given twice is simply recorded twice.
    given.push_back(arg);
    if (arg == "--preview" || arg == "--static") {
        // At most nine digits keeps the number at or below 999999999, well inside 32 bits.
        if (!vosk::IsAllDigits(value) || value.size() > 9) return false;
        request.slot = static_cast<std::uint32_t>(std::stoul(value));
        request.kind = arg == "--preview" ? vosk::render::ObjectKind::Moveable : vosk::render::ObjectKind::StaticMesh;
        return true;
    }
    if (arg == "--size") {
        const auto size = vosk::render::ParsePictureSize(value);
        if (size) std::tie(request.width, request.height) = *size;
        return size.has_value();
    }
    // Only --yaw and --pitch reach this point, because main passes this function nothing
    // IsPreviewOption rejects; any name other than --yaw sets the pitch, so "--pitch 12.5" sets
    // pitchDegrees to 12.5.
    const auto degrees = vosk::ParseDegrees(value);
    if (degrees) (arg == "--yaw" ? request.camera.yawDegrees : request.camera.pitchDegrees) = *degrees;
    return degrees.has_value();
}

// This must list exactly the names PreviewOption handles, since any other name let through here
// would be taken as --pitch.
bool IsPreviewOption(const std::string& arg) {
    return arg == "--preview" || arg == "--static" || arg == "--size" || arg == "--yaw" || arg == "--pitch";
}

// Presence only: how many times an option was given is not counted.
bool Given(const std::vector<std::string>& given, const char* option) {
    return std::find(given.begin(), given.end(), option) != given.end();
}

int main(int argc, char** argv) {
    const std::string name = vosk::CommandName(argc > 0 ? argv[0] : nullptr, "pellox-cli");
    const vosk::ConsoleStreams console;  // the picture's progress goes to std::cerr
    // --help and --version are answered before any other argument is parsed, and their status
    // becomes the exit code.
    if (auto status = vosk::AnswerHelpOrVersion(argc, argv, name, UsageText(name))) return *status;
    std::vector<std::string> positional;
    std::string workDir;
    std::string check;
    bool checking = false;
    vosk::PreviewRequest preview;
    std::vector<std::string> previewOptions;
    const std::vector<std::string> args = vosk::ProgramArguments(argc, argv);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--work-dir" || arg == "--check") {
            // The bound is checked before `++i`, so a trailing option with no value is a usage
            // error and never reads past the arguments.
            if (i + 1 >= args.size()) return Usage(name, (arg + " needs a value").c_str());
            (arg == "--check" ? check : workDir) = args[++i];
            // A separate flag is kept because the path itself may be empty, and an empty path must
            // still select the check.
            if (arg == "--check") checking = true;
        } else if (IsPreviewOption(arg)) {
            if (i + 1 >= args.size()) return Usage(name, (arg + " needs a value").c_str());
            const std::string value = args[++i];
            if (!PreviewOption(arg, value, preview, previewOptions)) {
                return Usage(name, ("bad value for " + arg + ": " + value).c_str());
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage(name, ("unknown option " + arg).c_str());
        } else {
            positional.push_back(arg);
        }
    }

    // The log is set up only after parsing, so usage errors bypass it and go straight to standard
    // error.
    vosk::Log log;
    vosk::StreamSink sink(stdout, stderr);
    log.addSink(sink);

    // The mode is chosen in this order: check, picture, then extraction. --check refuses every
    // other argument.
    if (checking) {
        if (!positional.empty() || !workDir.empty() || !previewOptions.empty()) {
            return Usage(name, "--check takes one file and nothing else");
        }
        return Check(name, check, log);
    }
    if (!previewOptions.empty()) {
        const bool moveable = Given(previewOptions, "--preview"), staticMesh = Given(previewOptions, "--static");
        // Equality catches both wrong cases: neither option given (only --size, --yaw or --pitch)
        // and both given.
        if (moveable == staticMesh) return Usage(name, "a picture needs either --preview SLOT or --static N");
        if (positional.size() != 2 || !workDir.empty()) return Usage(name, "a picture takes LEVEL and OUT.png");
        const std::string& png = positional[1];
        // The suffix test ignores case, so "OUT.Png" passes. Names shorter than four characters
        // are refused before substr is reached.
        if (png.size() < 4 || vosk::ToUpperAscii(png.substr(png.size() - 4)) != ".PNG") {
            return Usage(name, "the picture's name must end in .png");
        }
        preview.level = positional[0];
        preview.out = png;
        return vosk::WritePreview(preview, log);
    }
    // Extraction needs exactly LEVEL and OUT.wad; anything else prints the usage with no problem
    // line.
    if (positional.size() != 2) return Usage(name, nullptr);
    const std::string& out = positional[1];
    if (out.size() < 4 || vosk::ToUpperAscii(out.substr(out.size() - 4)) != ".WAD") {
        return Usage(name, "the object set's name must end in .wad (the other four files take the same name)");
    }
    return Extract(positional[0], out, workDir, log);
}
