#pragma once
// Internal to the section walker: the parts of a level, each walked by its own file.

#include "formats/level_end.h"
#include "formats/level_map.h"
#include "formats/walk_stream.h"

namespace vosk::walk {

// Palettes and raw pages of TR1-TR3 (walk_textures.cpp), from after the version word to the
// room block.
void WalkPalettedTextures(StreamWalker& w);
// Page counts and the three texture chunks of TR4 and TR5 (walk_textures.cpp).
void WalkPackedTextures(StreamWalker& w, const WalkOptions& options);

// Room blocks of TR1-TR4 (walk_rooms.cpp): lead word, u16 room count, rooms.
void WalkClassicRooms(StreamWalker& w);
// TR5 room block (walk_tr5_rooms.cpp): lead word, u32 room count, "XELA" rooms.
void WalkTr5Rooms(StreamWalker& w);

// Sections O1 to O11 (walk_objects.cpp).
void WalkObjectBlock(StreamWalker& w, const WalkOptions& options);

// What follows the object block (walk_tail.cpp). TR1-TR3 end with the sample block; TR4 and
// TR5 end with the sample indices (the TR4 geometry stream, the TR5 level data).
void WalkTailTr1(StreamWalker& w);
void WalkTailTr23(StreamWalker& w);
void WalkTailTr45(StreamWalker& w, std::uint64_t dataEnd);
// TR1-TR3: cinematic frames (unless already read) to the sample block.
void WalkClassicEnd(StreamWalker& w, ClassicEndFrom from);
// The samples as one section named `name`, walked to their end; bytes after them are left over.
// With `samplesAt` past the reader's position, the bytes up to it are passed over first.
void WalkSampleSection(StreamWalker& w, std::string_view name, std::uint64_t samplesAt = 0);
// A TR4 or TR5 sound map of any length (walk_tail.cpp), before the sound details; `dataEnd`: the
// stream offset where the level data ends (the geometry stream's end, TR5's sample block).
void WalkSoundMap(StreamWalker& w, std::uint64_t dataEnd);
// The block a level built with TRNG ends with (walk_trng.cpp), from the reader's position
// (the end of the samples); nothing when the file does not end with its trailer.
void WalkTrngData(StreamWalker& w);

}  // namespace vosk::walk
