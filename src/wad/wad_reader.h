#pragma once
// Reading an object set's .wad back, section by section, to check that it is well formed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/log.h"
#include "wad/animation_checks.h"
#include "wad/level_tables.h"
#include "wad/wad_meshes.h"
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

struct WadMesh {
    std::uint32_t offset = 0;  // first byte in the mesh data
    std::uint32_t size = 0;    // bytes, filler included
    std::int16_t vertexCount = 0;
    std::int16_t normalCount = 0;  // > 0 normals, < 0 minus the shades
    std::vector<WadPolygon> polygons;
};

// The meshes of a set's mesh data, back to back from its first byte, read as the format's
// readers read them: 2 filler bytes follow the polygons exactly when the mesh has an odd
// number of quads. Throws LevelError when they do not end exactly at the end of the data.
std::vector<WadMesh> ReadWadMeshes(std::span<const std::uint8_t> meshData);

// What makes a set that reads whole still unusable by the format's readers, who take a
// triangle's texture word as sample (low 12 bits), shape (bits 12-14) and mirror bit, and a
// rectangle's as the absolute value of the signed word (negative: mirrored; 0x8000 has none):
// mesh data that is not whole meshes back to back, a mesh pointer that is not the start of
// one, a mesh with vertices but not one normal or one shade for each, a polygon whose texture
// word names no sample, a triangle shape the readers do not know (0, 2, 4, 6) or a
// rectangle's 0x8000, a sample that runs off its 256 x 256 page or names no page of the map,
// a moveable without meshes or with meshes past the mesh pointers, a static mesh past the mesh
// pointers, moveables whose animation ranges run backwards or past the animations (each
// range ends where the next moveable whose index is not 65535 starts; 65535 has none), an
// animation whose frames or state changes lie outside theirs, keyframes a reader would take
// from outside the frames or too short for their moveable's meshes (animation_checks.h).
// Empty when there is none.
std::vector<std::string> CheckWadContents(const WadContents& wad);

// The animation records a reader would clamp or skip, one "Warning: ..." line per moveable
// (animation_checks.h). They do not make the set unusable.
std::vector<std::string> DamagedAnimations(const WadContents& wad);

SetAnimationView AnimationView(const WadContents& wad);

}  // namespace vosk
