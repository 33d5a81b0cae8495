#pragma once
// What the extractor keeps of a loaded level: the tables an object set is made from, in the
// record types of formats/. The sections the set does not need are not held.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/level_map.h"
#include "formats/level_version.h"
#include "formats/object_records.h"

namespace vosk {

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
    std::vector<RoomInfo> rooms;  // as the walk found them; TR5 rooms only by place and size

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
