#pragma once
// A moveable's meshes in one pose, joined into one mesh: what a static mesh made from a
// decorative object draws. Each mesh's vertices and normals are turned and moved by its
// transform (render/objects/mesh_pose.h, the games' mesh tree walk), its faces renumbered to
// the joined vertices; textures and effects stay as they are.

#include <optional>
#include <span>

#include "formats/mesh_record.h"
#include "render/objects/mesh_pose.h"

namespace vosk {

// Normals when every mesh has them; otherwise a shade per vertex, the neutral shade where a
// mesh has none. Nothing when a posed vertex lies past the 16-bit coordinates a mesh holds, the
// meshes hold more vertices or faces than a mesh's 16-bit counts reach, or a face names a
// vertex its mesh does not have.
std::optional<MeshRecord> JoinPosedMeshes(std::span<const MeshRecord> meshes,
                                          std::span<const render::Transform> poses);

// The box around the vertices: minimum and maximum X, then Y, then Z (zero for no vertices).
std::array<std::int16_t, 6> MeshBox(const MeshRecord& mesh);

}  // namespace vosk
