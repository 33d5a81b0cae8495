/*
 * Draws one screen-space triangle into a colour and depth target, with an optional texture,
 * per-vertex light and additive blending. FillTriangle orients the corners, clips the triangle's
 * bounding box to the target, and builds linear planes for 1/z, u, v and light. It then walks
 * every pixel centre in the box, testing three edge functions. Per-vertex u, v and light are read
 * as values already multiplied by invZ: each pixel multiplies them by 1/invZ to get
 * perspective-correct values.
 */
#include "render/raster.h"

#include <algorithm>
#include <cmath>

namespace vosk::render {

namespace {

// A value that varies linearly across the screen: value(x, y) = at0 + dx * x + dy * y.
struct Plane {
    float at0 = 0, dx = 0, dy = 0;
    float at(float x, float y) const { return at0 + dx * x + dy * y; }
};

// Finds the screen gradients by Cramer's rule over the edges a→b and a→c. For example, a=(0,0),
// b=(1,0), c=(0,1) with values 0, 1, 0 gives dx=1, dy=0 and at0=0.
Plane PlaneOf(float va, float vb, float vc, const ScreenVertex& a, float e1x, float e1y, float e2x, float e2y,
              float invArea) {
    float d1 = vb - va, d2 = vc - va;
    Plane p;
    p.dx = (d1 * e2y - d2 * e1y) * invArea;
    p.dy = (d2 * e1x - d1 * e2x) * invArea;
    p.at0 = va - p.dx * a.x - p.dy * a.y;
    return p;
}

// Comparisons first: a NaN or huge value never reaches a conversion to an integer.
std::uint8_t Lit(std::uint8_t texel, float factor) {
    float v = texel * factor;
    // For example, a texel of 200 with factor 1.5 gives 255, with factor 0.5 gives 100, and with a
    // NaN factor gives 0.
    return v >= 255.0f ? 255 : v > 0.0f ? static_cast<std::uint8_t>(v + 0.5f) : 0;
}

int TexelIndex(float coordinate) {
    // Clamps to the page's edge; a NaN coordinate fails the first test and gives 0.
    return coordinate >= 0.0f ? (coordinate < Page::kSize ? static_cast<int>(coordinate) : Page::kSize - 1) : 0;
}

// The pixel range [first, last] a span of screen coordinates touches, inside [0, size - 1].
bool PixelRange(float lo, float hi, int size, int& first, int& last) {
    // A NaN bound fails !(lo <= hi). The first pixel truncates and the last one rounds up: lo=2.7,
    // hi=5.1 in a target of width 100 gives pixels 2 to 6, and lo=-3.2, hi=10.4 in a width of 8
    // gives 0 to 7.
    if (!(lo <= hi) || hi < 0.0f || lo > static_cast<float>(size - 1)) return false;
    first = lo > 0.0f ? static_cast<int>(lo) : 0;
    last = hi < static_cast<float>(size - 1) ? static_cast<int>(std::ceil(hi)) : size - 1;
    return true;
}

// Pixels on an edge belong to the triangle on its top or left side only, so that two faces
// sharing an edge neither overlap nor leave a gap.
bool TopLeft(float ex, float ey) { return ey < 0 || (ey == 0 && ex > 0); }

}  // namespace

void FillTriangle(const Target& target, const ScreenVertex& a0, const ScreenVertex& b0, const ScreenVertex& c0,
                  const Paint& paint) {
    const ScreenVertex* a = &a0;
    const ScreenVertex* b = &b0;
    const ScreenVertex* c = &c0;
    float area = (b->x - a->x) * (c->y - a->y) - (b->y - a->y) * (c->x - a->x);
    // Degenerate or NaN areas draw nothing, and this also keeps 1/area finite.
    if (!(std::fabs(area) > 1e-6f)) return;
    // Both windings are drawn. Swapping b and c makes the area positive so the same edge tests
    // apply.
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    int minX, maxX, minY, maxY;
    if (!PixelRange(std::min({a->x, b->x, c->x}), std::max({a->x, b->x, c->x}), target.width, minX, maxX) ||
        !PixelRange(std::min({a->y, b->y, c->y}), std::max({a->y, b->y, c->y}), target.height, minY, maxY)) {
        return;
    }

    const float e1x = b->x - a->x, e1y = b->y - a->y, e2x = c->x - a->x, e2y = c->y - a->y;
    const float invArea = 1.0f / area;
    const Plane invZ = PlaneOf(a->invZ, b->invZ, c->invZ, *a, e1x, e1y, e2x, e2y, invArea);
    const Plane pu = PlaneOf(a->u, b->u, c->u, *a, e1x, e1y, e2x, e2y, invArea);
    const Plane pv = PlaneOf(a->v, b->v, c->v, *a, e1x, e1y, e2x, e2y, invArea);
    const Plane pr = PlaneOf(a->r, b->r, c->r, *a, e1x, e1y, e2x, e2y, invArea);
    const Plane pg = PlaneOf(a->g, b->g, c->g, *a, e1x, e1y, e2x, e2y, invArea);
    const Plane pb = PlaneOf(a->b, b->b, c->b, *a, e1x, e1y, e2x, e2y, invArea);

    // Edge functions, positive inside (the corners now run so that the area is positive).
    struct Edge {
        float x0, y0, ex, ey;
        float at(float x, float y) const { return ex * (y - y0) - ey * (x - x0); }
    };
    const Edge edges[3] = {{a->x, a->y, b->x - a->x, b->y - a->y},
                           {b->x, b->y, c->x - b->x, c->y - b->y},
                           {c->x, c->y, a->x - c->x, a->y - c->y}};
    bool inclusive[3];
    for (int k = 0; k < 3; ++k) inclusive[k] = TopLeft(edges[k].ex, edges[k].ey);

    std::uint8_t* rgba = target.rgba->data();
    float* depth = target.depth->data();
    const std::uint8_t* texels = paint.page ? paint.page->rgba.data() : nullptr;

    for (int y = minY; y <= maxY; ++y) {
        const float py = y + 0.5f;
        float px = minX + 0.5f;
        float w[3];
        for (int k = 0; k < 3; ++k) w[k] = edges[k].at(px, py);
        // One pixel step to the right adds -ey to each edge function.
        const float step[3] = {-edges[0].ey, -edges[1].ey, -edges[2].ey};
        // Each row restarts its values from the planes, so per-pixel rounding does not carry from
        // row to row.
        float z = invZ.at(px, py), u = pu.at(px, py), v = pv.at(px, py);
        float r = pr.at(px, py), g = pg.at(px, py), bl = pb.at(px, py);
        std::size_t pixel = static_cast<std::size_t>(y) * target.width + minX;
        for (int x = minX; x <= maxX; ++x, ++pixel) {
            bool inside = (w[0] > 0 || (w[0] == 0 && inclusive[0])) && (w[1] > 0 || (w[1] == 0 && inclusive[1])) &&
                          (w[2] > 0 || (w[2] == 0 && inclusive[2]));
            // A larger 1/z is nearer, so a pixel is drawn only when it is nearer than what the
            // depth buffer holds.
            if (inside && z > depth[pixel]) {
                const float depthZ = 1.0f / z;
                std::uint8_t colour[3] = {paint.colour[0], paint.colour[1], paint.colour[2]};
                bool draw = true;
                if (texels) {
                    const int tu = TexelIndex(u * depthZ), tv = TexelIndex(v * depthZ);
                    const std::uint8_t* t = texels + (static_cast<std::size_t>(tv) * Page::kSize + tu) * 4;
                    // Texels with alpha 0 draw nothing and leave the depth untouched.
                    draw = t[3] != 0;
                    colour[0] = t[0];
                    colour[1] = t[1];
                    colour[2] = t[2];
                }
                if (draw) {
                    std::uint8_t* out = rgba + pixel * 4;
                    const std::uint8_t lit[3] = {Lit(colour[0], r * depthZ), Lit(colour[1], g * depthZ),
                                                 Lit(colour[2], bl * depthZ)};
                    // Additive faces add onto the colour, capped at 255, and do not write depth,
                    // so faces behind them still show through.
                    if (paint.additive) {
                        for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>(std::min(255, out[k] + lit[k]));
                    } else {
                        depth[pixel] = z;
                        for (int k = 0; k < 3; ++k) out[k] = lit[k];
                    }
                    // The target's alpha is set opaque wherever any face is drawn.
                    out[3] = 255;
                }
            }
            for (int k = 0; k < 3; ++k) w[k] += step[k];
            z += invZ.dx;
            u += pu.dx;
            v += pv.dx;
            r += pr.dx;
            g += pg.dx;
            bl += pb.dx;
        }
    }
}

}  // namespace vosk::render
