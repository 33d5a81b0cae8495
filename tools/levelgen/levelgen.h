#pragma once
// The sample-level generator: small but complete levels of every version, deterministic from
// a seed, for tests, the demo and the benchmarks. Two steps, so that a test can change one
// value of the generated level before it is written:
//
//     vosk::gen::Level level = vosk::gen::Generate({.version = LevelVersion::Tr4, .seed = 7});
//     level.rooms[0].lights[0].type = 4;
//     std::vector<std::uint8_t> bytes = vosk::gen::Serialize(level);
//
// After changing meshes, call RecomputeMeshPointers so the pointers hit the mesh starts again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/level_version.h"
#include "tools/levelgen/level_model.h"

namespace vosk::gen {

// Which objects a TR4 level's items are of (GenOptions::objects).
enum class ObjectSource : std::uint8_t {
    Own,   // the generator's own moveables, as always
    Tr4,   // TR4's own objects at their TR4 slots (kTr4ItemObjects), shaped unlike any base's
    Base,  // a base level's objects, as the level editor's compiler copies them from the
           // object set the extractor wrote of that base (objectsBase, objectsBaseSeed)
    Mix,   // both: the base's, and TR4's own at their slots
};

// TR4's objects the items take with ObjectSource::Tr4 and Mix (slots and names of
// data/tr4_moveables.txt): a key and its keyhole, a puzzle item with its hole and done form, and
// one object (SCORPION) no other game has.
inline constexpr std::int16_t kTr4ItemObjects[] = {
    143,  // FLAME_EMITTER
    91,   // DOG
    176,  // PUZZLE_ITEM2
    261,  // PUZZLE_HOLE2
    273,  // PUZZLE_DONE2
    203,  // KEY_ITEM1
    284,  // KEY_HOLE1
    369,  // SMALLMEDI_ITEM
    306,  // SWITCH_TYPE1
    55,   // SCORPION
    336,  // BRIDGE_FLAT
    156,  // PUSHABLE_OBJECT1
    422,  // CAMERA_TARGET
    90,   // BAT
};

struct GenOptions {
    LevelVersion version = LevelVersion::Tr4;
    std::uint32_t tr3Word = kVersionWordTr3b;  // TR3 only: either TR3 version word
    std::uint32_t seed = 1;
    int rooms = 3;           // >= 0 (0: a level without rooms, for error tests)
    int pages = 2;           // texture pages (TR4/TR5: room pages; object and bump pages small, fixed)
    int items = 6;           // the first one the player (object ID 0) unless withPlayer is false
    bool withPlayer = true;
    // More items, of these objects, placed among the others after the player (e.g. TR4 numbers
    // past an older game's object table: 351, 427, 445); empty: none.
    std::vector<std::int16_t> extraItemObjects = {};
    int objectTextures = 24;
    int meshes = 8;
    int moveables = 4;       // from 4 on, two more: one without animations (65535), one sharing another's
    // Animations per moveable in moveable order (empty: 1 or 2 each, at random).
    std::vector<int> animationCounts = {};
    // The last moveable's animations and frames first, then the others' in moveable order: with
    // three moveables and counts {1, 2, 4}, Lara's index is 4, the second's 5 and the third's 0.
    bool lastMoveableAnimatedFirst = false;
    // TR1 and Unfinished Business: bits 30 and 31 of every packed keyframe rotation set. The
    // games read three 10-bit angles from bits 0-29 and pass over these two.
    bool tr1RotationTopBits = false;
    int staticMeshes = 3;
    int flybyCameras = 6;    // TR4/TR5
    int boxes = 5;
    int samples = 3;         // sound samples in the sample block
    int compressionLevel = 6;  // zlib level of the TR4/TR5 chunks
    bool tr5GameRoomLayout = false;  // TR5: no filler bytes after each room's vertices, as the game writes
    int soundMapEntries = 0;  // TR4/TR5: 0 the game's 370 or 450; more for a map as long as TRNG levels hold
    int trngDataBytes = 0;    // TR4: the TRNG block at the end of the file, its trailer included (>= 10); 0 none
    // TR4: every inner sector takes floor data as the level editor writes it, one kind after
    // another: split and open-triangle floors and ceilings, climb, monkey swing, trigger
    // triggerer, beetle, and triggers of every type 0-16 with camera, look-at, flyby and
    // cut-scene actions; one-word flyby actions whose second word begins the next sector's entry,
    // and entries several sectors share.
    bool editorFloorData = false;
    // TR4, with editorFloorData: a few entries TOMB4 cannot read whole (an unknown function, one
    // running past the end of the floor data), as a damaged level holds them.
    bool damagedFloorData = false;
    // TR4/TR5: items of decorative animating objects after the others (ANIMATING1, ANIMATING6
    // and ANIMATING13 in turn), with a moveable each: 2 or 3 meshes on a mesh tree and one
    // animation whose first keyframe moves and turns them. 0: none, the level as without.
    int animatingItems = 0;
    // TR4: the objects the items (other than the player, the decorative ones and
    // extraItemObjects) are of. Base and Mix copy the objects of the level generated with
    // objectsBase and objectsBaseSeed (and default options).
    ObjectSource objects = ObjectSource::Own;
    LevelVersion objectsBase = LevelVersion::Tr2;
    std::uint32_t objectsBaseSeed = 1;
};

// Where a section was written: for TR4 the sections of the geometry stream have their offsets
// inside the inflated geometry (inGeometry = true); everything else is a file offset.
struct SectionPlace {
    std::string name;       // "rooms", "floor data", "mesh data", "mesh pointers", ...
    std::size_t offset = 0; // first byte of the section (its count field, if it has one)
    std::size_t size = 0;   // bytes including the count field
    bool inGeometry = false;
};
using SectionMap = std::vector<SectionPlace>;

Level Generate(const GenOptions& options);  // deterministic from the seed

// The level file bytes in the layout of level.version. Throws std::invalid_argument when a
// raw section does not hold whole records. `map`, when given, receives every section's place.
std::vector<std::uint8_t> Serialize(const Level& level, SectionMap* map = nullptr);

// TR4 only: the geometry stream (room block to sample indices) before it is packed.
std::vector<std::uint8_t> SerializeGeometry(const Level& level, SectionMap* map = nullptr);

std::vector<std::uint8_t> GenerateLevel(const GenOptions& options);  // Serialize(Generate(o))

// TR4 `level` built with the objects of `base` (any other version), as the level editor's
// compiler copies them from the object set the extractor wrote of that base: the base's
// moveables with their meshes, mesh trees and animations, and its sprite objects.
void UseObjectsOf(Level& level, const Level& base);

// "sample<seed>" and the version's usual extension, e.g. "sample1.tr4", "sample1.phd".
std::string DefaultFileName(LevelVersion version, std::uint32_t seed);

// The byte size of one mesh in the mesh layout of `version`, filler included.
std::size_t MeshByteSize(const Mesh& mesh, LevelVersion version);
// Points meshPointers[i] at the start of mesh i (resizing it to the mesh count).
void RecomputeMeshPointers(Level& level);

}  // namespace vosk::gen
