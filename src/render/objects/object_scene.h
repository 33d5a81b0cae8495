#pragma once
// Scenes of single objects for the previews: a moveable in the pose of the first keyframe of
// its first animation (zero rotations when it has no animation), a static mesh as stored.
// Faces keep their object textures' corner texels; coloured faces (TR1-TR3) take their
// palette colour. Vertices with shades are lit by the version's shade scale; vertices with
// normals are lit later, from where the viewer stands (LightFromViewer), so every side
// turned to the camera reads well.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "render/scene.h"
#include "wad/level_tables.h"

namespace vosk::render {

// What faces are drawn with: the level's pages, decoded, and the 8-bit palette of TR1-TR3
// (its 6-bit entries already scaled to 8 bits) for coloured faces.
struct ObjectLook {
    std::vector<Page> pages;
    std::array<std::array<std::uint8_t, 3>, 256> palette{};
};

struct ObjectScene {
    Scene scene;  // only the pages the object's faces use, renumbered
    // Per position: its mesh's normal turned into the pose, or zero where the mesh has shades
    // (or neither) and the light is already set.
    std::vector<Vec3> normals;
};

// The table index of the moveable or static mesh in `slot` (its object ID), if the level has one.
std::optional<std::size_t> FindMoveable(const LoadedLevel& level, std::uint32_t slot);
std::optional<std::size_t> FindStaticMesh(const LoadedLevel& level, std::uint32_t slot);

// Damaged meshes (a pointer or a count past the end of the mesh data) raise LevelError.
ObjectScene MoveableScene(const LoadedLevel& level, const ObjectLook& look, std::size_t index);
ObjectScene StaticMeshScene(const LoadedLevel& level, const ObjectLook& look, std::size_t index);

// Lights the vertices that have normals by how much they face the viewer of `camera`.
void LightFromViewer(ObjectScene& object, const Camera& camera);

}  // namespace vosk::render
