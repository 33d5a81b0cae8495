#pragma once
// The animations, keyframes and moveables an object set stores. Sets hold 40-byte animation
// records and keyframes in the layout of TR2 and later; TR1-TR3 levels hold 32-byte records
// (no lateral speed and acceleration) and TR1 levels an older keyframe layout, which are
// converted here. Moveables without meshes are left out (animation_ranges.h keeps every other
// moveable's animations its own).

#include <cstdint>
#include <vector>

#include "formats/record_sizes.h"
#include "support/log.h"
#include "wad/level_tables.h"

namespace vosk {

inline constexpr std::uint32_t kWadAnimationBytes = sizes::Animation(LevelVersion::Tr4);

struct WadAnimations {
    std::vector<std::uint8_t> records;  // 40-byte records, one per level animation
    std::vector<std::uint8_t> frames;   // the level's frames, TR1 keyframes converted in place
};

// TR4/TR5: the level's own records and frames. TR2/TR3: each record widened to 40 bytes
// (lateral speed and acceleration 0). TR1: likewise, and every keyframe rewritten in the later
// layout at its own offset (its rotation count word dropped, each rotation's two words swapped
// with the two bits TR1 does not read cleared, one zero word at the end so the frame keeps its
// length); an animation whose keyframes cannot be converted safely is left out (a record of
// zeros) with a log line that says why.
WadAnimations ConvertAnimations(const LoadedLevel& level, Reporter& report);

// The moveables of the set: the level's, without those that have no meshes (each logged).
std::vector<MoveableRecord> SetMoveables(const LoadedLevel& level, Reporter& report);

}  // namespace vosk
