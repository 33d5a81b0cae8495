#pragma once
// What the extractor keeps of a loaded level: the tables an object set is made from. The
// sections the set does not need are passed over by the loader and not held.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/level_version.h"
#include "formats/object_records.h"

namespace vosk {

// The header of one TR1-TR4 room, as the loader reads it on its way past the room.
struct LoadedRoom {
    std::int32_t x = 0, z = 0, yBottom = 0, yTop = 0;
    std::uint32_t dataWords = 0;
    std::uint16_t portals = 0;
    std::uint16_t sectorRows = 0, sectorColumns = 0;
    std::uint16_t ambient1 = 0, ambient2 = 0;  // ambient2: TR2 and up
    std::uint16_t lights = 0;
    std::uint16_t staticMeshes = 0;
};

// A counted run of fixed-size records kept as the level stores them.
struct RawRecords {
    std::uint32_t count = 0;
    std::vector<std::uint8_t> bytes;  // count x record size
};

struct LoadedLevel {
    std::string path;
    std::uint32_t versionWord = 0;
    LevelVersion version = LevelVersion::Tr1;

    // TR4/TR5: the three page counts of the header and the inflated 32-bit pages.
    std::array<std::uint16_t, 3> pageCounts{};
    std::vector<std::uint8_t> pages32;
    // TR1-TR3: the page count; TR2/TR3: the 16-bit pages (TR1 and Unfinished Business have none).
    std::uint32_t pageCount = 0;
    std::vector<std::uint8_t> pages16;

    std::uint32_t roomCount = 0;
    std::vector<LoadedRoom> rooms;  // TR1-TR4; TR5 rooms are passed over whole

    std::uint32_t meshDataWords = 0;
    std::vector<std::uint8_t> meshData;  // meshDataWords x 2 bytes, the meshes in the level layout
    std::vector<std::uint32_t> meshPointers;

    RawRecords animations;         // 32-byte (TR1-TR3) or 40-byte (TR4/TR5) records
    RawRecords stateChanges;       // 6-byte records
    RawRecords animDispatches;     // 8-byte records
    RawRecords animCommands;       // 16-bit words
    RawRecords meshTrees;          // 32-bit words
    RawRecords frames;             // 16-bit words

    std::vector<MoveableRecord> moveables;
    std::vector<StaticMeshRecord> staticMeshes;
    std::vector<ObjectTexture> objectTextures;

    std::uint32_t spriteTextureCount = 0;
    std::uint32_t spriteSequenceCount = 0;
    std::uint32_t boxCount = 0;
};

}  // namespace vosk
