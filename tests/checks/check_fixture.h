#pragma once
// Generated source and base levels for the compatibility check: a pair that is clean (the
// source uses only what the base has and stays within every limit) and small helpers that
// put one fault into it.

#include <cstdint>
#include <set>
#include <vector>

#include "checks/compatibility_check.h"
#include "tools/levelgen/levelgen.h"

namespace vosk::test {

struct CheckPair {
    gen::Level source;
    gen::Level base;
};

// An object number no moveable or sprite sequence of the base uses.
inline std::int16_t FreeObject(const CheckPair& p) {
    std::set<std::uint32_t> used;
    for (const auto& m : p.base.moveables) used.insert(m.objectId);
    for (const auto& s : p.base.spriteSequences) used.insert(static_cast<std::uint32_t>(s.objectId));
    std::uint32_t id = 100;
    while (used.count(id)) ++id;
    return static_cast<std::int16_t>(id);
}

// The source's items, room static meshes and sound sources use the base's objects (the source
// built with them, as with the set the extractor wrote of the base), static meshes and sounds;
// its floor data is empty. The base's moveables are numbered below its
// sprite sequences (150 on), inside every game's object table, so that every number from 191
// on names nothing in the base.
inline CheckPair CleanPair(LevelVersion target, std::uint32_t seed) {
    CheckPair p{gen::Generate({.version = LevelVersion::Tr4, .seed = seed + 100, .pages = 1, .compressionLevel = 1}),
                gen::Generate({.version = target, .seed = seed, .pages = 1, .compressionLevel = 1})};
    std::set<std::uint32_t> used;
    for (const auto& m : p.base.moveables) used.insert(m.objectId);
    for (auto& m : p.base.moveables) {
        if (m.objectId < 150) continue;
        std::uint32_t id = 1;
        while (used.count(id)) ++id;
        used.insert(id);
        m.objectId = id;
    }
    gen::UseObjectsOf(p.source, p.base);
    const auto& moveables = p.base.moveables;
    for (std::size_t i = 0; i < p.source.items.size(); ++i) {
        p.source.items[i].objectId =
            i == 0 ? 0 : static_cast<std::int16_t>(moveables[1 + i % (moveables.size() - 1)].objectId);
    }
    std::size_t k = 0;
    for (auto& room : p.source.rooms) {
        for (auto& s : room.staticMeshes)
            s.meshId = static_cast<std::uint16_t>(p.base.staticMeshes[k++ % p.base.staticMeshes.size()].staticId);
        for (auto& sector : room.sectors) sector.floorDataIndex = 0;
    }
    p.source.floorData = {0};
    std::uint16_t playable = 0;
    while (p.base.soundMap[playable] < 0) ++playable;
    for (auto& s : p.source.soundSources) s.soundId = playable;
    return p;
}

// Appends a floor data entry and points the first sector of room 0 at it.
inline void PointFirstSector(gen::Level& source, const std::vector<std::uint16_t>& entry) {
    source.rooms[0].sectors[0].floorDataIndex = static_cast<std::uint16_t>(source.floorData.size());
    source.floorData.insert(source.floorData.end(), entry.begin(), entry.end());
}

// Floor data words of a TR4 level.
inline constexpr std::uint16_t kEnd = 0x8000;
inline std::uint16_t Function(std::uint16_t function, std::uint16_t sub = 0) {
    return static_cast<std::uint16_t>(function | (sub << 8));
}
// A word that is the last of its entry.
inline std::uint16_t LastWord(std::uint16_t word) { return static_cast<std::uint16_t>(kEnd | word); }
inline std::uint16_t Action(std::uint16_t action, std::uint16_t parameter) {
    return static_cast<std::uint16_t>((action << 10) | parameter);
}
// A trigger of `type` with one action; cameras and flyby sequences get their extra word.
inline std::vector<std::uint16_t> Trigger(std::uint16_t type, std::uint16_t action, std::uint16_t parameter) {
    const bool extra = action == 1 || action == 12;
    std::vector<std::uint16_t> w{LastWord(Function(4, type)), 0x3E00,
                                 static_cast<std::uint16_t>(Action(action, parameter) | (extra ? 0 : kEnd))};
    if (extra) w.push_back(kEnd);
    return w;
}

// The findings for the pair, walked as the conversion walks them.
inline std::vector<Finding> FindingsOf(const CheckPair& p, LevelVersion target, const CheckOptions& options = {}) {
    std::vector<std::uint8_t> source = gen::Serialize(p.source);
    std::vector<std::uint8_t> base = gen::Serialize(p.base);
    LevelMap sourceMap = WalkLevel(source, "source.tr4");
    LevelMap baseMap = WalkLevel(base, std::string("base") + UsualExtension(target));
    return CheckCompatibility(
        {sourceMap, source, baseMap, base, target, options.eraseItems, options.eraseStaticMeshes}, options.plan);
}

}  // namespace vosk::test
