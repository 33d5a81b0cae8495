#pragma once
// The object set: the .wad (texture samples, texture map, meshes, animations, moveables and
// static meshes), the .was list of object names, and the .sfx, .swd and .sam sound files
// copied from the templates beside the program.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/log.h"
#include "wad/level_tables.h"
#include "wad/object_names.h"
#include "wad/wad_meshes.h"
#include "wad/wad_records.h"

namespace vosk {

inline constexpr std::uint32_t kWadVersion = 129;
inline constexpr const char* kSfxTemplate = "wad.sfx";
inline constexpr const char* kSwdTemplate = "wad.swd";
inline constexpr const char* kSamTemplate = "wad.sam";

// What the converters prepare from a loaded level for the writer.
struct PreparedSet {
    std::vector<TextureSample> samples;
    std::vector<std::uint8_t> textureMap;     // 3 bytes per pixel
    WadMeshes meshes;
    std::vector<std::uint32_t> meshPointers;  // offsets into meshes.data
    std::vector<std::uint8_t> animations;     // 40-byte records
    RawRecords stateChanges;                  // 6-byte records
    RawRecords animDispatches;                // 8-byte records
    std::vector<std::uint8_t> frames;         // keyframes in the later layout
    std::vector<MoveableRecord> moveables;    // those with meshes
};

// The five files of a set saved as `path`: the folder and the file name with its last four
// characters removed, then ".wad", ".was", ".sfx", ".swd", ".sam". "\" and "/" both separate
// folders. Throws LevelError when the file name is shorter than four characters.
struct WadSetPaths {
    std::filesystem::path wad, was, sfx, swd, sam;
};
WadSetPaths SetPathsFor(const std::string& path);

// The .wad bytes, logging each section as it is laid out.
std::vector<std::uint8_t> BuildWadFile(const LoadedLevel& level, const PreparedSet& set, Reporter& report);

// One line per moveable of the set, then one per static mesh: NAME:Z:\WADEXT\NAME.prk, lines
// ending CR LF.
std::string BuildWasText(const LoadedLevel& level, const PreparedSet& set, const ObjectNames& names);

// Writes the five files. Everything that can be checked beforehand (the file name, the
// templates in `dataDir`) is checked before the first file is written; the five are written
// to temporary files and replace the earlier set only when all are complete, so a failed save
// leaves the earlier set whole. Throws LevelError.
void WriteWad(const std::string& path, const LoadedLevel& level, const PreparedSet& set, const ObjectNames& names,
              const std::filesystem::path& dataDir, Reporter& report);

}  // namespace vosk
