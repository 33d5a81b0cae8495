#pragma once
// Generated levels whose Lara and first static mesh are boxes: closed meshes with a textured
// face on every side, so that a picture of either shows faces from any direction. The
// generator's own meshes are loose random faces that may all turn away from a camera.

#include <cstdint>

#include "tools/levelgen/levelgen.h"

namespace vosk::test {

// A box standing on the origin, `half` to each side and twice that high (y is down), faces
// textured with `texture`; with normals (pointing out) or, when `shade` >= 0, shades.
inline gen::Mesh BoxMesh(std::int16_t half, std::uint16_t texture, std::int16_t shade = -1) {
    gen::Mesh m;
    const std::int16_t h = half, top = static_cast<std::int16_t>(-2 * half);
    for (std::int16_t y : {std::int16_t{0}, top})
        for (std::int16_t z : {static_cast<std::int16_t>(-h), h})
            for (std::int16_t x : {static_cast<std::int16_t>(-h), h}) m.vertices.push_back({x, y, z});
    // Vertex k: x from bit 0, z from bit 1, top from bit 2.
    const std::uint16_t faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) m.rectangles.push_back({{f[0], f[1], f[2], f[3]}, texture, 0});
    for (const auto& v : m.vertices) {
        if (shade >= 0) {
            m.shades.push_back(shade);
        } else {
            m.normals.push_back({static_cast<std::int16_t>(v.x > 0 ? 9459 : -9459),
                                 static_cast<std::int16_t>(v.y < 0 ? -9459 : 9459),
                                 static_cast<std::int16_t>(v.z > 0 ? 9459 : -9459)});
        }
    }
    m.centre = {0, static_cast<std::int16_t>(-half), 0};
    m.radius = static_cast<std::uint32_t>(2 * half);
    return m;
}

// Lara (moveable 0) becomes one box, the first static mesh another, half as large.
inline void GiveBoxes(gen::Level& level) {
    const auto box = static_cast<std::uint16_t>(level.meshes.size());
    level.meshes.push_back(BoxMesh(256, 0));
    level.meshes.push_back(BoxMesh(128, 1, 4096));
    gen::RecomputeMeshPointers(level);
    level.moveables[0].meshCount = 1;
    level.moveables[0].firstMesh = box;
    level.staticMeshes[0].mesh = static_cast<std::uint16_t>(box + 1);
}

}  // namespace vosk::test
