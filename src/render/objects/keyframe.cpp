/*
 * Reads a keyframe from the frames section's 16-bit words: the bounding box, the root offset, then
 * one rotation per mesh in the version's packing. Every word goes through one bounds-checked
 * reader, so a keyframe cut short by the section's end comes back partly filled instead of
 * failing. FirstKeyframe takes an animation record's leading 32-bit byte offset into the frames
 * and turns it into the word index DecodeKeyframe starts from.
 */
#include "render/objects/keyframe.h"

#include <algorithm>

#include "formats/record_sizes.h"
#include "support/byte_reader.h"

namespace vosk::render {

namespace {

constexpr std::size_t kOffsetWord = 6;      // after the bounding box
constexpr std::size_t kRotationsWord = 9;   // TR2-TR5; TR1 has its count word here

// Bits 20-29 X, 10-19 Y, 0-9 Z, each 1024 to a turn.
Angles Unpack(std::uint32_t packed) {
    // Each 10-bit field shifts left by 6 onto the 65536 scale: 256, a quarter turn, becomes 16384.
    return {static_cast<std::uint16_t>(((packed >> 20) & 0x3FF) << 6),
            static_cast<std::uint16_t>(((packed >> 10) & 0x3FF) << 6),
            static_cast<std::uint16_t>((packed & 0x3FF) << 6)};
}

}  // namespace

Keyframe DecodeKeyframe(std::span<const std::uint8_t> frames, std::size_t start, std::size_t meshes,
                        LevelVersion v) {
    Keyframe k;
    const std::size_t words = frames.size() / 2;
    auto word = [&](std::size_t w, std::uint16_t& out) {
        // Testing start first keeps words - start from wrapping when start lies past the end.
        if (start > words || w >= words - start) return false;
        out = LoadU16(&frames[2 * (start + w)]);
        return true;
    };
    for (std::size_t b = 0; b < k.box.size(); ++b) {
        std::uint16_t w = 0;
        // A short section leaves the rest of the box zero, with no offset or rotations.
        if (!word(b, w)) return k;
        k.box[b] = static_cast<std::int16_t>(w);
    }
    std::uint16_t x = 0, y = 0, z = 0;
    if (!word(kOffsetWord, x) || !word(kOffsetWord + 1, y) || !word(kOffsetWord + 2, z)) return k;
    k.offsetX = static_cast<std::int16_t>(x);
    k.offsetY = static_cast<std::int16_t>(y);
    k.offsetZ = static_cast<std::int16_t>(z);

    if (sizes::IsTr1Family(v)) {
        std::uint16_t count = 0;
        if (!word(kRotationsWord, count)) return k;
        // The stored count is capped at the mesh count, so extra rotations are ignored.
        const std::size_t n = std::min<std::size_t>(count, meshes);
        for (std::size_t r = 0; r < n; ++r) {
            std::uint16_t low = 0, high = 0;
            if (!word(kRotationsWord + 1 + 2 * r, low) || !word(kRotationsWord + 2 + 2 * r, high)) break;
            k.rotations.push_back(Unpack(low | (std::uint32_t{high} << 16)));
        }
        return k;
    }

    const bool fineSingleAxis = sizes::IsTr4Family(v);
    // A cursor rather than a fixed stride is used, since each rotation takes one or two words.
    std::size_t at = kRotationsWord;
    for (std::size_t r = 0; r < meshes; ++r) {
        std::uint16_t first = 0;
        if (!word(at, first)) break;
        const unsigned axis = first >> 14;
        if (axis == 0) {
            std::uint16_t second = 0;
            if (!word(at + 1, second)) break;
            k.rotations.push_back(Unpack((std::uint32_t{first} << 16) | second));
            at += 2;
            continue;
        }
        // A TR4 word 0x4400 is axis 1 (X) with angle 1024, a quarter of 4096, which shifts to
        // 16384; TR2 keeps 10 bits, so 256 gives the same.
        const auto angle = static_cast<std::uint16_t>(fineSingleAxis ? (first & 0x0FFF) << 4 : (first & 0x03FF) << 6);
        Angles a;
        (axis == 1 ? a.x : axis == 2 ? a.y : a.z) = angle;
        k.rotations.push_back(a);
        at += 1;
    }
    return k;
}

std::optional<Keyframe> FirstKeyframe(std::span<const std::uint8_t> animations, std::span<const std::uint8_t> frames,
                                      const MoveableRecord& m, LevelVersion v) {
    const std::size_t animationBytes = sizes::Animation(v);
    // The animation record must lie wholly inside the table; the frame offset is its first 32-bit
    // field.
    if ((std::size_t{m.animation} + 1) * animationBytes > animations.size()) return std::nullopt;
    const std::uint32_t frameOffset = LoadU32(&animations[std::size_t{m.animation} * animationBytes]);
    const std::size_t words = frames.size() / 2;
    // The offset counts bytes, so it must be even and land on a word inside the frames.
    if (frameOffset % 2 != 0 || frameOffset / 2 >= words) return std::nullopt;
    return DecodeKeyframe(frames, frameOffset / 2, m.meshCount, v);
}

std::optional<Keyframe> FirstKeyframe(const LoadedLevel& level, const MoveableRecord& m) {
    const std::span<const std::uint8_t> records(level.animations.bytes);
    const std::size_t counted = std::size_t{level.animations.count} * sizes::Animation(level.version);
    // Only the counted animation records are searched, even when the section holds more bytes.
    return FirstKeyframe(records.first(std::min(counted, records.size())), level.frames.bytes, m, level.version);
}

}  // namespace vosk::render
