#pragma once
// Triangle filling for the renderer: screen-space corners carrying 1/z and the values to
// interpolate divided by z, so that texture and light come out perspective-correct.

#include <cstdint>
#include <vector>

#include "render/scene.h"

namespace vosk::render {

struct ScreenVertex {
    float x = 0, y = 0;    // pixels, y down
    float invZ = 0;        // 1 / camera depth
    float u = 0, v = 0;    // page pixels / z
    float r = 0, g = 0, b = 0;  // light factor / z
};

// The target of the fill: colour and depth (1/z, larger is nearer) per pixel.
struct Target {
    int width = 0, height = 0;
    std::vector<std::uint8_t>* rgba = nullptr;
    std::vector<float>* depth = nullptr;
};

// What a triangle shows: a page (texels with alpha 0 skipped) or a flat colour.
struct Paint {
    const Page* page = nullptr;
    std::uint8_t colour[3] = {0, 0, 0};
    bool additive = false;  // add to the pixel, leave the depth as it is
};

// Fills the triangle where it is nearer than what is drawn; either winding.
void FillTriangle(const Target& target, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                  const Paint& paint);

}  // namespace vosk::render
