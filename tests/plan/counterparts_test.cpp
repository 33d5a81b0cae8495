// The counterparts built into the programs: each row's objects are the ones the games' lists
// name, by number, and TR4's objects the other games number otherwise are found by their TR4
// number, not by the target's.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "plan/counterparts.h"

using namespace vosk;

namespace {

struct Row {
    std::int32_t tr4;
    LevelVersion target;
    std::optional<std::int32_t> id;
    const char* name;
};

// Numbers from the games' own lists: TRX ids_tr1.def (FLAME_EMITTER 179, WOLF 7, KEY1_ITEM
// 129, KEYHOLE1 137), ids_tr2.def (FLAME_EMITTER 253, DOBERMAN 15, WALL_SWITCH 104), tomb3
// objects.h (FLAME_EMITTER 330, named FIRE by TR-Rando; SLOT2_EMPTY 214), TOMB5 objects.h
// (FLAME_EMITTER 121, DOG 41, KEY_HOLE1 258).
const Row kRows[] = {
    {143, LevelVersion::Tr1, 179, "FLAME_EMITTER"}, {143, LevelVersion::Tub, 179, "FLAME_EMITTER"},
    {143, LevelVersion::Tr2, 253, "FLAME_EMITTER"}, {143, LevelVersion::Tr3, 330, "FIRE"},
    {143, LevelVersion::Tr5, 121, "FLAME_EMITTER"}, {91, LevelVersion::Tr1, 7, "WOLF"},
    {91, LevelVersion::Tr2, 15, "DOBERMAN"},        {91, LevelVersion::Tr5, 41, "DOG"},
    {203, LevelVersion::Tr1, 129, "KEY1_ITEM"},     {284, LevelVersion::Tr1, 137, "KEYHOLE1"},
    {284, LevelVersion::Tr5, 258, "KEY_HOLE1"},     {261, LevelVersion::Tr3, 214, "SLOT2_EMPTY"},
    {306, LevelVersion::Tr2, 104, "WALL_SWITCH"},   {0, LevelVersion::Tr3, 0, "LARA"},
    // No counterpart: TR2 has no bat, no game but TR5 a scorpion of TR4's kind; TR4 itself.
    {90, LevelVersion::Tr2, std::nullopt, ""},      {55, LevelVersion::Tr1, std::nullopt, ""},
    {55, LevelVersion::Tr5, std::nullopt, ""},      {143, LevelVersion::Tr4, std::nullopt, ""},
};

TEST(Counterparts, EachTargetsObjectByItsOwnNumber) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(std::to_string(r.tr4) + " in " + VersionName(r.target));
        const std::optional<CounterpartName> c = CounterpartOf(r.tr4, r.target);
        ASSERT_EQ(c.has_value(), r.id.has_value());
        if (!c) continue;
        EXPECT_EQ(c->id, *r.id);
        EXPECT_EQ(std::string(c->name), r.name);
    }
}

TEST(Counterparts, TR4NamesComeFromItsList) {
    EXPECT_EQ(Tr4ObjectName(0), "LARA");
    EXPECT_EQ(Tr4ObjectName(143), "FLAME_EMITTER");
    EXPECT_EQ(Tr4ObjectName(464), "MISC_SPRITES");
    EXPECT_EQ(Tr4ObjectName(465), "465");
    EXPECT_EQ(Tr4ObjectName(-1), "-1");
}

}  // namespace
