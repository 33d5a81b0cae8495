#pragma once
// Frames that follow their animation records. A reader takes an animation's keyframes from its
// frame offset up to the next record's (the last record's: up to the end of the frames), so
// records laid out again (animation_ranges.h) need their frames laid out with them.

#include <cstdint>
#include <span>
#include <vector>

#include "wad/animation_ranges.h"

namespace vosk {

// Words of one animation's keyframes in the frames.
struct KeyframeSpan {
    std::uint32_t firstWord = 0, words = 0;
    friend bool operator==(const KeyframeSpan&, const KeyframeSpan&) = default;
};

// The keyframes of each of the level's animations (40-byte records over `frameBytes` bytes of
// frames): from its frame offset up to the next greater offset any animation starts at, or the
// end of the frames, in whole keyframes of its frame size. None where the offset is odd or
// lies past the frames, or the frame size is 0.
std::vector<KeyframeSpan> LevelKeyframeSpans(std::span<const std::uint8_t> records, std::size_t frameBytes);

// The set's frames. Kept tables keep the level's frames as they are. Tables laid out again get
// each record's keyframes (`spans` by the level animation it came from) copied in record order,
// a copied record its own copy, every frame offset pointed at its record's keyframes, and each
// moveable's frame offset at its first record's (a moveable without animations at the first
// copy of the keyframes it pointed at, if any). LevelError when the frames outgrow 32 bits.
std::vector<std::uint8_t> FollowFrames(SetAnimationTables& tables, std::span<const KeyframeSpan> spans,
                                       std::vector<std::uint8_t> frames);

}  // namespace vosk
