#pragma once
// Small hand-made scenes for the renderer tests: pages with known texels, quads facing the
// camera, and ways to find what a picture shows without the renderer's own projection.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "render/render.h"

namespace vosk::test {

using render::Rgba;

inline constexpr Rgba kBackground{10, 20, 30, 255};

// A page whose texel (u, v) has the colour `colour(u, v)`.
inline render::Page PageOf(const std::function<Rgba(int, int)>& colour) {
    render::Page page;
    page.rgba.resize(std::size_t{render::Page::kSize} * render::Page::kSize * 4);
    for (int v = 0; v < render::Page::kSize; ++v)
        for (int u = 0; u < render::Page::kSize; ++u) {
            Rgba c = colour(u, v);
            std::copy(c.begin(), c.end(), page.rgba.begin() + (std::size_t(v) * render::Page::kSize + u) * 4);
        }
    return page;
}

// Texels of the 4 x 4 corner of a page, all different: red steps with u, green with v.
inline Rgba GridTexel(int u, int v) {
    return {static_cast<std::uint8_t>(40 + 60 * (u % 4)), static_cast<std::uint8_t>(40 + 60 * (v % 4)), 200, 255};
}

// A square of side 2 * half at depth z, facing a camera at yaw 0 and pitch 0 (corners
// clockwise as seen: top left, top right, bottom right, bottom left).
inline void AddFacingQuad(render::Scene& scene, float half, float z, float centreX = 0, float centreY = 0) {
    const auto first = static_cast<std::uint32_t>(scene.positions.size());
    scene.positions.push_back({centreX - half, centreY - half, z});
    scene.positions.push_back({centreX + half, centreY - half, z});
    scene.positions.push_back({centreX + half, centreY + half, z});
    scene.positions.push_back({centreX - half, centreY + half, z});
    for (int k = 0; k < 4; ++k) scene.light.push_back({1.0f, 1.0f, 1.0f});
    render::Face f;
    f.vertices = {first, first + 1, first + 2, first + 3};
    f.corners = 4;
    scene.faces.push_back(f);
}

inline Rgba PixelAt(const render::Image& image, int x, int y) {
    const std::uint8_t* p = image.rgba.data() + (std::size_t(y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The smallest rectangle holding every pixel that is not the background.
struct Extent {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
};

inline Extent DrawnExtent(const render::Image& image) {
    Extent e;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (PixelAt(image, x, y) != kBackground) {
                e.minX = std::min(e.minX, x);
                e.maxX = std::max(e.maxX, x);
                e.minY = std::min(e.minY, y);
                e.maxY = std::max(e.maxY, y);
            }
    return e;
}

// Pixels that are not the background, and their mean brightness (mean of the three channels).
struct Brightness {
    std::size_t drawn = 0;
    double mean = 0;
};

inline Brightness MeasureBrightness(const std::vector<std::uint8_t>& rgba, Rgba background) {
    Brightness b;
    double sum = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (rgba[i] == background[0] && rgba[i + 1] == background[1] && rgba[i + 2] == background[2]) continue;
        ++b.drawn;
        sum += (rgba[i] + rgba[i + 1] + rgba[i + 2]) / 3.0;
    }
    b.mean = b.drawn ? sum / b.drawn : 0;
    return b;
}

}  // namespace vosk::test
