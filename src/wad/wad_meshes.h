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
    // Mirrored rectangles on sample 0 have no word of their own (minus 0 is 0): they use a
    // copy of sample 0 appended after the level's samples, at index `sampleZeroCopy`.
    std::size_t mirroredOnSampleZero = 0;
    std::uint16_t sampleZeroCopy = 0;
    std::size_t meshesGivenShades = 0;      // meshes with vertices but neither normals nor shades

    std::size_t meshCount() const { return starts.size(); }
};

// A shade word of full light. Mesh shades run from 0, full light, to 0x1FFF (8191), dark:
// CroftEngine's loader (src/loader/file/mesh.h: "list of light values (if NumNormals is
// negative), 0..8191") and OpenLara's format.h (vertex lighting "0 (bright) .. 0x1FFF (dark)")
// read them so, and the TR4 game's mesh loading (ProcessMeshData in the public decompilation)
// turns a shade s into the vertex colour 255 - (s >> 5), so 0 is the brightest.
inline constexpr std::int16_t kFullLightShade = 0;

// Walks the whole mesh data of the level (as many meshes as it holds) and converts each. A
// mesh with vertices and neither normals nor shades (normal count 0) gets one shade of full
// light per vertex, as the format's readers need one normal or one shade per vertex.
// Damaged data (a count past the end, a negative count), a polygon count beyond 16 bits or a
// face texture index outside the object textures (or past the samples a word can address:
// 4096 for triangles, 32768 for rectangles) is an error (LevelError); so is a mirrored
// rectangle on sample 0 when the copy of sample 0 would have no word (32768 object textures).
WadMeshes ConvertMeshes(const LoadedLevel& level, Reporter& report);

// The new offset of the mesh that starts at `oldOffset`; 0 when no mesh starts there.
std::uint32_t FindNewMeshOffset(const WadMeshes& meshes, std::uint32_t oldOffset);

// Every mesh pointer replaced by FindNewMeshOffset of it.
std::vector<std::uint32_t> RemapMeshPointers(std::span<const std::uint32_t> pointers, const WadMeshes& meshes);

}  // namespace vosk
