#pragma once
// The steps only TR1, Unfinished Business and TR2 targets take, called from the shared phases.

#include <span>

#include "compiler/conversion.h"

namespace vosk {

// TR1, Unfinished Business and TR2 keep their object textures before the sprites.
constexpr bool KeepsObjectTexturesBeforeSprites(LevelVersion v) {
    return v == LevelVersion::Tr1 || v == LevelVersion::Tub || v == LevelVersion::Tr2;
}

// "Copying TR1/2 object textures", first part: the base's object textures are written in
// their place, then the conversion writes into the "temp.tr2" buffer until the second part.
void StartObjectTextureDetour(Conversion& c);
// "Copying TR1/2 object textures", second part: reads the source's object textures, builds the
// room texture table, renumbers the animated textures in the buffer and the faces in the new
// level, patches the count, appends the used source textures and then the buffer.
void FinishObjectTextureDetour(Conversion& c);

// Unfinished Business keeps a palette after its sprite sequences; nothing for other targets.
void CopyPaletteAfterSprites(Conversion& c);
// TR1 keeps its palette after the colour map; nothing for other targets.
void CopyPaletteAfterColourMap(Conversion& c);

// TR1 and Unfinished Business boxes: the source's byte bounds (sectors) become 32-bit world
// units. Reads the source's box count and boxes from `src`, writes the count and 20-byte boxes.
std::uint32_t WriteTr1Boxes(ByteReader& src, ByteWriter& out);
// TR1 and Unfinished Business zones ("Rebuilding TR1 box data"): of the ten source words per
// box, ground zones 1 and 2 and the fly zone, for both room states.
void WriteTr1Zones(ByteReader& src, ByteWriter& out, std::uint32_t boxes, Reporter& report);

// Items in the target's record: TR1 and Unfinished Business items are 22 bytes (one intensity
// word, the flags after it); the others keep the 24-byte record. `items` holds whole 24-byte
// records as the source has them.
void WriteItemRecords(ByteWriter& out, LevelVersion target, std::span<const std::uint8_t> items);

}  // namespace vosk
