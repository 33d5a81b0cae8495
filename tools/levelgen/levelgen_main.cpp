// levelgen: writes one generated level.
//   levelgen --version tr1|tub|tr2|tr3|tr4|tr5 --seed N [--rooms N] [--pages N] [--items N]
//            [--tr3-word 1|2] [--tr5-game-rooms] [--editor-floor-data] [--damaged-floor-data] [--sound-map N] [--trng-data N]
//            [--animating-items N] [--extra-items N,N,...] [--objects tr4|base:V:N|mix:V:N] OUT
// (--version alone prints the program's version instead.)

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "support/binary_file.h"
#include "support/command_help.h"
#include "support/text.h"
#include "tools/levelgen/levelgen.h"

namespace {

// Printed after every failure message as well as for --help.
constexpr const char* kUsage =
    "usage: levelgen --version tr1|tub|tr2|tr3|tr4|tr5 --seed N [--rooms N] [--pages N] [--items N] "
    "[--tr3-word 1|2] [--tr5-game-rooms] [--editor-floor-data] [--damaged-floor-data] [--sound-map N] [--trng-data N] "
    "[--animating-items N] [--extra-items N,N,...] [--objects tr4|base:VERSION:SEED|mix:VERSION:SEED] OUT\n"
    "       levelgen --help | --version\n"
    "Writes a generated sample level of the given game version to OUT; the same seed gives the\n"
    "same level. Its rooms stand in a row joined by doorways, and whatever it names (rooms,\n"
    "items' objects, inside the game's object table, cameras, boxes) it holds, but for the\n"
    "objects --extra-items lists. --version alone prints the program's version. --tr5-game-rooms writes TR5 rooms\n"
    "as the game does: nothing after each room's vertices. --sound-map N gives a TR4 or TR5 level\n"
    "a sound map of N entries (levels built with TRNG hold more than the game's); --trng-data N\n"
    "ends a TR4 level with a TRNG block of N bytes (at least 10), as TRNG-built levels end.\n"
    "--editor-floor-data gives a TR4 level's inner sectors the floor data the level editor writes:\n"
    "split and open-triangle floors and ceilings, climb and monkey sectors, every trigger type,\n"
    "camera, flyby and cut-scene actions; --damaged-floor-data adds to it a few entries the game\n"
    "cannot read whole (an unknown function, one running past the end).\n"
    "--animating-items N adds to a TR4 or TR5 level N items of decorative animating objects\n"
    "(ANIMATING1, ANIMATING6, ANIMATING13), posed by their animations' first keyframes.\n"

