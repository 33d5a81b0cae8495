#include "plan/animating_objects.h"

namespace vosk {

namespace {

// TOMB4/global/types.h object_types: ANIMATING1 427, each followed by its _MIP form, to
// ANIMATING16_MIP 458.
constexpr std::int32_t kFirstAnimating = 427;
constexpr std::int32_t kLastAnimating = 458;
constexpr std::int32_t kFirstWithoutCollision = 451;  // ANIMATING13

}  // namespace

bool IsDecorativeObject(std::int32_t tr4ObjectId) {
    return tr4ObjectId >= kFirstAnimating && tr4ObjectId <= kLastAnimating;
}

bool DecorativeObjectCollides(std::int32_t tr4ObjectId) { return tr4ObjectId < kFirstWithoutCollision; }

std::string DecorativeObjectName(std::int32_t tr4ObjectId) {
    const std::int32_t k = tr4ObjectId - kFirstAnimating;
    return "ANIMATING" + std::to_string(k / 2 + 1) + (k % 2 != 0 ? "_MIP" : "");
}

}  // namespace vosk
