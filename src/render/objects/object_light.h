#pragma once
// Light of object vertices: shades on the version's scale, normals by how much they face the
// viewer, so that a preview shows its object's shape from any side.

#include <cstdint>

#include "render/scene.h"

namespace vosk::render {

// The light factor of a mesh vertex shade. Mesh shades are intensities in every version,
// 0 brightest to 8191 darkest (TRosettaStone 3, "Meshes": the Lights of a mesh whose normal
// count is negative), drawn as the TR1/TR2 games draw shades.
float ShadeFactor(std::int16_t shade);

// The unit vector from the scene towards the camera's eye.
Vec3 ViewerDirection(const Camera& camera);

// The light of a vertex whose normal makes `cosine` with the direction to the viewer: never
// black (sides turned away still show their texture), full where it faces the viewer.
float FacingLight(float cosine);

}  // namespace vosk::render
