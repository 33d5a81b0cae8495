#pragma once
// The level's meshes in object-set form: one polygon list per mesh, every polygon with its
// shape code (9 four-cornered, 8 three-cornered) and a texture word that tells a reader how
// its corners lie on the texture sample (face_textures.h). Also the mesh pointers rewritten
// to the new offsets.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "support/log.h"
#include "wad/level_tables.h"

namespace vosk {

inline constexpr std::uint16_t kShapeRectangle = 9;
inline constexpr std::uint16_t kShapeTriangle = 8;

// One polygon of a converted mesh: shape 9 (four corners) or 8 (three, the fourth index 0).
struct WadPolygon {
    std::uint16_t shape = 0;
    std::array<std::uint16_t, 4> vertices{};
    std::uint16_t texture = 0;
    std::uint16_t effects = 0;
};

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
// Damaged data (a count past the end, a negative count), a polygon count beyond 16 bits or a
// face texture index outside the object textures (or past the 4096 samples a set can
// address) is an error (LevelError).
WadMeshes ConvertMeshes(const LoadedLevel& level, Reporter& report);

// The new offset of the mesh that starts at `oldOffset`; 0 when no mesh starts there.
std::uint32_t FindNewMeshOffset(const WadMeshes& meshes, std::uint32_t oldOffset);

// Every mesh pointer replaced by FindNewMeshOffset of it.
std::vector<std::uint32_t> RemapMeshPointers(std::span<const std::uint32_t> pointers, const WadMeshes& meshes);

}  // namespace vosk
