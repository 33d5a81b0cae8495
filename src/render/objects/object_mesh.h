#pragma once
// One mesh of the level's mesh data as the preview draws it: vertices, normals or shades,
// and its faces with their texture words. The layout is the level's (TR1-TR3: four face
// lists, textured then coloured; TR4/TR5: two, each face with an effects word).

#include <array>
#include <cstdint>
#include <vector>

#include "render/scene.h"
#include "wad/level_tables.h"

namespace vosk::render {

struct MeshFace {
    std::array<std::uint16_t, 4> vertices{};
    std::uint8_t corners = 4;
    bool textured = true;       // false: a TR1-TR3 coloured face, `texture` its palette word
    std::uint16_t texture = 0;  // as stored
};

struct ObjectMesh {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;         // one per vertex, or empty
    std::vector<std::int16_t> shades;  // one per vertex, or empty
    std::vector<MeshFace> faces;
};

// Reads the mesh that starts at byte `offset` of the level's mesh data. Damaged data (a count
// past the end, a negative count) raises LevelError naming the mesh and the offset.
ObjectMesh ReadObjectMesh(const LoadedLevel& level, std::uint32_t offset);

// The mesh mesh pointer `index` points at; an index past the pointers raises LevelError.
ObjectMesh ReadPointedMesh(const LoadedLevel& level, std::size_t index);

}  // namespace vosk::render
