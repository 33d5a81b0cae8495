#pragma once
// The fixed limits of each target game's engine: how many items, rooms, textures and so on a
// level may hold before the original game misbehaves. Only limits with a public source are
// listed; a count without a row for a version is not checked for it.

#include <cstdint>
#include <span>

#include "formats/level_version.h"

namespace vosk {

enum class LimitKind {
    Items,
    Rooms,
    ObjectTextures,
    SpriteTextures,
    TexturePages,
    Boxes,
    Overlaps,
    Cameras,
    SoundSources,
    FloorDataWords,
    // Per room.
    RoomVertices,
    RoomFaces,
    RoomLights,
    RoomStaticMeshes,
};

constexpr bool IsPerRoom(LimitKind k) { return k >= LimitKind::RoomVertices; }

// What is counted, in the plural: "items", "object textures", "vertices".
const char* LimitNoun(LimitKind k);

struct EngineLimit {
    LimitKind kind;
    std::uint32_t max;   // the most the game holds
    const char* source;  // where the number comes from
};

// The limits of the game that plays levels of version v (Unfinished Business: the TR1 engine).
std::span<const EngineLimit> EngineLimits(LevelVersion v);

// How many object types the object table of the game that plays levels of version v holds: an
// item whose object number is not below it names no slot of that table.
std::uint32_t ObjectTableSize(LevelVersion v);

// "TR1", "Unfinished Business", "TR2", "TR3", "TR4", "TR5": how warnings name the game.
const char* GameName(LevelVersion v);

}  // namespace vosk
