// levelinfo LEVEL [--json] [--meshes]: prints the version, the section map and the rooms of a
// level of any version; exits non-zero with the error on stderr when the walk fails.
// levelinfo --limits LEVEL: the level's counts against its own version's engine limits; exits 5
// when a count is past one.

#include <iostream>
#include <string>
#include <vector>

#include "formats/level_map.h"
#include "support/binary_file.h"
#include "tools/levelinfo/print_limits.h"
#include "support/command_help.h"
#include "support/file_names.h"
#include "support/program_arguments.h"
#include "tools/levelinfo/print_map.h"

namespace {

std::string UsageText(const std::string& name) {
    return "usage: " + name + " LEVEL [--json] [--meshes]\n"
           "       " + name + " --limits LEVEL\n"
           "       " + name + " --help | --version\n"
           "Prints the version, the section map and the rooms of a level of any version (.phd, .tub,\n"
           ".tr2, .tr4, .trc). --json prints the same as JSON; --meshes also walks the object meshes.\n"
           "--limits lists the level's counts against its own version's engine limits (exit 5 when one\n"
           "is past its limit).\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = vosk::CommandName(argc > 0 ? argv[0] : nullptr, "levelinfo");
    if (auto status = vosk::AnswerHelpOrVersion(argc, argv, name, UsageText(name))) return *status;
    const char* path = nullptr;
    bool json = false;
    bool meshes = false;
    bool limits = false;
    const std::vector<std::string> args = vosk::ProgramArguments(argc, argv);
    for (const std::string& arg : args) {
        if (arg == "--json") json = true;
        else if (arg == "--meshes") meshes = true;
        else if (arg == "--limits") limits = true;
        else if (!path && !arg.starts_with('-')) path = arg.c_str();
        else {
            std::cerr << name << ": unknown argument " << arg << "\n";
            path = nullptr;
            break;
        }
    }
    if (!path) {
        std::cerr << UsageText(name);
        return 2;
    }
    try {
        std::vector<std::uint8_t> bytes = vosk::ReadWholeFile(vosk::PathFromUtf8(path), "level");
        vosk::WalkOptions options;
        options.walkMeshes = meshes;
        vosk::LevelMap map = vosk::WalkLevel(bytes, path, "level", options);
        if (limits) return vosk::levelinfo::PrintLimits(std::cout, path, map, bytes) == 0 ? 0 : 5;
        if (json) vosk::levelinfo::PrintJson(std::cout, path, map, meshes);
        else vosk::levelinfo::PrintTable(std::cout, path, map, meshes);
    } catch (const vosk::LevelError& e) {
        std::cerr << name << ": " << e.what() << " (" << e.number() << ")\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << name << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
