#pragma once
// Each game's floor data vocabulary: the functions, trigger types and trigger actions it
// knows and how many words each takes. The compatibility check names what a target lacks, the
// conversion rewrites or leaves it out; both read it here.
//
// Sources, each game's own floor data readers:
//   TR1  LostArtefacts/TRX src/tr1/game/room.c Room_PopulateSectorData (functions 1-5, the
//        function in the low byte: DATA_TYPE 0x00FF), src/libtrx/include/libtrx/game/rooms/
//        enum.h TRIGGER_TYPE 0-8 and TRIGGER_OBJECT 0-10.
//   TR2  LostArtefacts/TRX src/tr2/game/room.c Room_GetHeight / Room_GetCeiling (functions 1-6,
//        anything else "Unknown floordata type"; FLOORDATA_TYPE is the low byte),
//        Room_TestTriggers; src/tr2/global/types.h: trigger types 0-9, actions 0-11.
//   TR3  Trxyebeep/tomb3 game/control.cpp GetHeight (functions 1-21, 20 and 21 the mine-cart
//        turns MINEL/MINER), TestTriggers (types 0-9: no case for 10 and up, which it fires as
//        plain triggers; actions 0-11 up to TO_BODYBAG).
//   TR4  Trxyebeep/TOMB4 game/control.cpp GetHeight / TestTriggers (functions 1-21, 20 the
//        trigger triggerer, 21 the beetle floor; types 0-16, 13-16 handled as plain triggers;
//        actions 0-13, TO_CAMERA and TO_FLYBY followed by a second word).
//   TR5  Trxyebeep/TOMB5 game/control.cpp: TR4's vocabulary.

#include <cstdint>

#include "formats/level_version.h"

namespace vosk {

namespace fd {
// Function numbers (the low 5 bits of a function word).
inline constexpr std::uint16_t kPortal = 1, kFloorSlant = 2, kCeilingSlant = 3, kTrigger = 4, kKill = 5,
                               kClimb = 6, kFirstTriangle = 7, kLastTriangle = 18, kMonkey = 19,
                               kTriggerTriggerer = 20, kBeetle = 21;
// The triangle functions: split floors 7 and 8, split ceilings 9 and 10; the same with one
// triangle open to the room below (11-14) or above (15-18).
inline constexpr std::uint16_t kFloorSplit1 = 7, kFloorSplit2 = 8, kCeilingSplit1 = 9, kCeilingSplit2 = 10,
                               kFloorOpen1T = 11, kFloorOpen1B = 12, kFloorOpen2T = 13, kFloorOpen2B = 14,
                               kCeilingOpen1T = 15, kCeilingOpen1B = 16, kCeilingOpen2T = 17,
                               kCeilingOpen2B = 18;
// Trigger types (bits 8-13 of a trigger function word).
inline constexpr std::uint16_t kTypeTrigger = 0, kTypePad = 1, kTypeSwitch = 2, kTypeKey = 3, kTypePickup = 4,
                               kTypeHeavy = 5, kTypeAntipad = 6, kTypeCombat = 7, kTypeDummy = 8,
                               kTypeAntitrigger = 9, kTypeHeavySwitch = 10, kTypeHeavyAntitrigger = 11,
                               kTypeMonkey = 12, kLastTypeTr4 = 16;
// Trigger actions (bits 10-13 of an action word: TRX TRIG_BITS 0x3C00, TOMB4 (w & 0x3FFF) >> 10).
inline constexpr std::uint16_t kActionObject = 0, kActionCamera = 1, kActionLookAt = 6, kActionBodyBag = 11,
                               kActionFlyby = 12, kActionCutscene = 13;

inline constexpr std::uint16_t kEndBit = 0x8000;
inline constexpr std::uint16_t kFunctionMask = 0x1F;
inline constexpr std::uint16_t kValueMask = 0x3FF;  // an action's parameter

inline constexpr std::uint16_t FunctionOf(std::uint16_t word) { return word & kFunctionMask; }
inline constexpr std::uint16_t TriggerTypeOf(std::uint16_t word) { return (word >> 8) & 0x3F; }
inline constexpr std::uint16_t ActionOf(std::uint16_t word) { return (word >> 10) & 0xF; }

inline constexpr bool IsFloorTriangle(std::uint16_t f) {
    return f == kFloorSplit1 || f == kFloorSplit2 || (f >= kFloorOpen1T && f <= kFloorOpen2B);
}
inline constexpr bool IsCeilingTriangle(std::uint16_t f) {
    return f == kCeilingSplit1 || f == kCeilingSplit2 || (f >= kCeilingOpen1T && f <= kCeilingOpen2B);
}
// One triangle of the sector opens to the room below (floor) or above (ceiling).
inline constexpr bool IsOpenTriangle(std::uint16_t f) { return f >= kFloorOpen1T && f <= kCeilingOpen2B; }
}  // namespace fd

bool KnowsFloorFunction(LevelVersion v, std::uint16_t function);
bool KnowsTriggerType(LevelVersion v, std::uint16_t type);
bool KnowsTriggerAction(LevelVersion v, std::uint16_t action);

// Operand words after a function word, triggers aside (they run to their last action): the
// portal, the slopes and the triangles carry one, the others none.
std::uint32_t FunctionOperandWords(std::uint16_t function);

// Words an action takes in the games that know it: a camera and a flyby sequence carry a
// second word, which holds the end bit when they come last.
std::uint32_t ActionWords(std::uint16_t action);

// Actions whose parameter is an item's index: the object to activate and the camera target
// (TO_TARGET: TestTriggers sets camera_item = &items[value] in every game).
inline constexpr bool ActionNamesItem(std::uint16_t action) {
    return action == fd::kActionObject || action == fd::kActionLookAt;
}
// Trigger types whose first word after the setup word names the switch, keyhole or pick-up
// item: TestTriggers reads it before the actions (value = *data++ & 0x3FF) in every game.
inline constexpr bool TypeNamesItemFirst(std::uint16_t type) {
    return type == fd::kTypeSwitch || type == fd::kTypeKey || type == fd::kTypePickup;
}

// The type a trigger of a type `v` lacks takes in `v`, or nothing when no type fits and the
// trigger is left out. Types `v` knows map to themselves.
//   9 (antitrigger) in TR1: its antipad (6) is the one type that takes away what others set
//     (TRX tr1 M_TestSectorTrigger), asking only that Lara stands on the floor.
//   10 (heavy switch): heavy items fire only type 5 in TR1-TR3 (TR2 Room_TestTriggers and
//     tomb3 TestTriggers: "if (heavy) { if (type != HEAVY) return; }").
//   11 (heavy antitrigger): no game before TR4 lets a heavy item take anything away: left out.
//   12 (monkey): fires only while Lara hangs from the ceiling (TOMB4 TestTriggers); TR3 hangs
//     her there and fires a plain trigger (0) at least then; TR1 and TR2 cannot: left out.
//   13-16: TOMB4 TestTriggers has no case for them, so TR4 fires them as plain triggers (0).
struct TriggerTypeMapping {
    bool kept = false;
    std::uint16_t type = 0;
};
TriggerTypeMapping TriggerTypeIn(LevelVersion v, std::uint16_t type);

}  // namespace vosk
