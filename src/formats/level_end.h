#pragma once
// The end of a level: the sound samples, and for TR1 to TR3 the sections from the cinematic
// frames to them. Walked to the last byte they declare, so that a level cut short inside its
// samples is found before anything relies on it; bytes after them are only left over.

#include <cstdint>

#include "formats/level_version.h"
#include "support/byte_reader.h"

namespace vosk {

// Passes over the samples from `in`'s position as `v` lays them out:
//   TR1, Unfinished Business: u32 byte count and the sample bytes, then a u32 count of
//     4-byte sample indices;
//   TR2, TR3: a u32 count of 4-byte sample indices (the sounds are in the game's own file);
//   TR4, TR5: a u32 sample count, then per sample its u32 size, u32 packed size and the
//     packed bytes.
// Returns the number of samples (TR1 to TR3: of sample indices). Throws LevelError
// (ReadPastEnd) naming the part that is cut short after the reader's section, as in
// "sample block (sample indices)" or "samples (sample 2 of 3)", and its offset.
std::uint64_t WalkSamples(ByteReader& in, LevelVersion v);

// Where the walk of a TR1 to TR3 level's end starts.
enum class ClassicEndFrom { CinematicFrames, DemoData };

// Passes over a TR1 to TR3 level from `in`'s position (its cinematic frames, or its demo data
// when the frames have been read) through its samples, as WalkLevel does. Returns the bytes
// left over after the samples. Throws as WalkLevel.
std::uint64_t WalkClassicEnd(ByteReader in, LevelVersion v, ClassicEndFrom from);

}  // namespace vosk
