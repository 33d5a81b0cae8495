/*
 * Reduces a level's object to one 64-bit FNV-1a hash so that a source object and the base's object
 * of the same number can be compared by value. ObjectPrints holds the parsed moveables and spans
 * over the mesh, tree, animation and sprite sections. Its moveable() hashes the mesh count, each
 * mesh's vertices, the tree nodes and the animations; its sprite() hashes a sequence's sprite
 * count and each sprite's extent. RecogniseObjects builds prints of the source and the base once,
 * then handles each distinct id. An id is Base when the hashes match, Tr4 when they differ or the
 * base lacks the object, and stays Undefined when the source has neither a moveable nor a sprite
 * sequence of it.
 */
#include "plan/object_identity.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "formats/record_sizes.h"
#include "formats/section_names.h"
#include "support/byte_reader.h"

namespace vosk {

namespace {

// FNV-1a, 64 bits.
class Hash {
public:
    void bytes(std::span<const std::uint8_t> b) {
        for (std::uint8_t x : b) value_ = (value_ ^ x) * 0x100000001B3ull;
    }
    void word(std::uint64_t w) {
        // Feeds the word one byte at a time in memory order, so the hash follows the host's byte
        // order.
        for (int i = 0; i < 8; ++i) bytes(std::span<const std::uint8_t>{reinterpret_cast<const std::uint8_t*>(&w) + i, 1});
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

constexpr std::uint16_t kNoAnimation = 0xFFFF;
// Hashed wherever a part runs past its section, so the gap still changes the hash instead of being
// skipped silently.
constexpr std::uint64_t kMissing = 0xFFFFFFFFFFFFFFFFull;  // hashed where a part is not there

class ObjectPrints {
public:
    ObjectPrints(const LevelMap& map, LevelBytes file)
        : version_(map.version),
          moveables_(ReadMoveables(map, file)),
          meshData_(SectionRecords(map, file, section::kMeshData)),
          pointers_(SectionRecords(map, file, section::kMeshPointers)),
          trees_(SectionRecords(map, file, section::kMeshTrees)),
          animations_(SectionRecords(map, file, section::kAnimations)),
          sequences_(SectionRecords(map, file, section::kSpriteSequences)),
          spriteTextures_(SectionRecords(map, file, section::kSpriteTextures)) {}

    std::optional<std::uint64_t> moveable(std::int32_t id) const {
        auto m = std::find_if(moveables_.begin(), moveables_.end(),
                              [&](const MoveableRecord& r) { return static_cast<std::int64_t>(r.objectId) == id; });
        if (m == moveables_.end()) return std::nullopt;
        Hash h;
        h.word(m->meshCount);
        // Hashes each mesh pointer from firstMesh onward in order; a mesh count of 0 hashes only
        // the count.
        for (std::size_t k = 0; k < m->meshCount; ++k) meshVertices(std::size_t{m->firstMesh} + k, h);
        // One node of four 32-bit words per mesh after the first.
        const std::uint64_t treeAt = std::uint64_t{m->meshTree} * 4, treeBytes = (m->meshCount > 0 ? m->meshCount - 1u : 0u) * 16ull;
        if (treeAt + treeBytes <= trees_.size()) h.bytes(trees_.subspan(treeAt, treeBytes));
        else h.word(kMissing);
        animationsOf(*m, h);
        return h.value();
    }

    std::optional<std::uint64_t> sprite(std::int32_t id) const {
        for (std::size_t at = 0; at + sizes::kSpriteSequence <= sequences_.size(); at += sizes::kSpriteSequence) {
            if (static_cast<std::int32_t>(LoadU32(sequences_.data() + at)) != id) continue;
            // The signed word at offset 4 is negated, so a stored -3 gives a count of 3; a zero or
            // negative result hashes no sprites.
            const auto count = static_cast<std::int16_t>(-static_cast<std::int16_t>(LoadU16(sequences_.data() + at + 4)));
            const std::uint64_t first = LoadU16(sequences_.data() + at + 6);
            Hash h;
            h.word(static_cast<std::uint64_t>(count));
            // The sprite's extent (left, top, right, bottom), after its page and place on it.
            for (std::uint64_t s = first; count > 0 && s < first + static_cast<std::uint64_t>(count); ++s) {
                // A sprite that runs past the sprite texture section hashes kMissing and ends the
                // walk.
                if ((s + 1) * sizes::kSpriteTexture > spriteTextures_.size()) {
                    h.word(kMissing);
                    break;
                }
                h.bytes(spriteTextures_.subspan(s * sizes::kSpriteTexture + 8, 8));
            }
            return h.value();
        }
        return std::nullopt;
    }

private:
    void meshVertices(std::size_t pointer, Hash& h) const {
        // A pointer past the pointer section still adds kMissing, so the mesh's slot in the order
        // is kept.
        if ((pointer + 1) * 4 > pointers_.size()) return h.word(kMissing);
        const std::uint64_t at = LoadU32(pointers_.data() + pointer * 4);
        // Centre (6 bytes) and radius (4), then the vertex count and the vertices.
        if (at + 12 > meshData_.size()) return h.word(kMissing);
        // The vertex count sits at offset 10; a non-positive count hashes no vertex bytes, and a
        // count of 5 hashes 30 bytes.
        const auto count = static_cast<std::int16_t>(LoadU16(meshData_.data() + at + 10));
        const std::uint64_t bytes = count > 0 ? 6ull * static_cast<std::uint64_t>(count) : 0;
        if (at + 12 + bytes > meshData_.size()) return h.word(kMissing);
        // The byte length goes in before the vertices, marking where this mesh's vertices end and
        // the next part begins.
        h.word(bytes);
        h.bytes(meshData_.subspan(at + 12, bytes));
    }

    // A moveable's animations run from its first up to the next first animation of any moveable.
    void animationsOf(const MoveableRecord& m, Hash& h) const {
        const std::uint32_t size = sizes::Animation(version_);
        const std::uint64_t total = animations_.size() / size;
        // A moveable with no animation hashes an animation count of zero.
        if (m.animation == kNoAnimation) return h.word(0);
        std::uint64_t end = total;
        for (const MoveableRecord& other : moveables_)
            if (other.animation != kNoAnimation && other.animation > m.animation) end = std::min<std::uint64_t>(end, other.animation);
        h.word(end > m.animation ? end - m.animation : 0);
        // State, first and last frame: after the lateral speeds in TR4 and TR5.
        const std::size_t frames = sizes::IsTr4Family(version_) ? 24 : 16;
        for (std::uint64_t a = m.animation; a < end; ++a) {
            const std::uint8_t* r = animations_.data() + a * size;
            h.word(LoadU16(r + 6));
            // Hashing last minus first, wrapped to 16 bits, compares only each animation's frame
            // span and not where its frames start.
            h.word(static_cast<std::uint16_t>(LoadU16(r + frames + 2) - LoadU16(r + frames)));
        }
    }

    LevelVersion version_;
    std::vector<MoveableRecord> moveables_;
    std::span<const std::uint8_t> meshData_, pointers_, trees_, animations_, sequences_, spriteTextures_;
};

}  // namespace

std::map<std::int32_t, ObjectOrigin> RecogniseObjects(const LevelMap& source, LevelBytes sourceFile,
                                                      const LevelMap& base, LevelBytes baseFile,
                                                      std::span<const std::int16_t> objects) {
    const ObjectPrints s(source, sourceFile), b(base, baseFile);
    std::map<std::int32_t, ObjectOrigin> out;
    for (std::int16_t id : objects) {
        // try_emplace skips repeated ids; a new id starts as Undefined and changes only if the
        // source has a moveable or sprite sequence of it.
        auto [at, fresh] = out.try_emplace(id, ObjectOrigin::Undefined);
        if (!fresh) continue;
        if (const auto print = s.moveable(id)) {
            // Moveables are tried first, so an id that has a source moveable is never compared as
            // a sprite.
            at->second = print == b.moveable(id) ? ObjectOrigin::Base : ObjectOrigin::Tr4;
        } else if (const auto sprite = s.sprite(id)) {
            at->second = sprite == b.sprite(id) ? ObjectOrigin::Base : ObjectOrigin::Tr4;
        }
    }
    return out;
}

}  // namespace vosk
