#pragma once
// The steps of a conversion that differ for a TR5 target. The shared phases hand over to them;
// each reads and writes the conversion's levels exactly where the shared phase would.

#include <cstdint>
#include <string_view>

#include "compiler/conversion.h"

namespace vosk {

// Page counts, the merged 32-bit and 16-bit chunks (base pages, then the source's room pages)
// and the base's misc chunk. Sets the base page count.
void Tr5TexturesPhase(Conversion& c);
// Builds the TR5 rooms from the source rooms.
void ConvertTr5Rooms(Conversion& c);
// The level data size placeholders, the lead word, the room count and every room.
void SaveTr5Rooms(Conversion& c);
// The new level's sprite marker: the source's letters and a zero byte; the base's is passed.
void Tr5SpriteMarker(Conversion& c);
// The source's flyby cameras replace the base's.
void CopyTr5FlybyCameras(Conversion& c);
// The UV value and marker, the base's object textures and the source textures the rooms use;
// face and animated texture numbers renumbered.
void Tr5ObjectTexturesPhase(Conversion& c);
// The "UV Range:" text as the byte written before and after the texture marker: 0 when the
// text is empty or not a number, rounded half to even, the overflow error outside 0 to 255.
std::uint8_t Tr5UvValue(std::string_view text, const ErrorPlace& place);
// Items and AI objects from the source.
void Tr5ItemsPhase(Conversion& c);
// Sound map, sound data and samples from the base, the level data size words, and the close:
// the new level written, the optimiser, "Conversion done" and the time taken.
void Tr5EndingPhase(Conversion& c);

}  // namespace vosk
