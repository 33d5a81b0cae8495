#pragma once
// Typed records read from a walked level: items, moveables, static meshes, room sectors and
// static meshes, floor data, sound sources and the sound map, in the record types declared
// once in object_records.h and room_records.h. Each reader takes the bytes the walk was given
// and the map it made, and reads only inside the sections the walk found.

#include <cstdint>
#include <span>
#include <vector>

#include "formats/level_map.h"
#include "formats/object_records.h"
#include "formats/room_records.h"

namespace vosk {

using LevelBytes = std::span<const std::uint8_t>;

struct ItemRecord {
    std::uint32_t index = 0;
    std::int16_t objectId = 0;
    std::int16_t room = 0;
    std::int32_t x = 0, y = 0, z = 0;
    std::int16_t angle = 0;      // turn about the vertical axis, 65536 to a full turn
    std::int16_t intensity = 0;  // the first light word (TR4: a 15-bit colour, or negative)
};

// A room's static mesh and where it stands in the level.
struct PlacedStatic {
    std::uint32_t room = 0;
    std::uint32_t index = 0;  // within the room
    RoomStaticMesh mesh;
};

// A room's sector and where it lies in the level.
struct PlacedSector {
    std::uint32_t room = 0;
    std::uint16_t x = 0, z = 0;  // column (X) and row (Z) of the sector in its room
    RoomSector sector;
};

struct SoundSourceRecord {
    std::uint32_t index = 0;
    std::int32_t x = 0, y = 0, z = 0;
    std::uint16_t soundId = 0;
};

std::vector<ItemRecord> ReadItems(const LevelMap& map, LevelBytes file);
std::vector<MoveableRecord> ReadMoveables(const LevelMap& map, LevelBytes file);
std::vector<StaticMeshRecord> ReadStaticMeshes(const LevelMap& map, LevelBytes file);
std::vector<ObjectTexture> ReadObjectTextures(const LevelMap& map, LevelBytes file);
std::vector<std::uint32_t> ReadMoveableIds(const LevelMap& map, LevelBytes file);
std::vector<std::uint32_t> ReadStaticIds(const LevelMap& map, LevelBytes file);
// The object IDs of the sprite sequences (TR1-TR3 pick-ups are drawn as sprites).
std::vector<std::uint32_t> ReadSpriteSequenceIds(const LevelMap& map, LevelBytes file);
std::vector<std::uint16_t> ReadFloorData(const LevelMap& map, LevelBytes file);
std::vector<std::int16_t> ReadSoundMap(const LevelMap& map, LevelBytes file);
std::vector<SoundSourceRecord> ReadSoundSources(const LevelMap& map, LevelBytes file);
// Every room's sectors, room by room, each room's sectors in file order (X-major).
std::vector<PlacedSector> ReadSectors(const LevelMap& map, LevelBytes file);
std::vector<PlacedStatic> ReadRoomStatics(const LevelMap& map, LevelBytes file);
// The object texture numbers (bit 15 cleared) of every room face, rectangles then triangles.
std::vector<std::uint16_t> ReadRoomFaceTextures(const LevelMap& map, LevelBytes file);
// The animated texture words as stored (group count, then per group n-1 and n numbers).
std::vector<std::uint16_t> ReadAnimatedTextureWords(const LevelMap& map, LevelBytes file);
// The records of a section, without its count field (empty when the level has no such section).
std::span<const std::uint8_t> SectionRecords(const LevelMap& map, LevelBytes file, std::string_view name);
// The count field of a section (0 when the level has no such section).
std::uint64_t SectionCount(const LevelMap& map, std::string_view name);

}  // namespace vosk
