// Object meshes, animations and their tables, moveables and static meshes.

#include <algorithm>
#include <cmath>
#include <set>

#include "checks/engine_limits.h"
#include "formats/record_sizes.h"
#include "support/byte_writer.h"
#include "tools/levelgen/gen_parts.h"

namespace vosk::gen::detail {

namespace {

std::uint16_t FaceTexture(const Level& level, Rng& rng) {
    const int n = static_cast<int>(level.objectTextures.size());
    return static_cast<std::uint16_t>(n > 0 ? rng.irange(0, n - 1) : 0);
}

// Whether the texture's corners go around its rectangle, each next corner one edge away, as a
// quad's must; three-cornered textures and the other corner orders are for triangles.
bool GoesAround(const ObjectTexture& t) {
    for (int k = 0; k < 4; ++k) {
        const auto& a = t.corners[k];
        const auto& b = t.corners[(k + 1) % 4];
        if ((a.xPixel == b.xPixel) == (a.yPixel == b.yPixel)) return false;
    }
    return true;
}

std::vector<std::uint16_t> QuadTextures(const Level& level) {
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i < level.objectTextures.size(); ++i) {
        if (GoesAround(level.objectTextures[i])) out.push_back(static_cast<std::uint16_t>(i));
    }
    return out;
}

std::uint16_t QuadTexture(const std::vector<std::uint16_t>& quads, Rng& rng) {
    return quads.empty() ? 0 : quads[static_cast<std::size_t>(rng.irange(0, static_cast<int>(quads.size()) - 1))];
}

Mesh MakeMesh(const Level& level, int index, Rng& rng) {
    Mesh m;
    const bool classic = !sizes::IsTr4Family(level.version);
    const std::vector<std::uint16_t> quadTextures = QuadTextures(level);
    if (index == 1) {
        // The smallest useful mesh: 3 vertices, no normals or shades, one triangle. Its
        // fields end 2 bytes short of a 4-byte unit, so filler follows.
        m.vertices = {{0, 0, 0}, {256, 0, 0}, {0, -256, 0}};
        m.triangles.push_back({{0, 1, 2}, FaceTexture(level, rng), 0});
    } else {
        const int nv = rng.irange(4, 10);
        for (int i = 0; i < nv; ++i)
            m.vertices.push_back({static_cast<std::int16_t>(rng.irange(-512, 512)),
                                  static_cast<std::int16_t>(rng.irange(-1024, 0)),
                                  static_cast<std::int16_t>(rng.irange(-512, 512))});
        // Normals on some meshes, shade words on others, neither on the rest.
        if (index % 3 == 0) {
            for (int i = 0; i < nv; ++i)
                m.normals.push_back({static_cast<std::int16_t>(rng.irange(-16384, 16384)), -16384,
                                     static_cast<std::int16_t>(rng.irange(-16384, 16384))});
        } else if (index % 3 == 2) {
            for (int i = 0; i < nv; ++i) m.shades.push_back(static_cast<std::int16_t>(rng.irange(0, 8191)));
        }
        auto vertex = [&] { return static_cast<std::uint16_t>(rng.irange(0, nv - 1)); };
        int rects = rng.irange(0, 4);
        const int tris = rng.irange(index == 0 ? 1 : 0, 4);
        // Mesh 0 gets an even number of textured quads, mesh 2 an odd one, and both one coloured
        // quad: with coloured quads the filler after the polygons follows all of them.
        if (index == 0 && rects % 2 != 0) ++rects;
        if (index == 2 && rects % 2 == 0) ++rects;
        for (int i = 0; i < rects; ++i)
            m.rectangles.push_back({{vertex(), vertex(), vertex(), vertex()}, QuadTexture(quadTextures, rng),
                                    static_cast<std::uint16_t>(rng.irange(0, 3))});
        for (int i = 0; i < tris; ++i)
            m.triangles.push_back({{vertex(), vertex(), vertex()}, FaceTexture(level, rng),
                                   static_cast<std::uint16_t>(rng.irange(0, 3))});
        if (index == 0) {
            // Every texture on a triangle and every quad texture on a quad (an even number of
            // them): each corner order, mirrored or not, turned every way.
            auto corner = [nv](std::size_t k) { return static_cast<std::uint16_t>(k % static_cast<std::size_t>(nv)); };
            for (std::size_t t = 0; t < level.objectTextures.size(); ++t)
                m.triangles.push_back({{corner(t), corner(t + 1), corner(t + 2)}, static_cast<std::uint16_t>(t), 0});
            for (std::size_t k = 0; k < quadTextures.size() - quadTextures.size() % 2; ++k)
                m.rectangles.push_back({{corner(k), corner(k + 1), corner(k + 2), corner(k + 3)}, quadTextures[k], 0});
        }
        if (classic) {
            int crects = rng.irange(0, 2);
            const int ctris = rng.irange(0, 2);
            if (index == 0 || index == 2) crects = 1;
            for (int i = 0; i < crects; ++i)
                m.colouredRectangles.push_back({{vertex(), vertex(), vertex(), vertex()},
                                                static_cast<std::uint16_t>(rng.irange(0, 255)), 0});
            for (int i = 0; i < ctris; ++i)
                m.colouredTriangles.push_back({{vertex(), vertex(), vertex()},
                                               static_cast<std::uint16_t>(rng.irange(0, 255)), 0});
        }
    }
    int reach = 0;
    for (const auto& v : m.vertices) reach = std::max(reach, std::abs(v.x) + std::abs(v.y) + std::abs(v.z));
    m.centre = {0, static_cast<std::int16_t>(-reach / 4), 0};
    m.radius = static_cast<std::uint32_t>(reach) | (0x0001u << 16);
    return m;
}

// A TR1 keyframe: box and offset, the rotation count, then each rotation as 10-bit X, Y and Z
// angles packed in 32 bits, stored low word first; `topBits` fills bits 30 and 31, which the
// game does not read.
void PutTr1Keyframe(std::vector<std::uint16_t>& frames, int rotations, bool topBits, Rng& rng) {
    for (int w = 0; w < 9; ++w) frames.push_back(static_cast<std::uint16_t>(rng.irange(-512, 512)));
    frames.push_back(static_cast<std::uint16_t>(rotations));
    for (int r = 0; r < rotations; ++r) {
        const std::uint32_t packed = (static_cast<std::uint32_t>(rng.irange(0, 1023)) << 20) |
                                     (static_cast<std::uint32_t>(rng.irange(0, 1023)) << 10) |
                                     static_cast<std::uint32_t>(rng.irange(0, 1023)) | (topBits ? 0xC0000000u : 0u);
        frames.push_back(static_cast<std::uint16_t>(packed & 0xFFFF));
        frames.push_back(static_cast<std::uint16_t>(packed >> 16));
    }
}

void PutWords(std::vector<std::uint8_t>& out, std::initializer_list<int> words) {
    for (int w : words) {
        out.push_back(static_cast<std::uint8_t>(w & 0xFF));
        out.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
    }
}

}  // namespace

