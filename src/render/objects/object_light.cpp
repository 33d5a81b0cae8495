#include "render/objects/object_light.h"

#include <algorithm>

#include "render/light.h"
#include "render/view.h"

namespace vosk::render {

namespace {

// Sides turned away keep this much light; the rest grows with the facing up to full.
constexpr float kAwayLight = 0.45f;
constexpr float kFacingGain = 0.65f;

}  // namespace

float ShadeFactor(std::int16_t shade) { return LightOfShade(shade)[0]; }

Vec3 ViewerDirection(const Camera& camera) {
    Bounds origin;
    origin.add({});
    const Vec3 forward = MakeView(origin, camera, 1, 1).forward;
    return {-forward.x, -forward.y, -forward.z};
}

float FacingLight(float cosine) { return kAwayLight + kFacingGain * std::clamp(cosine, 0.0f, 1.0f); }

}  // namespace vosk::render
