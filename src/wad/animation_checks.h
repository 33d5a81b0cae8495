#pragma once
// What a reader makes of a set's animation records, and the records it would clamp or skip.
//
// A reader takes animation i's keyframes as KeyFrameSize(i) words each from word
// KeyFrameOffset(i) / 2, as many as (KeyFrameOffset(i + 1) - KeyFrameOffset(i)) / (2 *
// KeyFrameSize(i)) in unsigned 32-bit arithmetic (for the last record the frames' byte count in
// place of the next offset). Each keyframe is a bounding box (6 words), an offset (3 words) and
// a rotation for each mesh of the moveable (one word when either of its top two bits is set,
// else two). A keyframe word outside the frames stops the load.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/object_records.h"

namespace vosk {

// The tables of a set its animations are read from.
struct SetAnimationView {
    std::span<const std::uint8_t> records;   // 40-byte animation records
    std::span<const std::uint8_t> commands;  // 16-bit words
    std::span<const std::uint8_t> frames;    // 16-bit words
    std::span<const MoveableRecord> moveables;
};

// The number of keyframes a reader gives animation n (see above); 0 with a keyframe size of 0.
std::uint64_t ReaderKeyframeCount(const SetAnimationView& set, std::size_t n);

// Where the frames stop a load: a keyframe size of 0 over keyframe bytes, keyframes that run
// past the frames (a span wrapped below zero among them), a keyframe size smaller than the box,
// the offset and one word for each mesh of a moveable the animation belongs to, a rotation
// read past the frames. One line each. A frame offset past the frames is not named here: the
// set's check names it on its own.
std::vector<std::string> KeyframeProblems(const SetAnimationView& set);

// Records of each moveable a reader would clamp or skip: commands that run past the command
// words, a frame range backwards, at rate 0 or past the keyframes the record holds, a next
// animation outside the moveable's own. One line per moveable that has any:
// "Warning: moveable N (slot S) animation K: ...; animation K2: ...", K counting from the
// moveable's first animation.
std::vector<std::string> DamagedAnimationLines(const SetAnimationView& set);

}  // namespace vosk
