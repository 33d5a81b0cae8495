#pragma once
// Internal: the generator's parts, one per concern. Each fills its sections of the level from
// its own random stream, reading what earlier parts produced (page count, texture count, ...).

#include "tools/levelgen/levelgen.h"
#include "tools/levelgen/prng.h"

namespace vosk::gen::detail {

void GenerateTextures(Level& level, const GenOptions& o, Rng rng);      // pages, palettes
void GenerateObjectTextures(Level& level, const GenOptions& o, Rng rng);
void GenerateSpriteTables(Level& level, Rng rng);                       // sprite textures, sequences
void GenerateMeshes(Level& level, const GenOptions& o, Rng rng);        // meshes and pointers
void GenerateAnimatedObjects(Level& level, const GenOptions& o, Rng rng);  // animations .. moveables
void GenerateStaticMeshes(Level& level, const GenOptions& o, Rng rng);
void GenerateBoxes(Level& level, const GenOptions& o, Rng rng);         // boxes, overlaps, zones
void GenerateSounds(Level& level, const GenOptions& o, Rng rng);        // sound map .. samples
void GenerateRooms(Level& level, const GenOptions& o, Rng rng);
// After the rooms: portals in the doorways, floor and ceiling slopes on some floor sectors.
void GenerateFloorData(Level& level, Rng rng);
void GenerateItems(Level& level, const GenOptions& o, Rng rng);         // items, AI objects
void GenerateCameras(Level& level, const GenOptions& o, Rng rng);       // cameras, flyby cameras, sound sources
void GenerateAnimatedTextures(Level& level, Rng rng);
// TR4 with GenOptions::editorFloorData: the floor data the level editor writes, on the rooms'
// inner sectors (after the items and cameras it names).
void AddEditorFloorData(Level& level, bool damaged, Rng rng);
void GenerateClassicTail(Level& level, Rng rng);                         // colour map, cinematic frames, demo data

// Items of decorative animating objects (GenOptions::animatingItems), their moveables and animations.
void GenerateAnimatingObjects(Level& level, const GenOptions& o, Rng rng);
// TR4: the objects the items are of (GenOptions::objects), once everything else is made.
void ApplyObjectSource(Level& level, const GenOptions& o);

// Appends one animation record of the version's layout; its speed is drawn from `rng`.
void PutAnimation(std::vector<std::uint8_t>& out, LevelVersion v, std::uint32_t frameOffset, int frameSize,
                  int state, int frames, int next, int stateChanges, int stateChangeOffset, int commands,
                  int commandOffset, Rng& rng);

// The sector row (z) of every doorway between neighbouring rooms.
inline constexpr int kDoorRow = 1;

// The floor's height at world (x, z) inside room `room`, by its sector and the sector's floor
// slope, as the games' GetHeight reads them (the floor data must be in place).
std::int32_t FloorHeightAt(const Level& level, int room, std::int32_t x, std::int32_t z);

// Total texture pages the object textures may use.
inline int PageCount(const Level& level) { return static_cast<int>(level.pages.size()); }

}  // namespace vosk::gen::detail
