/*
 * Renders a scene by software into an RGBA image. Render checks the size and fills the background.
 * It frames a View on the bounds of the drawable faces and moves every position into camera space
 * once. It then draws covering faces first and additive ones second. For each face, DrawFace picks
 * its paint and gathers corners with per-vertex light. It cuts them at the near plane, projects
 * them with attributes divided by z, culls back faces by signed area, and hands a triangle fan to
 * FillTriangle. FillTriangle shares one 1/z depth buffer across all faces.
 */
#include "render/render.h"

#include <stdexcept>

#include "render/raster.h"
#include "render/view.h"

namespace vosk::render {

namespace {


struct CameraVertex {
    Vec3 p;            // camera space
    float u = 0, v = 0;
    Light light{};
};

// Interpolates position, texture and light in camera space, before projection, so a corner cut at
// the near plane gets the values it would have in 3D; t 0 gives a, t 1 gives b.
CameraVertex Between(const CameraVertex& a, const CameraVertex& b, float t) {
    CameraVertex c;
    c.p = {a.p.x + (b.p.x - a.p.x) * t, a.p.y + (b.p.y - a.p.y) * t, a.p.z + (b.p.z - a.p.z) * t};
    c.u = a.u + (b.u - a.u) * t;
    c.v = a.v + (b.v - a.v) * t;
    for (int k = 0; k < 3; ++k) c.light[k] = a.light[k] + (b.light[k] - a.light[k]) * t;
    return c;
}

// Cuts the polygon at the near plane; at most one more corner than it had.
int ClipNear(const CameraVertex* in, int count, float nearZ, CameraVertex* out) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const CameraVertex& a = in[i];
        const CameraVertex& b = in[(i + 1) % count];
        // A corner exactly at nearZ counts as inside.
        bool aIn = a.p.z >= nearZ, bIn = b.p.z >= nearZ;
        if (aIn) out[n++] = a;
        // Only runs when the edge crosses nearZ, so the z difference is never zero; a.z 0.5, b.z
        // 3, nearZ 1 gives t 0.2 and a new corner at z 1.
        if (aIn != bIn) out[n++] = Between(a, b, (nearZ - a.p.z) / (b.p.z - a.p.z));
    }
    return n;
}

ScreenVertex Project(const View& view, const CameraVertex& c) {
    ScreenVertex s;
    // z is at least nearZ here, so invZ is finite and positive; dividing u, v and light by z lets
    // them be interpolated linearly in screen space.
    s.invZ = 1.0f / c.p.z;
    s.x = view.centreX + c.p.x * view.focal * s.invZ;
    s.y = view.centreY + c.p.y * view.focal * s.invZ;
    s.u = c.u * s.invZ;
    s.v = c.v * s.invZ;
    s.r = c.light[0] * s.invZ;
    s.g = c.light[1] * s.invZ;
    s.b = c.light[2] * s.invZ;
    return s;
}

