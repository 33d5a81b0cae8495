#pragma once
// Where each mesh of a moveable stands in a keyframe. The games walk the mesh tree with a
// stack of transforms (the open engine sources' DrawAnimatingItem): the root mesh takes the
// keyframe's offset and first rotation; each further mesh has a node of four 32-bit words
// (flags, x, y, z): flag bit 0 pops the transform saved last, bit 1 saves the current one,
// then the mesh moves by (x, y, z) in its parent's axes and turns by its own rotation, Y
// first, then X, then Z.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "render/objects/keyframe.h"
#include "render/scene.h"
#include "wad/level_tables.h"

namespace vosk::render {

struct Transform {
    std::array<std::array<float, 3>, 3> turn{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};  // rows
    Vec3 move;

    Vec3 Apply(const Vec3& v) const;  // turned, then moved
    Vec3 Turn(const Vec3& v) const;   // turned only (normals)
};

struct TreeNode {
    std::int32_t flags = 0, x = 0, y = 0, z = 0;
};

inline constexpr std::int32_t kPopTransform = 1;
inline constexpr std::int32_t kPushTransform = 2;

// The moveable's meshCount - 1 tree nodes; nodes past the end of the level's mesh trees are
// left out.
std::vector<TreeNode> MeshTreeNodes(const LoadedLevel& level, const MoveableRecord& m);
// The same from the records of a level's mesh trees section.
std::vector<TreeNode> MeshTreeNodes(std::span<const std::uint8_t> meshTrees, const MoveableRecord& m);

// One transform per mesh. Missing nodes and rotations count as zero; a pop with nothing
// saved goes back to the root mesh's transform.
std::vector<Transform> PoseMeshes(std::span<const TreeNode> nodes, const Keyframe& k, std::size_t meshes);

}  // namespace vosk::render
