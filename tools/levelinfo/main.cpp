// levelinfo LEVEL [--json] [--meshes]: prints the version, the section map and the rooms of a
// level of any version; exits non-zero with the error on stderr when the walk fails.
// levelinfo --limits LEVEL: the level's counts against its own version's engine limits; exits 5
// when a count is past one.
// levelinfo LEVEL --render OUT.png [--room N] [--size WxH]: a picture of the level's rooms.

#include <charconv>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/level_map.h"
#include "render/render.h"
#include "support/binary_file.h"
#include "tools/levelinfo/print_limits.h"
#include "support/command_help.h"
#include "support/console_text.h"
#include "support/file_names.h"
#include "support/program_arguments.h"
#include "tools/levelinfo/print_map.h"
#include "tools/levelinfo/render_level.h"

namespace {

std::string UsageText(const std::string& name) {
    return "usage: " + name + " LEVEL [--json] [--meshes]\n"
           "       " + name + " --limits LEVEL\n"
           "       " + name + " LEVEL --render OUT.png [--room N] [--size WxH]\n"
           "       " + name + " --help | --version\n"
           "Prints the version, the section map and the rooms of a level of any version (.phd, .tub,\n"
           ".tr2, .tr4, .trc). --json prints the same as JSON; --meshes also walks the object meshes.\n"
           "--limits lists the level's counts against its own version's engine limits (exit 5 when one\n"
           "is past its limit).\n"
           "--render writes a PNG picture of the level's rooms seen from above at an angle, with their\n"
           "static meshes, textures and light (--room N: that room only; --size: 1024x768 unless told).\n";
}

// The value after an option, or nothing when the option ends the line.
const char* ValueOf(int& i, int argc, char** argv) { return i + 1 < argc ? argv[++i] : nullptr; }

std::optional<std::uint32_t> RoomNumber(const char* text) {
    std::uint32_t room = 0;
    const char* end = text + std::strlen(text);
    auto [at, error] = std::from_chars(text, end, room);
    if (error != std::errc() || at != end || at == text) return std::nullopt;
    return room;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = vosk::CommandName(argc > 0 ? argv[0] : nullptr, "levelinfo");
    const vosk::ConsoleStreams console;
    if (auto status = vosk::AnswerHelpOrVersion(argc, argv, name, UsageText(name))) return *status;
    const char* path = nullptr;
    bool json = false;
    bool meshes = false;
    bool limits = false;
    std::optional<vosk::levelinfo::RenderRequest> render;
    std::optional<std::uint32_t> room;
    bool sized = false;
    std::pair<int, int> size{};
    bool bad = false;
    // The options as UTF-8 (on Windows argv holds them in the ANSI code page), argv's shape kept.
    const std::vector<std::string> args = vosk::ProgramArguments(argc, argv);
    std::vector<char*> utf8{argv[0]};
    for (const std::string& arg : args) utf8.push_back(const_cast<char*>(arg.c_str()));
    argc = static_cast<int>(utf8.size());
    argv = utf8.data();
    for (int i = 1; i < argc && !bad; ++i) {
        const std::string option = argv[i];
        if (option == "--json") json = true;
        else if (option == "--meshes") meshes = true;
        else if (option == "--limits") limits = true;
        else if (option == "--render") {
            const char* out = ValueOf(i, argc, argv);
            if (!out) {
                std::cerr << name << ": --render needs the name of the picture to write\n";
                bad = true;
            } else {
                render.emplace();
                render->out = out;
            }
        } else if (option == "--room") {
            const char* text = ValueOf(i, argc, argv);
            room = text ? RoomNumber(text) : std::nullopt;
            if (!room) {
                std::cerr << name << ": --room needs a room number (0 or more)\n";
                bad = true;
            }
        } else if (option == "--size") {
            const char* text = ValueOf(i, argc, argv);
            const auto parsed = text ? vosk::levelinfo::ParseSize(text) : std::nullopt;
            sized = parsed.has_value();
            if (sized) size = *parsed;
            if (!sized) {
                std::cerr << name << ": --size needs WIDTHxHEIGHT, each 1 to " << vosk::render::kMaxPictureSide
                          << " (e.g. 1024x768)\n";
                bad = true;
            }
        } else if (!path && argv[i][0] != '-') path = argv[i];
        else {
            std::cerr << name << ": unknown argument " << argv[i] << "\n";
            bad = true;
        }
    }
    if (!bad && !render && (room || sized)) {
        std::cerr << name << ": --room and --size go with --render\n";
        bad = true;
    }
    if (!bad && render && (json || limits)) {
        std::cerr << name << ": --render does not go with --json or --limits\n";
        bad = true;
    }
    if (!path || bad) {
        std::cerr << UsageText(name);
        return 2;
    }
    if (render) {
        render->program = name;
        render->level = path;
        render->room = room;
        if (sized) {
            render->width = size.first;
            render->height = size.second;
        }
    }
    try {
        std::vector<std::uint8_t> bytes = vosk::ReadWholeFile(vosk::PathFromUtf8(path), "level");
        vosk::WalkOptions options;
        options.walkMeshes = meshes;
        vosk::LevelMap map = vosk::WalkLevel(bytes, path, "level", options);
        if (render) {
            try {
                vosk::levelinfo::RenderLevel(map, bytes, *render, std::cerr);
            } catch (const std::out_of_range& e) {
                std::cerr << name << ": " << e.what() << "\n";
                return 2;
            }
            std::cout << "Wrote " << render->out << " (" << render->width << "x" << render->height << ")\n";
            return 0;
        }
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