// Twice the signed area on screen (y down): positive when the corners run clockwise as seen.
float ScreenArea(const ScreenVertex* s, int n) {
    float sum = 0;
    for (int i = 0; i < n; ++i) {
        const ScreenVertex& a = s[i];
        const ScreenVertex& b = s[(i + 1) % n];
        // Shoelace sum: (0,0), (1,0), (0,1) gives 0 + 1 + 0 = 1, positive for that
        // clockwise-on-screen order.
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

// One face: its corners in camera space, cut at the near plane, culled when seen from behind
// (unless double-sided), filled as a fan of triangles. A face that names a vertex or page the
// scene does not hold, or a corner off the number line, draws nothing.
void DrawFace(const Target& target, const View& view, const std::vector<Vec3>& cameraSpace, const Scene& scene,
              const Face& face, const FaceTexture* texture) {
    // Any corner count other than 3 is drawn as a quad.
    const int corners = face.corners == 3 ? 3 : 4;
    Paint paint;
    if (texture) {
        if (texture->page >= scene.pages.size() ||
            scene.pages[texture->page].rgba.size() != std::size_t{Page::kSize} * Page::kSize * 4) {
            return;
        }
        paint.page = &scene.pages[texture->page];
        paint.additive = texture->additive;
    } else {
        for (int k = 0; k < 3; ++k) paint.colour[k] = face.colour[k];
    }

    CameraVertex polygon[4];
    for (int k = 0; k < corners; ++k) {
        const std::uint32_t index = face.vertices[k];
        // A bad corner drops the whole face before anything is drawn.
        if (index >= cameraSpace.size() || !Finite(cameraSpace[index])) return;
        polygon[k].p = cameraSpace[index];
        // A vertex without a light entry is lit at factor 1 in every channel, the texel as stored.
        polygon[k].light = index < scene.light.size() ? scene.light[index] : Light{1.0f, 1.0f, 1.0f};
        if (texture) {
            polygon[k].u = texture->uv[k][0];
            polygon[k].v = texture->uv[k][1];
        }
    }

    CameraVertex clipped[5];
    const int n = ClipNear(polygon, corners, view.nearZ, clipped);
    // ClipNear returns 0 when every corner is behind nearZ.
    if (n < 3) return;
    ScreenVertex screen[5];
    for (int k = 0; k < n; ++k) screen[k] = Project(view, clipped[k]);
    // Zero area is culled too, so a single-sided face seen edge-on draws nothing.
    if (!face.doubleSided && ScreenArea(screen, n) <= 0) return;
    // Fan from corner 0: five clipped corners give (0,1,2), (0,2,3), (0,3,4).
    for (int k = 1; k + 1 < n; ++k) FillTriangle(target, screen[0], screen[k], screen[k + 1], paint);
}

}  // namespace

Image Render(const Scene& scene, const Camera& camera, int width, int height, Rgba background, Reporter* progress) {
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) {
        throw std::invalid_argument("picture size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " is not between 1x1 and " + std::to_string(kMaxPictureSide) + "x" +
                                    std::to_string(kMaxPictureSide));
    }
    Image image;
    image.width = width;
    image.height = height;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    image.rgba.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) std::copy(background.begin(), background.end(), &image.rgba[i * 4]);

    const Bounds bounds = FaceBounds(scene);
    // With no drawable face there is nothing to frame, so the background is returned as it is.
    if (bounds.empty) return image;
    const View view = MakeView(bounds, camera, width, height);

    // Depth holds 1/z with larger nearer, so 0 stands for infinitely far and any visible face
    // passes the first test.
    std::vector<float> depth(pixels, 0.0f);
    Target target{width, height, &image.rgba, &depth};

    // Camera-space positions once per vertex, not once per face corner.
    std::vector<Vec3> cameraSpace(scene.positions.size());
    for (std::size_t i = 0; i < scene.positions.size(); ++i) cameraSpace[i] = view.toCamera(scene.positions[i]);

    // Covering faces first, then the additive ones over them.
    const std::size_t faceCount = scene.faces.size();
    std::size_t handled = 0;
    int shown = -1;
    for (bool additivePass : {false, true}) {
        for (const Face& face : scene.faces) {
            // A texture index outside the list draws the face in its flat colour.
            const FaceTexture* texture = face.texture >= 0 && static_cast<std::size_t>(face.texture) < scene.textures.size()
                                             ? &scene.textures[face.texture]
                                             : nullptr;
            // Untextured faces count as covering and go in the first pass.
            if ((texture && texture->additive) != additivePass) continue;
            if (progress) {
                // faceCount is nonzero inside the loop; handled counts faces from both passes, so
                // with 3 faces the reports are 0, 33, 66, each sent only when it changes.
                const int percent = static_cast<int>(handled * 100 / faceCount);
                if (percent != shown) progress->SetProgress(static_cast<std::int16_t>(shown = percent));
            }
            ++handled;
            DrawFace(target, view, cameraSpace, scene, face, texture);
        }
    }
    if (progress) progress->SetProgress(100);
    return image;
}

}  // namespace vosk::render
