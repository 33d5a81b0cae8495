#pragma once
// The phases of a conversion, in the order ConvertLevel runs them. Each reads the source (or
// its geometry) and the base forward from where the previous phase left them and appends to
// the new level.

#include <cstdint>
#include <span>
#include <vector>

#include "compiler/conversion.h"

namespace vosk {

// Palettes and texture pages: the base's pages keep their numbers; after them TR1 to TR3 take
// the source's texels their faces, carried statics and scenery draw, packed (c.packing), and
// TR5 the source's room pages. Sets the base page count.
void TexturesPhase(Conversion& c);
// TR1 and Unfinished Business: the source's room pages, held since the textures, mapped to the
// base's palette into the blank 8-bit pages left for them.
void FillRoomPages8(Conversion& c, std::span<const std::uint8_t, 768> palette);
// Inflates the source's level data; its sections are read from it from here on.
void GeometryPhase(Conversion& c);
// Reads the source rooms and walks the base past its own. False when the walk found a damaged
// TR5 room label and the conversion stops (the line is logged).
bool ReadRoomsPhase(Conversion& c);
// Rewrites the source's floor data for the target (TR5 targets keep it as it stands): the
// sectors' indexes and heights in `c.rooms`, the words in `c.floorData`; logs what changed.
// Reads at the floor data, where the room read left the geometry, without moving past it.
void FloorDataPhase(Conversion& c);
// Converts the rooms to the target's layout and writes the room block.
void ConvertRooms(Conversion& c);
void SaveConvertedRooms(Conversion& c);
// Floor data from the source (as FloorDataPhase rewrote it); meshes, animations, moveables
// and statics from the base.
void ObjectBlockPhase(Conversion& c);
// Sprite textures and sequences from the base.
void SpritesPhase(Conversion& c);
// Cameras, sound sources, boxes, overlaps, zones and animated textures from the source.
void CamerasBoxesPhase(Conversion& c);
// The base's object textures, then the source textures the rooms use; faces and animated
// textures renumbered.
void ObjectTexturesPhase(Conversion& c);
// Plans the new level (plan/level_plan.h) from the walks of the source and the base, before
// the check and the pages: sets `plan`, the carried statics and scenery meshes laid out for
// the target, and `keptAsScenery`. Without either walk, or when the source's
// sections are damaged, nothing is planned: the rooms keep their statics, nothing becomes
// scenery, and the items phase plans the items from the records it reads.
void PlanLevel(Conversion& c);
// Items from the source, as planned.
void ItemsPhase(Conversion& c);
// The start of the items step for every target: "Copying items", the base's items passed, the
// source's 24-byte item records read (their count checked against the bytes left) and the ones
// the new level holds returned in its order; the items left out are logged. With "Erase
// items" that is the first player alone, or nothing and the error line.
std::vector<std::uint8_t> ReadKeptItems(Conversion& c);
// Colour map, cinematic frames and the rest of the base; writes the new level to disk.
void EndingPhase(Conversion& c);

}  // namespace vosk