void PutAnimation(std::vector<std::uint8_t>& out, LevelVersion v, std::uint32_t frameOffset, int frameSize,
                  int state, int frames, int next, int stateChanges, int stateChangeOffset, int commands,
                  int commandOffset, Rng& rng) {
    ByteWriter w;
    w.u32(frameOffset);
    w.u8(1);  // frame rate
    w.u8(static_cast<std::uint8_t>(frameSize));
    w.u16(static_cast<std::uint16_t>(state));
    w.i32(rng.irange(0, 40) << 16);  // speed (16.16)
    w.i32(0);                        // acceleration
    if (sizes::IsTr4Family(v)) {
        w.i32(0);  // lateral speed
        w.i32(0);  // lateral acceleration
    }
    w.u16(0);  // first frame
    w.u16(static_cast<std::uint16_t>(frames - 1));
    w.u16(static_cast<std::uint16_t>(next));
    w.u16(0);  // next frame
    w.u16(static_cast<std::uint16_t>(stateChanges));
    w.u16(static_cast<std::uint16_t>(stateChangeOffset));
    w.u16(static_cast<std::uint16_t>(commands));
    w.u16(static_cast<std::uint16_t>(commandOffset));
    out.insert(out.end(), w.data().begin(), w.data().end());
}

void GenerateMeshes(Level& level, const GenOptions& o, Rng rng) {
    level.meshes.clear();
    for (int i = 0; i < std::max(0, o.meshes); ++i) level.meshes.push_back(MakeMesh(level, i, rng));
    RecomputeMeshPointers(level);
}

