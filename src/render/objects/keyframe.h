#pragma once
// The first keyframe of a moveable's first animation: where its root mesh stands and how
// each mesh turns. Angles are in the games' 16-bit units, 65536 to a full turn.
//
// Layouts (vt's tr_frame_t notes; gar_RotYXZsuperpack in the open TR4/TR5 engine sources):
// every keyframe begins with a bounding box (6 words) and the root offset (3 words).
// - TR1 and Unfinished Business: a rotation count word, then two words per rotation, the low
//   word first: bits 20-29 X, 10-19 Y, 0-9 Z, 1024 to a turn.
// - TR2-TR5: one rotation per mesh. A first word with bits 14-15 clear starts a two-word
//   rotation packed as above with the high word first; otherwise bits 14-15 name one axis
//   (1 X, 2 Y, 3 Z) and the rest of the word is its angle, 1024 to a turn in TR2/TR3
//   (bits 0-9) and 4096 in TR4/TR5 (bits 0-11).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/level_version.h"
#include "wad/level_tables.h"

namespace vosk::render {

struct Angles {
    std::uint16_t x = 0, y = 0, z = 0;
    friend bool operator==(const Angles&, const Angles&) = default;
};

struct Keyframe {
    // The bounding box of the posed object: minimum and maximum X, then Y, then Z.
    std::array<std::int16_t, 6> box{};
    std::int16_t offsetX = 0, offsetY = 0, offsetZ = 0;
    std::vector<Angles> rotations;  // one per mesh; missing ones stay unturned
};

// Decodes the keyframe at word `start` of the frames section (`frames`: its records, 16-bit
// little-endian words) for `meshes` meshes. Rotations the words do not hold are left out.
Keyframe DecodeKeyframe(std::span<const std::uint8_t> frames, std::size_t start, std::size_t meshes,
                        LevelVersion v);

// The first keyframe of the moveable's first animation, or nothing when it has none (its
// animation index or that animation's frame offset lies outside the level's tables).
std::optional<Keyframe> FirstKeyframe(const LoadedLevel& level, const MoveableRecord& m);
// The same from the records of a level's animations and frames sections.
std::optional<Keyframe> FirstKeyframe(std::span<const std::uint8_t> animations, std::span<const std::uint8_t> frames,
                                      const MoveableRecord& m, LevelVersion v);

}  // namespace vosk::render
