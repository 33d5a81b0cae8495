/*
 * Poses a moveable's meshes by reading its mesh tree nodes and replaying them against a stack of
 * transforms. Each Transform is a row-major turn matrix plus a move. Rotate multiplies new turns
 * onto the right and MoveBy expresses an offset in the current axes, so each mesh's transform
 * carries all of its parents'. The keyframe supplies the root offset and the angle of each mesh.
 */
#include "render/objects/mesh_pose.h"

#include <cmath>
#include <numbers>

#include "support/byte_reader.h"

namespace vosk::render {

namespace {

using Rows = std::array<std::array<float, 3>, 3>;

// Plain 3x3 product a times b, rows by columns.
Rows Multiply(const Rows& a, const Rows& b) {
    Rows r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}

// 65536 units make a full turn, so 16384 gives pi/2.
float Radians(std::uint16_t angle) { return static_cast<float>(angle) * (2.0f * std::numbers::pi_v<float> / 65536.0f); }

// The games' rotations, applied to the right of the current transform: Y, then X, then Z.
void Rotate(Transform& t, const Angles& a) {
    const float y = Radians(a.y), x = Radians(a.x), z = Radians(a.z);
    const float cy = std::cos(y), sy = std::sin(y), cx = std::cos(x), sx = std::sin(x), cz = std::cos(z),
                sz = std::sin(z);
    const Rows ry{{{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}}};
    const Rows rx{{{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}}};
    const Rows rz{{{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}}};
    // With the matrices on the right, a vector is turned about Z first, then X, then Y, in the
    // parent's axes.
    t.turn = Multiply(Multiply(Multiply(t.turn, ry), rx), rz);
}

// The offset is turned and moved by the current transform, so it is taken in the parent's axes.
void MoveBy(Transform& t, float x, float y, float z) { t.move = t.Apply({x, y, z}); }

}  // namespace

Vec3 Transform::Turn(const Vec3& v) const {
    return {turn[0][0] * v.x + turn[0][1] * v.y + turn[0][2] * v.z,
            turn[1][0] * v.x + turn[1][1] * v.y + turn[1][2] * v.z,
            turn[2][0] * v.x + turn[2][1] * v.y + turn[2][2] * v.z};
}

Vec3 Transform::Apply(const Vec3& v) const {
    const Vec3 r = Turn(v);
    return {r.x + move.x, r.y + move.y, r.z + move.z};
}

std::vector<TreeNode> MeshTreeNodes(const LoadedLevel& level, const MoveableRecord& m) {
    return MeshTreeNodes(level.meshTrees.bytes, m);
}

std::vector<TreeNode> MeshTreeNodes(std::span<const std::uint8_t> meshTrees, const MoveableRecord& m) {
    std::vector<TreeNode> nodes;
    const std::size_t words = meshTrees.size() / 4;
    for (std::size_t i = 0; i + 1 < m.meshCount; ++i) {
        // meshTree counts 32-bit words, and each node spans four of them.
        const std::size_t at = std::size_t{m.meshTree} + 4 * i;
        // A node that would run past the section ends the list, leaving fewer than meshCount - 1
        // nodes.
        if (at + 4 > words) break;
        const std::uint8_t* p = &meshTrees[4 * at];
        nodes.push_back({static_cast<std::int32_t>(LoadU32(p)), static_cast<std::int32_t>(LoadU32(p + 4)),
                         static_cast<std::int32_t>(LoadU32(p + 8)), static_cast<std::int32_t>(LoadU32(p + 12))});
    }
    return nodes;
}

std::vector<Transform> PoseMeshes(std::span<const TreeNode> nodes, const Keyframe& k, std::size_t meshes) {
    std::vector<Transform> out;
    if (meshes == 0) return out;
    out.reserve(meshes);
    auto rotation = [&k](std::size_t i) { return i < k.rotations.size() ? k.rotations[i] : Angles{}; };

    Transform current;
    MoveBy(current, k.offsetX, k.offsetY, k.offsetZ);
    Rotate(current, rotation(0));
    const Transform root = current;
    out.push_back(current);
    std::vector<Transform> saved;
    for (std::size_t i = 1; i < meshes; ++i) {
        // Mesh i uses node i - 1, since the root mesh has none.
        const TreeNode node = i - 1 < nodes.size() ? nodes[i - 1] : TreeNode{};
        // Popping before pushing makes flags 3 restart from the saved transform and keep it saved
        // for a later sibling.
        if (node.flags & kPopTransform) {
            if (saved.empty()) {
                current = root;
            } else {
                current = saved.back();
                saved.pop_back();
            }
        }
        if (node.flags & kPushTransform) saved.push_back(current);
        MoveBy(current, static_cast<float>(node.x), static_cast<float>(node.y), static_cast<float>(node.z));
        Rotate(current, rotation(i));
        out.push_back(current);
    }
    return out;
}

}  // namespace vosk::render