void GenerateAnimatedObjects(Level& level, const GenOptions& o, Rng rng) {
    const LevelVersion v = level.version;
    const int meshCount = static_cast<int>(level.meshPointers.size());
    level.animations.clear();
    level.stateChanges.clear();
    level.animDispatches.clear();
    level.animCommands.clear();
    level.meshTrees.clear();
    level.frames.clear();
    level.moveables.clear();

    const bool tr1Frames = v == LevelVersion::Tr1 || v == LevelVersion::Tub;
    // Object numbers inside the game's object table, apart from the sprite objects'.
    const int lastObject = std::min<int>(400, static_cast<int>(ObjectTableSize(v)) - 1);
    std::set<std::uint32_t> used{0};
    for (const auto& q : level.spriteSequences) used.insert(static_cast<std::uint32_t>(q.objectId));
    int animIndex = 0, stateChangeIndex = 0;
    // Animations and their frames are laid down in this order of moveables.
    const int moveableCount = std::max(0, o.moveables);
    std::vector<int> order;
    if (o.lastMoveableAnimatedFirst && moveableCount > 0) order.push_back(moveableCount - 1);
    for (int j = 0; j < moveableCount; ++j) {
        if (!o.lastMoveableAnimatedFirst || j != moveableCount - 1) order.push_back(j);
    }
    std::vector<Moveable> made(static_cast<std::size_t>(moveableCount));
    for (int j : order) {
        Moveable& m = made[static_cast<std::size_t>(j)];
        if (j > 0) {  // the first moveable is Lara (object ID 0); the others distinct slots
            do m.objectId = static_cast<std::uint32_t>(rng.irange(1, lastObject));
            while (!used.insert(m.objectId).second);
        }
        m.meshCount = static_cast<std::uint16_t>(meshCount > 0 ? rng.irange(1, std::min(3, meshCount)) : 0);
        m.firstMesh = static_cast<std::uint16_t>(meshCount > 0 ? rng.irange(0, meshCount - m.meshCount) : 0);
        m.meshTree = static_cast<std::uint32_t>(level.meshTrees.size());
        for (int k = 1; k < m.meshCount; ++k) {  // one node (flags, x, y, z) per further mesh
            level.meshTrees.push_back(rng.irange(0, 3));
            level.meshTrees.push_back(0);
            level.meshTrees.push_back(rng.irange(-300, -50));
            level.meshTrees.push_back(0);
        }
        m.frameOffset = static_cast<std::uint32_t>(level.frames.size() * 2);
        m.animation = static_cast<std::uint16_t>(animIndex);

        const int animCount = o.animationCounts.empty() ? rng.irange(1, 2)
                                                        : o.animationCounts.at(static_cast<std::size_t>(j));
        for (int a = 0; a < animCount; ++a) {
            const int rotations = std::max<int>(1, m.meshCount);
            // Box and offset, then (TR1) the rotation count, and the rotations.
            const int frameSize = (tr1Frames ? 10 : 9) + 2 * rotations;
            const int frames = rng.irange(2, 4);
            const auto frameOffset = static_cast<std::uint32_t>(level.frames.size() * 2);
            for (int f = 0; f < frames; ++f) {
                if (tr1Frames) {
                    PutTr1Keyframe(level.frames, rotations, o.tr1RotationTopBits, rng);
                    continue;
                }
                for (int w = 0; w < frameSize; ++w)
                    level.frames.push_back(static_cast<std::uint16_t>(rng.irange(0, 0x3FF) * (w % 3 + 1)));
            }

            const bool withStateChange = a == 0 || rng.chance(50);
            const int stateChangeOffset = stateChangeIndex;
            if (withStateChange) {
                const auto dispatch = static_cast<int>(level.animDispatches.size() / sizes::kAnimDispatch);
                PutWords(level.stateChanges, {rng.irange(1, 20), 1, dispatch});
                PutWords(level.animDispatches, {0, frames - 1, m.animation, 0});
                ++stateChangeIndex;
            }
            const auto commandOffset = static_cast<int>(level.animCommands.size());
            int commands = 0;
            if (a == 0 || rng.chance(50)) {  // play a sound on frame 1
                level.animCommands.insert(level.animCommands.end(),
                                          {5, 1, static_cast<std::uint16_t>(rng.irange(0, 300))});
                ++commands;
            }
            PutAnimation(level.animations, v, frameOffset, frameSize, rng.irange(0, 30), frames,
                         m.animation, withStateChange ? 1 : 0, stateChangeOffset, commands, commandOffset, rng);
            ++animIndex;
        }
    }
    level.moveables = std::move(made);
    // Moveables whose animation indices do not rise with them, as levels hold: two swapped (the
    // later one starts before the earlier), one with no animations (65535) right after Lara,
    // and one at the end sharing the animations of the moveable after Lara's.
    if (level.moveables.size() >= 4) {
        std::swap(level.moveables[2], level.moveables[3]);
        Moveable none = level.moveables[0];
        do none.objectId = static_cast<std::uint32_t>(rng.irange(1, lastObject));
        while (!used.insert(none.objectId).second);
        Moveable sharing = level.moveables[1];
        do sharing.objectId = static_cast<std::uint32_t>(rng.irange(1, lastObject));
        while (!used.insert(sharing.objectId).second);
        none.animation = 0xFFFF;
        level.moveables.insert(level.moveables.begin() + 1, none);
        level.moveables.push_back(sharing);
    }
    // TR5 levels hold a moveable without meshes, every field 0, between two others.
    if (v == LevelVersion::Tr5 && !level.moveables.empty()) {
        const auto at = level.moveables.begin() + std::min<std::ptrdiff_t>(2, std::ssize(level.moveables));
        level.moveables.insert(at, Moveable{});
    }
}

void GenerateStaticMeshes(Level& level, const GenOptions& o, Rng rng) {
    const int meshCount = static_cast<int>(level.meshPointers.size());
    level.staticMeshes.clear();
    std::set<std::uint32_t> used;
    for (int i = 0; i < std::max(0, o.staticMeshes); ++i) {
        StaticMesh s;
        // Slots below and above 50, the older games' last static slot being 49.
        do s.staticId = static_cast<std::uint32_t>(i % 2 == 0 ? rng.irange(0, 49) : rng.irange(50, 59));
        while (!used.insert(s.staticId).second);
        s.mesh = static_cast<std::uint16_t>(meshCount > 0 ? rng.irange(0, meshCount - 1) : 0);
        const std::int16_t r = static_cast<std::int16_t>(rng.irange(128, 512));
        s.visibilityBox = {static_cast<std::int16_t>(-r), r, static_cast<std::int16_t>(-2 * r), 0,
                           static_cast<std::int16_t>(-r), r};
        s.collisionBox = s.visibilityBox;
        s.flags = static_cast<std::uint16_t>(rng.irange(0, 3));
        level.staticMeshes.push_back(s);
    }
}

}  // namespace vosk::gen::detail
