#pragma once
// The object records of a level, declared once for every reader: moveables, static meshes and
// object textures. The extractor's loader, the object-set writer and reader, the compiler's
// inspection reader and the typed record readers over a walked level all use these.

#include <array>
#include <cstdint>

#include "formats/level_version.h"
#include "support/byte_reader.h"

namespace vosk {

// An 18-byte moveable record (TR5's 2 filler bytes are not kept).
struct MoveableRecord {
    std::uint32_t objectId = 0;
    std::uint16_t meshCount = 0;
    std::uint16_t firstMesh = 0;
    std::uint32_t meshTree = 0;
    std::uint32_t frameOffset = 0;
    std::uint16_t animation = 0;
};

// A 32-byte static mesh record.
struct StaticMeshRecord {
    std::uint32_t staticId = 0;
    std::uint16_t mesh = 0;
    std::array<std::int16_t, 6> visibilityBox{};
    std::array<std::int16_t, 6> collisionBox{};
    std::uint16_t flags = 0;
};

struct TextureCorner {
    std::uint8_t xCoordinate = 0, xPixel = 0, yCoordinate = 0, yPixel = 0;
};

// One object texture in the unified form: the fields of the TR5 record. The 20-byte records
// of TR1-TR3 fill attribute, tile and the corners; the 38-byte TR4 records all but the filler.
struct ObjectTexture {
    std::uint16_t attribute = 0;
    std::uint16_t tile = 0;
    std::uint16_t flags = 0;
    std::array<TextureCorner, 4> corners{};
    std::uint32_t uOrigin = 0, vOrigin = 0, width = 0, height = 0;
    std::uint16_t filler = 0;
};

// The 18 bytes every version shares (an object set holds them so too).
MoveableRecord ReadMoveable(ByteReader& in);
// A moveable in the level layout of `v` (TR5: 20 bytes, the filler passed over).
MoveableRecord ReadLevelMoveable(ByteReader& in, LevelVersion v);
StaticMeshRecord ReadStaticMesh(ByteReader& in);
// Reads an object texture in the record layout of `v` (20, 38 or 40 bytes).
ObjectTexture ReadObjectTexture(ByteReader& in, LevelVersion v);

}  // namespace vosk
