// Items of TR4's decorative animating objects: a few moveables in the ANIMATING slots, each a
// mesh tree of two or three meshes with one animation whose first keyframe moves the root and
// turns every mesh (three-axis and one-axis rotation words alike), and items showing them in
// several rooms, turns and lights.

#include <stdexcept>

#include "formats/record_sizes.h"
#include "tools/levelgen/gen_parts.h"

namespace vosk::gen::detail {

namespace {

constexpr std::int32_t kPush = 2, kPop = 1;  // mesh tree node flags

struct Shape {
    std::uint32_t objectId;
    std::vector<std::int32_t> nodeFlags;  // one per mesh after the first
};

// ANIMATING1 (collides) with a mesh hanging from the root again after a pop, ANIMATING6 as a
// chain of two, ANIMATING13 (no collision) as a chain of three.
const Shape kShapes[] = {{427, {kPush, kPop}}, {437, {0}}, {451, {0, 0}}};

std::int16_t Around(Rng& rng, int reach) { return static_cast<std::int16_t>(rng.irange(-reach, reach)); }

// One keyframe: box, root offset, then per mesh a rotation of the kind `kinds[m]`: 0 three axes
// packed in two words (X bits 20-29, Y 10-19, Z 0-9 of the high word then the low one), 1 to 3
// one axis (X, Y, Z) in one word, 4096 to a turn.
void PutKeyframe(std::vector<std::uint16_t>& frames, const std::vector<int>& kinds, Rng& rng) {
    const int r = rng.irange(0, 200);
    for (int w : {-(400 + r), 400 + r, -(1400 + r), 100, -(400 + r), 400 + r}) frames.push_back(static_cast<std::uint16_t>(w));
    frames.push_back(static_cast<std::uint16_t>(Around(rng, 200)));
    frames.push_back(static_cast<std::uint16_t>(rng.irange(-300, 0)));
    frames.push_back(static_cast<std::uint16_t>(Around(rng, 200)));
    for (int kind : kinds) {
        if (kind == 0) {
            const std::uint32_t packed = (static_cast<std::uint32_t>(rng.irange(0, 1023)) << 20) |
                                         (static_cast<std::uint32_t>(rng.irange(0, 1023)) << 10) |
                                         static_cast<std::uint32_t>(rng.irange(0, 1023));
            frames.push_back(static_cast<std::uint16_t>(packed >> 16));
            frames.push_back(static_cast<std::uint16_t>(packed & 0xFFFF));
        } else {
            frames.push_back(static_cast<std::uint16_t>((kind << 14) | rng.irange(1, 4095)));
        }
    }
}

}  // namespace

void GenerateAnimatingObjects(Level& level, const GenOptions& o, Rng rng) {
    if (o.animatingItems <= 0) return;
    const LevelVersion v = level.version;
    if (!sizes::IsTr4Family(v)) throw std::invalid_argument("levelgen: animating items are TR4 and TR5 objects");
    if (level.meshes.size() < 3 || level.rooms.empty())
        throw std::invalid_argument("levelgen: animating items need 3 meshes and a room");

    for (std::size_t s = 0; s < std::size(kShapes); ++s) {
        const Shape& shape = kShapes[s];
        Moveable m;
        m.objectId = shape.objectId;
        m.meshCount = static_cast<std::uint16_t>(shape.nodeFlags.size() + 1);
        m.firstMesh = static_cast<std::uint16_t>(rng.irange(0, static_cast<int>(level.meshes.size()) - m.meshCount));
        m.meshTree = static_cast<std::uint32_t>(level.meshTrees.size());
        for (std::int32_t flags : shape.nodeFlags) {
            level.meshTrees.push_back(flags);
            level.meshTrees.push_back(Around(rng, 300));
            level.meshTrees.push_back(rng.irange(-400, -100));
            level.meshTrees.push_back(Around(rng, 300));
        }
        std::vector<int> kinds;
        for (std::size_t k = 0; k < m.meshCount; ++k) kinds.push_back(static_cast<int>((k + s) % 4));
        m.frameOffset = static_cast<std::uint32_t>(level.frames.size() * 2);
        m.animation = static_cast<std::uint16_t>(level.animations.size() / sizes::Animation(v));
        const std::size_t before = level.frames.size();
        PutKeyframe(level.frames, kinds, rng);
        const int frameSize = static_cast<int>(level.frames.size() - before);
        PutKeyframe(level.frames, kinds, rng);  // a second pose, which the static must not show
        PutAnimation(level.animations, v, m.frameOffset, frameSize, 0, 2, m.animation, 0, 0, 0, 0, rng);
        level.moveables.push_back(m);
    }

    for (int i = 0; i < o.animatingItems; ++i) {
        Item it;
        it.objectId = static_cast<std::int16_t>(kShapes[static_cast<std::size_t>(i) % std::size(kShapes)].objectId);
        it.room = static_cast<std::int16_t>(rng.irange(0, static_cast<int>(level.rooms.size()) - 1));
        const Room& r = level.rooms[static_cast<std::size_t>(it.room)];
        it.x = r.x + rng.irange(1, r.numXSectors - 2) * 1024 + rng.irange(0, 1023);
        it.y = r.yBottom - rng.irange(0, 3) * 256;  // on the floor or hanging above it
        it.z = r.z + rng.irange(1, r.numZSectors - 2) * 1024 + rng.irange(0, 1023);
        it.angle = static_cast<std::int16_t>(i % 4 == 0 ? rng.irange(0, 3) * 0x4000 : rng.irange(0, 65535));
        // Lit by the room (negative) or by a colour of its own.
        it.intensity1 = static_cast<std::int16_t>(i % 3 == 0 ? -1 : rng.irange(0, 0x7FFF));
        it.flags = 0x3E00;
        level.items.push_back(it);
    }
}

}  // namespace vosk::gen::detail
