#include "tools/levelinfo/print_limits.h"

#include <iomanip>
#include <map>

#include "checks/level_counts.h"

namespace vosk::levelinfo {

namespace {

// The largest count of one kind over the rooms, and the room that holds it.
struct Largest {
    std::uint64_t count = 0;
    std::int64_t room = -1;
};

void Row(std::ostream& out, const std::string& what, std::uint64_t count, const EngineLimit* limit, bool past) {
    out << "  " << std::left << std::setw(36) << what << std::right << std::setw(8) << count << "  ";
    if (!limit) {
        out << "no limit established\n";
        return;
    }
    out << "limit " << limit->max << (past ? "  PAST THE LIMIT" : "") << "  (" << limit->source << ")\n";
}

}  // namespace

std::size_t PrintLimits(std::ostream& out, std::string_view path, const LevelMap& map,
                        std::span<const std::uint8_t> file) {
    const LevelVersion game = map.version;
    out << path << ": " << VersionName(game) << ", counts against the " << GameName(game) << " game's limits\n";
    std::size_t past = 0;
    std::map<LimitKind, Largest> largest;
    for (const LimitCount& c : CountsOf(map, file)) {
        const EngineLimit* limit = FindLimit(game, c.kind);
        const bool over = limit && c.count > limit->max;
        past += over ? 1 : 0;
        if (c.room < 0) {
            Row(out, LimitNoun(c.kind), c.count, limit, over);
            continue;
        }
        Largest& l = largest[c.kind];
        if (l.room < 0 || c.count > l.count) l = {c.count, c.room};
        if (over) out << "  room " << c.room << ": " << c.count << " " << LimitNoun(c.kind) << ", PAST THE LIMIT\n";
    }
    for (const auto& [kind, l] : largest) {
        const EngineLimit* limit = FindLimit(game, kind);
        Row(out, std::string(LimitNoun(kind)) + " a room (most: room " + std::to_string(l.room) + ")", l.count, limit,
            limit && l.count > limit->max);
    }
    out << past << (past == 1 ? " count" : " counts") << " past a limit\n";
    return past;
}

}  // namespace vosk::levelinfo
