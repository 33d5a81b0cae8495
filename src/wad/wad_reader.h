#pragma once
// Reading an object set's .wad back, section by section, to check that it is well formed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/log.h"
#include "wad/level_tables.h"
#include "wad/wad_records.h"

namespace vosk {

struct WadContents {
    std::uint32_t version = 0;
    std::vector<TextureSample> samples;
    std::vector<std::uint8_t> textureMap;  // 3 bytes per pixel
    std::vector<std::uint32_t> meshPointers;
    std::uint32_t meshDataWords = 0;
    std::uint64_t meshDataOffset = 0;      // file offset of the first mesh byte
    std::vector<std::uint8_t> meshData;
    RawRecords animations;                 // 40-byte records
    RawRecords stateChanges, animDispatches, animCommands, meshTrees, frames;
    std::vector<MoveableRecord> moveables;
    std::vector<StaticMeshRecord> staticMeshes;
};

// Reads the .wad at `path`, logging each section. Nothing when the file is not a well-formed
// set: a wrong version word (logged as an invalid WAD file), a section that runs past the end
// or a texture map that is not whole pixels, or bytes after the static meshes (each logged
// with what and where).
std::optional<WadContents> ReadWad(const std::string& path, Reporter& report);

// What makes a set that reads whole still unusable: a mesh pointer that is odd, lies outside
// the mesh data or leads to no whole converted mesh (shape codes 8 and 9 only); a moveable or
// static mesh whose meshes lie past the mesh pointers. Empty when there is none.
std::vector<std::string> CheckWadContents(const WadContents& wad);

}  // namespace vosk
