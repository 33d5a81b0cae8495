#pragma once
// The level's meshes in object-set form: one polygon list per mesh, every polygon with its
// shape code (9 four-cornered, 8 three-cornered), a triangle's corner-orientation code folded
// into bits 12-14 of its texture word. Also the mesh pointers rewritten to the new offsets.

#include <cstdint>
#include <span>
#include <vector>

#include "support/log.h"
#include "wad/level_tables.h"

namespace vosk {

inline constexpr std::uint16_t kShapeRectangle = 9;
inline constexpr std::uint16_t kShapeTriangle = 8;

// Where mesh k starts in the level's mesh data and in the converted mesh data.
struct MeshOffset {
    std::uint32_t oldOffset = 0;
    std::uint32_t newOffset = 0;
};

struct WadMeshes {
    std::vector<std::uint8_t> data;         // the converted meshes back to back
    std::vector<MeshOffset> starts;         // one per mesh, in mesh order
    std::vector<std::uint32_t> levelSizes;  // bytes of each level mesh, filler included
    std::vector<std::uint32_t> wadSizes;    // bytes of each converted mesh, filler included

    std::size_t meshCount() const { return starts.size(); }
};

// Walks the whole mesh data of the level (as many meshes as it holds) and converts each.
// Damaged data (a count past the end, a negative count), a polygon count beyond 16 bits or,
// for TR5, a triangle texture index outside the object textures is an error (LevelError).
WadMeshes ConvertMeshes(const LoadedLevel& level, Reporter& report);

// The new offset of the mesh that starts at `oldOffset`; 0 when no mesh starts there.
std::uint32_t FindNewMeshOffset(const WadMeshes& meshes, std::uint32_t oldOffset);

// Every mesh pointer replaced by FindNewMeshOffset of it.
std::vector<std::uint32_t> RemapMeshPointers(std::span<const std::uint32_t> pointers, const WadMeshes& meshes);

// The 40-byte animation records an object set stores: a TR4/TR5 level's own, or for TR1-TR3
// (whose 32-byte records do not carry over) as many records of zeros.
std::vector<std::uint8_t> WadAnimationRecords(const LoadedLevel& level);

}  // namespace vosk
