#pragma once
// What the renderer draws: vertices, textured and coloured faces, per-vertex light and the
// texture pages, already taken out of a level of any version by the scene builders (rooms in
// level_scene, objects in objects/). The renderer itself knows no level layout.

#include <array>
#include <cstdint>
#include <vector>

namespace vosk::render {

// Level units, axes as the games store them: x east, y down, z north.
struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// A 256 x 256 page decoded to RGBA8; alpha 0 is a transparent texel (index 0 of an 8-bit
// page, a 16-bit texel without its alpha bit, a 32-bit texel with alpha 0).
struct Page {
    static constexpr int kSize = 256;
    std::vector<std::uint8_t> rgba;  // kSize * kSize * 4
};

// The texels a face's corners sit on, in page pixels, in the face's corner order.
struct FaceTexture {
    std::uint16_t page = 0;
    std::array<std::array<float, 2>, 4> uv{};
    // Added to what is behind instead of covering it (blending mode 2 of the object textures:
    // glows, light rays, glass); drawn after every covering face, hiding nothing.
    bool additive = false;
};

struct Face {
    std::array<std::uint32_t, 4> vertices{};
    std::uint8_t corners = 4;  // 3 or 4
    int texture = -1;          // index into Scene::textures; -1 draws `colour`
    std::array<std::uint8_t, 3> colour{};
    bool doubleSided = false;
};

// Light per vertex and channel as a factor on the texel: 0 black, 1 the texel as stored,
// above 1 brighter (clamped at full). Each version's light becomes this factor once, in the
// scene builder, as that version's games apply it.
using Light = std::array<float, 3>;

struct Scene {
    std::vector<Vec3> positions;
    std::vector<Light> light;  // one per position
    std::vector<Face> faces;
    std::vector<FaceTexture> textures;
    std::vector<Page> pages;
};

// The camera looks at the centre of the scene's bounds from `yaw` around the vertical axis
// and `pitch` above the horizon, far enough that the whole scene fits; `zoom` > 1 comes closer.
struct Camera {
    float yawDegrees = 45.0f;
    float pitchDegrees = 30.0f;
    float zoom = 1.0f;
    // Sphere: the bounds' sphere fits, the same distance from every side (an object turned
    // by hand keeps its size). Box: the bounds' corners as seen fill the picture (a long
    // level uses the width it has).
    enum class Framing { Sphere, Box } framing = Framing::Sphere;
};

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, rows top to bottom
};

}  // namespace vosk::render
