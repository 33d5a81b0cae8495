#include "app/convert/convert_cli_args.h"

#include <algorithm>

#include "support/file_names.h"
#include "support/text.h"
#include "support/user_folders.h"

namespace vosk {

namespace {

bool ReadSmallNumber(const std::string& text, int max, std::uint16_t& out) {
    if (!IsAllDigits(text) || text.size() > 3 || std::stoi(text) > max) return false;
    out = static_cast<std::uint16_t>(std::stoi(text));
    return true;
}

}  // namespace

std::string ConvertCliUsage(const std::string& name) {
    // One row per option, in the order the usage lists them.
    struct OptionHelp {
        const char* spelling;
        const char* meaning;
    };
    const std::string workDirHelp =
        std::string("folder for vosk.log and the work files (default: beside this program when its folder "
                    "is writable, else ") + kStateFolderHelp + ")";
    const OptionHelp kOptions[] = {
        {"--erase-items", "leave the source level's items out of the new level"},
        {"--erase-statics", "leave the source rooms' static meshes out"},
        {"--optimize", "start toptimizer.exe (kept beside this program) on the new level"},
        {"--cutscene", "build cinematic frames from the flyby cameras (TR2, TR3)"},
        {"--convert-lights", "turn spot lights and suns into normal lights (TR5)"},
        {"--lara-type N", "TR5 Lara type, 0 to 4"},
        {"--weather N", "TR5 weather, 0 to 2"},
        {"--uv N", "TR5 UV range, 0 to 255"},
        {"--editor-folder DIR", "the level editor's folder: its tom2pc.exe compiles a room-file SOURCE first"},
        {"--work-dir DIR", workDirHelp.c_str()},
        {"--threads N", "threads that pack TR5 texture pages, 0 to 256 (default 0: one per core)"},
        {"--check-only", "run the compatibility check only and write nothing (NEW may be left out)"},
        {"--strict", "convert only when the compatibility check runs and finds nothing"},
        {"--help", "show this text"},
        {"--version", "show the program's version"},
    };
    std::string text =
        "usage: " + name + " SOURCE.tr4 BASE NEW [options]\n"
        "       " + name + " ROOMFILE.tom BASE NEW --editor-folder DIR [options]\n"
        "Converts the TR4 level SOURCE into a level of BASE's version, written to NEW. A room file\n"
        "is first compiled by tom2pc.exe in the level editor's folder DIR (through wine where that\n"
        "is not Windows), and the level it leaves in DIR/DATA is converted.\n"
        "Exit status: 0 done, 2 wrong command line, 3 stopped early, 4 conversion failed (or\n"
        "tom2pc.exe could not be started, failed, or wrote no level), 5 the compatibility check\n"
        "found something or could not run (--check-only, --strict; no level written).\n"
        "Options:\n";
    for (const OptionHelp& o : kOptions) {
        std::string spelling = o.spelling;
        spelling.resize(std::max<std::size_t>(spelling.size() + 1, 21), ' ');
        text += "  " + spelling + o.meaning + "\n";
    }
    return text;
}

bool IsTr4SourcePath(const std::string& path) {
    return ToUpperAscii(path.size() <= 3 ? path : path.substr(path.size() - 3)) == "TR4";
}

std::optional<ConvertCliArgs> ParseConvertCliArgs(const std::vector<std::string>& args, std::string& error) {
    ConvertCliArgs out;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        // The value of a numeric option, checked against 0..max; nothing (and `error` set) when
        // it is missing or out of range.
        auto number = [&](int max, std::uint16_t& target) -> const std::string* {
            const std::string range = "a number from 0 to " + std::to_string(max);
            const std::string* v = value(range.c_str());
            if (v && !ReadSmallNumber(*v, max, target)) {
                error = a + " takes " + range + ", not '" + *v + "'";
                return nullptr;
            }
            return v;
        };
        if (a == "--erase-items") out.options.eraseItems = true;
        else if (a == "--erase-statics") out.options.eraseStaticMeshes = true;
        else if (a == "--optimize") out.options.optimiseTextures = true;
        else if (a == "--cutscene") out.options.cutScene = true;
        else if (a == "--convert-lights") out.options.convertTr5Lights = true;
        else if (a == "--check-only") out.checkOnly = true;
        else if (a == "--strict") out.strict = true;
        else if (a == "--lara-type" || a == "--weather") {
            const bool lara = a == "--lara-type";
            if (!number(lara ? 4 : 2, lara ? out.options.laraType : out.options.weatherType)) return std::nullopt;
        } else if (a == "--uv") {
            std::uint16_t uv = 0;
            const std::string* v = number(255, uv);
            if (!v) return std::nullopt;
            out.options.uvRange = *v;
        } else if (a == "--threads") {
            std::uint16_t threads = 0;
            if (!number(256, threads)) return std::nullopt;
            out.options.threads = threads;
        } else if (a == "--editor-folder") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            out.editorFolder = *v;
        } else if (a == "--work-dir") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            out.options.workFolder = PathFromUtf8(*v);
            out.workFolderGiven = true;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        } else {
            paths.push_back(a);
        }
    }
    if (out.checkOnly && out.strict) {
        error = "--check-only and --strict exclude each other";
        return std::nullopt;
    }
    if (paths.size() != 3 && !(out.checkOnly && paths.size() == 2)) {
        error = std::string("expected SOURCE, BASE") + (out.checkOnly ? " and perhaps NEW" : " and NEW") + ", got " +
                std::to_string(paths.size()) + " paths";
        return std::nullopt;
    }
    out.source = paths[0];
    out.base = paths[1];
    if (paths.size() == 3) out.newLevel = paths[2];
    return out;
}

}  // namespace vosk
