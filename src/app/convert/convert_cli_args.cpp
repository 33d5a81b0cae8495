#include "app/convert/convert_cli_args.h"

#include "support/text.h"

namespace vosk {

namespace {

bool ReadSmallNumber(const std::string& text, int max, std::uint16_t& out) {
    if (!IsAllDigits(text) || text.size() > 3 || std::stoi(text) > max) return false;
    out = static_cast<std::uint16_t>(std::stoi(text));
    return true;
}

}  // namespace

const char* ConvertCliUsage() {
    return "usage: convert-cli SOURCE.tr4 BASE NEW [--erase-items] [--erase-statics] [--optimize] [--cutscene]\n"
           "                   [--convert-lights] [--lara-type N] [--weather N] [--uv N] [--work-dir DIR]\n"
           "                   [--check-only | --strict]\n"
           "  --check-only  run the compatibility check only and write nothing (NEW may be left out);\n"
           "                exit 0 when it finds nothing, 5 when it finds something\n"
           "  --strict      convert only when the compatibility check finds nothing; otherwise exit 5\n"
           "                and write no level\n";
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
        if (a == "--erase-items") out.options.eraseItems = true;
        else if (a == "--erase-statics") out.options.eraseStaticMeshes = true;
        else if (a == "--optimize") out.options.optimiseTextures = true;
        else if (a == "--cutscene") out.options.cutScene = true;
        else if (a == "--convert-lights") out.options.convertTr5Lights = true;
        else if (a == "--check-only") out.checkOnly = true;
        else if (a == "--strict") out.strict = true;
        else if (a == "--lara-type" || a == "--weather") {
            bool lara = a == "--lara-type";
            const std::string* v = value(lara ? "a number from 0 to 4" : "a number from 0 to 2");
            if (!v) return std::nullopt;
            if (!ReadSmallNumber(*v, lara ? 4 : 2, lara ? out.options.laraType : out.options.weatherType)) {
                error = a + " takes a number from 0 to " + (lara ? "4" : "2") + ", not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--uv") {
            const std::string* v = value("a number from 0 to 255");
            if (!v) return std::nullopt;
            std::uint16_t uv = 0;
            if (!ReadSmallNumber(*v, 255, uv)) {
                error = "--uv takes a number from 0 to 255, not '" + *v + "'";
                return std::nullopt;
            }
            out.options.uvRange = *v;
        } else if (a == "--work-dir") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            out.options.workFolder = *v;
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
