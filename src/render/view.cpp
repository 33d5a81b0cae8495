#include "render/view.h"

#include <algorithm>
#include <cmath>

namespace vosk::render {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFieldOfView = 40.0f;  // degrees across the image's shorter side

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The distance from the centre at which every corner of the bounds lies inside the picture
// (with a small margin) and in front of the camera.
float BoxDistance(const View& v, const Bounds& b, const Vec3& centre, int width, int height) {
    constexpr float kMargin = 0.95f;
    const float tanX = width / 2.0f / v.focal * kMargin;
    const float tanY = height / 2.0f / v.focal * kMargin;
    float distance = 1.0f;
    for (int k = 0; k < 8; ++k) {
        Vec3 corner{(k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y, (k & 4) ? b.max.z : b.min.z};
        Vec3 d = Sub(corner, centre);
        const float x = Dot(d, v.right), y = Dot(d, v.down), z = Dot(d, v.forward);
        distance = std::max({distance, std::fabs(x) / tanX - z, std::fabs(y) / tanY - z, 1.0f - z});
    }
    return distance;
}

}  // namespace

bool Finite(const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

void Bounds::add(const Vec3& p) {
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

Bounds FaceBounds(const Scene& scene) {
    Bounds b;
    for (const Face& f : scene.faces) {
        const int corners = f.corners == 3 ? 3 : 4;
        bool whole = true;
        for (int k = 0; k < corners && whole; ++k) {
            whole = f.vertices[k] < scene.positions.size() && Finite(scene.positions[f.vertices[k]]);
        }
        if (!whole) continue;
        for (int k = 0; k < corners; ++k) b.add(scene.positions[f.vertices[k]]);
    }
    return b;
}

Vec3 View::toCamera(const Vec3& p) const {
    Vec3 d = Sub(p, eye);
    return {Dot(d, right), Dot(d, down), Dot(d, forward)};
}

View MakeView(const Bounds& bounds, const Camera& camera, int width, int height) {
    View v;
    // Within one turn first: a large angle times pi would leave the floats (and the picture
    // empty); fmod is exact, and leaves an angle already within a turn as it is.
    const float yaw = std::fmod(camera.yawDegrees, 360.0f) * kPi / 180.0f;
    const float pitch = std::fmod(camera.pitchDegrees, 360.0f) * kPi / 180.0f;
    // Looking down (pitch above the horizon) is towards +y, the games' down.
    v.forward = {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    v.right = {std::cos(yaw), 0.0f, -std::sin(yaw)};
    v.down = Cross(v.forward, v.right);

    Vec3 centre{(bounds.min.x + bounds.max.x) / 2, (bounds.min.y + bounds.max.y) / 2,
                (bounds.min.z + bounds.max.z) / 2};
    Vec3 half = Sub(bounds.max, centre);
    float radius = std::max(std::sqrt(Dot(half, half)), 1.0f);
    float halfAngle = kFieldOfView / 2 * kPi / 180.0f;
    v.focal = std::min(width, height) / 2.0f / std::tan(halfAngle);
    // The bounding sphere fits the shorter side at zoom 1.
    float distance = radius / std::sin(halfAngle);
    if (camera.framing == Camera::Framing::Box) distance = BoxDistance(v, bounds, centre, width, height);
    distance /= std::max(camera.zoom, 1e-3f);
    v.eye = {centre.x - v.forward.x * distance, centre.y - v.forward.y * distance,
             centre.z - v.forward.z * distance};
    v.centreX = width / 2.0f;
    v.centreY = height / 2.0f;
    v.nearZ = std::max(distance * 1e-3f, 1.0f);
    return v;
}

}  // namespace vosk::render
