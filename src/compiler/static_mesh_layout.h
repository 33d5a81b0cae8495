#pragma once
// A TR4 mesh written in the mesh layout of a target version, for the static meshes a
// conversion carries from its source. TR5 keeps the TR4 layout. TR1 to TR3 meshes have
// textured rectangles (4 vertices and a texture word) and triangles (3 and a texture word)
// without the effects word, then empty coloured face lists; their texture word is the object
// texture number alone, so a face drawn from both sides loses that mark. Every mesh ends on a
// multiple of 4 bytes, as the mesh data keeps them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/level_version.h"
#include "formats/mesh_record.h"

namespace vosk {

struct LaidOutMesh {
    std::vector<std::uint8_t> bytes;
    // Each face's texture word: where it stands in `bytes`, the source's texture number
    // (bit 15 cleared) and whether the target keeps the double-sided mark.
    struct TextureWord {
        std::size_t at = 0;
        std::uint16_t sourceTexture = 0;
        bool doubleSided = false;
    };
    std::vector<TextureWord> textures;
};

// The texture words hold the source's numbers until the new numbers are known.
LaidOutMesh LayOutMesh(const MeshRecord& mesh, LevelVersion target);

}  // namespace vosk
