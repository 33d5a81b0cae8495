#pragma once
// The level compiler's inspection reader: reads a whole TR4 level section by section into
// tables, announcing each section on the log with its own texts. Only the inflated geometry
// is written ("geometry.tmp" in the work folder); the tables are for looking at.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/object_records.h"
#include "formats/room_records.h"
#include "support/log.h"

namespace vosk {

struct Tr4TextureChunk {
    std::uint32_t inflatedSize = 0;
    std::uint32_t packedSize = 0;
    std::vector<std::uint8_t> bytes;  // inflated
};

// A counted run of fixed-size records, kept as the file holds them.
struct Tr4Records {
    std::uint32_t count = 0;
    std::vector<std::uint8_t> bytes;
};

struct Tr4LevelTables {
    std::uint32_t versionWord = 0;
    std::array<std::uint16_t, 3> pageCounts{};
    Tr4TextureChunk textures32, textures16, texturesMisc, geometry;
    std::uint32_t sampleCount = 0;
    std::vector<std::uint8_t> samples;  // every byte after the sample count

    std::uint32_t levelDataLead = 0;
    std::uint16_t roomCount = 0;
    std::vector<Tr4Room> rooms;

    Tr4Records floorData;  // 16-bit words
    Tr4Records meshData;   // 16-bit words
    std::vector<std::uint32_t> meshPointers;
    Tr4Records animations, stateChanges, animDispatches, animCommands, meshTrees, frames;
    Tr4Records moveables, staticMeshes;
    Tr4Records spriteTextures, spriteSequences;
    Tr4Records cameras, flybyCameras, soundSources, boxes, overlaps;
    std::vector<std::uint8_t> zones;  // box count x 20 bytes
    Tr4Records animatedTextures;      // 16-bit words
    std::uint8_t uvValue = 0;
    std::vector<ObjectTexture> objectTextures;
    Tr4Records items, aiObjects;
    Tr4Records demoData;  // u16 count of bytes
    std::vector<std::int16_t> soundMap;  // 370 entries, or as many as a TRNG level holds
    Tr4Records soundDetails;
    std::vector<std::uint32_t> sampleIndices;
};

enum class Tr4ReadOutcome { Done, NotTr4, MarkerMissing, Failed };

struct Tr4ReadResult {
    Tr4ReadOutcome outcome = Tr4ReadOutcome::Failed;
    Tr4LevelTables tables;  // what was read before the reader stopped
};

inline constexpr const char* kReaderGeometryFile = "geometry.tmp";

// Reads the level at `path`; the geometry work file goes into `workFolder`. A damaged or
// short file stops the reader with the log line "ReadTr4Level() -> Error: " + description.
Tr4ReadResult ReadTr4Level(const std::filesystem::path& path, const std::filesystem::path& workFolder,
                           Reporter& log);

}  // namespace vosk