    "--extra-items places more items, of the objects listed, among the others (for example TR4\n"
    "objects past an older game's object table: 351,427,445).\n"
    "--objects gives a TR4 level's items other objects: tr4, TR4's own objects at their TR4 slots\n"
    "(a flame emitter, a dog, a key and its keyhole, a puzzle item with its hole and done form, ...),\n"
    "shaped unlike any base's; base:VERSION:SEED, the objects of the level levelgen writes with that\n"
    "version and seed, as the level editor's compiler copies them from the object set the extractor\n"
    "wrote of it; mix:VERSION:SEED, both.\n";

// Usage errors return 2, which keeps them apart from the 1 that main returns when generating or
// writing fails.
int Fail(const std::string& message) {
    std::fprintf(stderr, "levelgen: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// A plain decimal number up to `max`.
std::optional<long> Number(std::string_view text, long max) {
    // Only digits pass, so signs, spaces and hex are rejected. The limit is checked after
    // conversion: "4097" with a limit of 4096 gives nullopt.
    if (text.empty() || text.size() > 10 || !vosk::IsAllDigits(text)) return std::nullopt;
    const long v = std::stol(std::string(text));
    if (v > max) return std::nullopt;
    return v;
}

// "tr4", "base:VERSION:SEED" or "mix:VERSION:SEED" into the options; false when malformed.
bool ParseObjects(std::string_view value, vosk::gen::GenOptions& options) {
    // A plain "tr4" sets only the source and leaves objectsBase and objectsBaseSeed at their
    // defaults.
    if (value == "tr4") {
        options.objects = vosk::gen::ObjectSource::Tr4;
        return true;
    }
    // Two colons are required. "base:tr2:5" splits into kind "base", version "tr2" and seed "5". A
    // third colon lands in the seed text, where Number rejects it.
    const std::size_t first = value.find(':');
    if (first == std::string_view::npos) return false;
    const std::size_t second = value.find(':', first + 1);
    if (second == std::string_view::npos) return false;
    const std::string_view kind = value.substr(0, first);
    if (kind != "base" && kind != "mix") return false;
    const std::optional<vosk::LevelVersion> base = vosk::ParseVersionName(value.substr(first + 1, second - first - 1));
    const std::optional<long> seed = Number(value.substr(second + 1), 0xFFFFFFFFL);
    // A TR4 base is refused, since the objects are copied into a TR4 level from some other
    // version.
    if (!base.has_value() || !seed.has_value() || base.value() == vosk::LevelVersion::Tr4) return false;
    options.objects = kind == "base" ? vosk::gen::ObjectSource::Base : vosk::gen::ObjectSource::Mix;
    options.objectsBase = base.value();
    options.objectsBaseSeed = static_cast<std::uint32_t>(seed.value());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Help and version requests are answered before any other argument is parsed.
    if (auto status = vosk::AnswerHelpOrVersion(argc, argv, "levelgen", kUsage)) return *status;
    vosk::gen::GenOptions options;
    bool haveVersion = false, haveSeed = false;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Options without a value are matched before the general "--" branch, because that branch
        // consumes the next argument as its value.
        if (arg == "--tr5-game-rooms") {
            options.tr5GameRoomLayout = true;
        } else if (arg == "--editor-floor-data") {
            options.editorFloorData = true;
        } else if (arg == "--damaged-floor-data") {
            // Damaged floor data is added on top of editor floor data, so this flag turns both on.
            options.editorFloorData = options.damagedFloorData = true;
        } else if (arg.starts_with("--")) {
            // Every other "--" option takes a value, unknown ones included. The value is consumed
            // before the name is checked, so an unknown option also swallows the argument after
            // it.
            if (i + 1 >= argc) return Fail("missing value after " + std::string(arg));
            const std::string_view value = argv[++i];
            if (arg == "--version") {
                const auto v = vosk::ParseVersionName(value);
                if (!v) return Fail("unknown version '" + std::string(value) + "'");
                options.version = *v;
                haveVersion = true;
                continue;
            }
            if (arg == "--extra-items") {
                // The list is split at commas: "351,427,445" adds three objects. An empty piece
                // such as in "351,,4" fails. A single trailing comma leaves an empty rest and ends
                // the loop.
                for (std::string_view rest = value; !rest.empty();) {
                    const std::size_t comma = rest.find(',');
                    const auto n = Number(rest.substr(0, comma), 32767);
                    if (!n) return Fail("bad object list '" + std::string(value) + "' for --extra-items");
                    options.extraItemObjects.push_back(static_cast<std::int16_t>(*n));
                    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
                }
                continue;
            }
            if (arg == "--objects") {
                if (!ParseObjects(value, options))
                    return Fail("--objects takes tr4, base:VERSION:SEED or mix:VERSION:SEED");
                continue;
            }
            if (arg == "--tr3-word") {
                if (value == "1")
                    options.tr3Word = vosk::kVersionWordTr3a;
                else if (value == "2")
                    options.tr3Word = vosk::kVersionWordTr3b;
                else
                    return Fail("--tr3-word takes 1 or 2");
                continue;
            }
            // Each option has its own limit: the seed takes the full 32-bit range, pages 512,
            // sound-map entries 32767 and TRNG data 2^24 bytes. Rooms, items and animating items
            // take 4096.
            const long max = arg == "--seed" ? 0xFFFFFFFFL : arg == "--pages" ? 512
                             : arg == "--sound-map" ? 32767 : arg == "--trng-data" ? 1L << 24 : 4096;
            const auto n = Number(value, max);
            // An unknown option is reported ahead of a bad number, even though its value was
            // already parsed.
            if (arg != "--seed" && arg != "--rooms" && arg != "--pages" && arg != "--items" && arg != "--sound-map" &&
                arg != "--trng-data" && arg != "--animating-items")
                return Fail("unknown option " + std::string(arg));
            if (!n) return Fail("bad number '" + std::string(value) + "' for " + std::string(arg));
            if (arg == "--seed") {
                options.seed = static_cast<std::uint32_t>(*n);
                haveSeed = true;
            } else if (arg == "--rooms") {
                options.rooms = static_cast<int>(*n);
            } else if (arg == "--pages") {
                options.pages = static_cast<int>(*n);
            } else if (arg == "--sound-map") {
                options.soundMapEntries = static_cast<int>(*n);
            } else if (arg == "--trng-data") {
                options.trngDataBytes = static_cast<int>(*n);
            } else if (arg == "--animating-items") {
                options.animatingItems = static_cast<int>(*n);
            } else {
                // Only --items reaches this branch, since every other accepted name was matched
                // above.
                options.items = static_cast<int>(*n);
            }
        } else if (out.empty()) {
            out = std::string(arg);
        } else {
            return Fail("more than one output file given");
        }
    }
    // The required options are checked after the loop, so arguments may come in any order.
    if (!haveVersion) return Fail("--version is required");
    if (!haveSeed) return Fail("--seed is required");
    if (out.empty()) return Fail("no output file given");
    // Any exception from generating or writing the level is reported with exit status 1.
    try {
        vosk::WriteWholeFile(out, vosk::gen::GenerateLevel(options), "generated level");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
