#pragma once
// A level walked by the section walker, with its bytes, for the TR1, Unfinished Business and
// TR2 conversion tests.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/level_map.h"

namespace vosk::test {

using Bytes = std::vector<std::uint8_t>;
using View = std::span<const std::uint8_t>;

inline Bytes ToBytes(View v) { return Bytes(v.begin(), v.end()); }

struct WalkedLevel {
    Bytes bytes;
    LevelMap map;
    View section(std::string_view name) const { return map.bytes(map.at(name), bytes); }
    View records(std::string_view name) const { return map.records(map.at(name), bytes); }
    std::uint64_t count(std::string_view name) const { return map.at(name).count; }
    // The bytes from `from` to the end of the file.
    Bytes from(std::uint64_t from) const { return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end()); }
};

// The path decides the version with the first word, as for any level.
inline WalkedLevel WalkBytes(Bytes bytes, const std::string& path) {
    WalkedLevel l;
    l.bytes = std::move(bytes);
    l.map = WalkLevel(l.bytes, path, path);
    return l;
}

// True when `lines` holds every line of `wanted` in that order (other lines may sit between).
inline bool HasInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted,
                       std::string* missing = nullptr) {
    std::size_t at = 0;
    for (const std::string& w : wanted) {
        while (at < lines.size() && lines[at] != w) ++at;
        if (at == lines.size()) {
            if (missing) *missing = w;
            return false;
        }
        ++at;
    }
    return true;
}

}  // namespace vosk::test
