#pragma once
// The static meshes a conversion carries from its source: planned before the pages are
// written (the pages they are textured from come with the room pages), applied to the rooms
// before they are converted, written with the base's meshes and statics, and their texture
// words set once the object texture table is built.

#include "compiler/conversion.h"
#include "compiler/texture_ids.h"

namespace vosk {

// Renumbers the room statics of carried slots and removes those of dropped slots, logging each
// removal with its room and position.
void ApplyStaticSlots(Conversion& c);
// In place of the base's mesh data and mesh pointers: the base's, then the carried meshes.
void WriteMeshesWithCarried(Conversion& c);
// In place of the base's static meshes: the base's, then the carried ones; logs them.
void WriteStaticsWithCarried(Conversion& c);
// The source texture numbers the carried meshes' faces use, for the object texture table.
void AddCarriedTextureNumbers(const Conversion& c, TextureNumberList& numbers);
// Sets the carried meshes' texture words in the new level to their new numbers.
void SetCarriedTextureWords(Conversion& c, const RoomTextureIds& ids);

}  // namespace vosk
