// Converts TR4 levels built with TR4's own objects, with a base level's objects (as the level
// editor's compiler copies them from the object set the extractor wrote of that base), and with
// both, to every target, and reads the new level's items as the game reads them: each item
// must be the object it should be by that game's own name for it, a key and its keyhole and a
// puzzle item with its hole must stay pairs, and no item may become another object silently.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "convert_fixture.h"
#include "e2e_checks.h"
#include "support/byte_reader.h"

using namespace vosk;
using namespace vosk::test;
namespace sec = vosk::section;

namespace {

const fs::path kDataDir = VOSK_DATA_DIR;

// The names each game gives its object slots, as the programs ship them ("trNids.bin": u32
// count, that many 64-byte names padded with blanks, then the statics).
std::vector<std::string> ShippedNames(LevelVersion v) {
    const char* file = v == LevelVersion::Tr1 || v == LevelVersion::Tub ? "tr1ids.bin"
                       : v == LevelVersion::Tr2                        ? "tr2ids.bin"
                       : v == LevelVersion::Tr3                        ? "tr3ids.bin"
                       : v == LevelVersion::Tr4                        ? "tr4ids.bin"
                                                                       : "tr5ids.bin";
    const Bytes bytes = ReadBytes(kDataDir / file);
    std::vector<std::string> names;
    if (bytes.size() < 4) return names;
    const std::uint32_t count = LoadU32(bytes.data());
    for (std::uint32_t k = 0; k < count && 4 + (k + 1) * 64 <= bytes.size(); ++k) {
        std::string name(reinterpret_cast<const char*>(bytes.data() + 4 + k * 64), 64);
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
    }
    return names;
}

std::int32_t SlotNamed(const std::vector<std::string>& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<std::int32_t>(it - names.begin());
}

std::size_t Column(LevelVersion v) {
    switch (v) {
        case LevelVersion::Tr1: return 0;
        case LevelVersion::Tub: return 1;
        case LevelVersion::Tr2: return 2;
        case LevelVersion::Tr3: return 3;
        default: return 4;
    }
}

// What each of levelgen's TR4 objects should be in TR1, UB, TR2, TR3 and TR5 ("": nothing does
// what it does there), by the games' own names; `held`: whether the test's base holds it.
struct Expected {
    const char* tr4;
    std::array<const char*, 5> target;
    bool held;
};
const Expected kExpected[] = {
    {"FLAME_EMITTER", {"FLAME_EMITTER", "FLAME_EMITTER", "FLAME_EMITTER", "FIRE", "FLAME_EMITTER"}, true},
    {"DOG", {"WOLF", "WOLF", "DOBERMAN", "DOG", "DOG"}, true},
    {"PUZZLE_ITEM2", {"PUZZLE2_ITEM", "PUZZLE2_ITEM", "PUZZLE2_ITEM", "PUZZLE2_ITEM", "PUZZLE_ITEM2"}, true},
    {"PUZZLE_HOLE2", {"PUZZLE_HOLE2", "PUZZLE_HOLE2", "PUZZLE_HOLE2", "SLOT2_EMPTY", "PUZZLE_HOLE2"}, true},
    {"PUZZLE_DONE2", {"PUZZLE_DONE2", "PUZZLE_DONE2", "PUZZLE_DONE2", "SLOT2_FULL", "PUZZLE_DONE2"}, true},
    {"KEY_ITEM1", {"KEY1_ITEM", "KEY1_ITEM", "KEY1_ITEM", "KEY1_ITEM", "KEY_ITEM1"}, true},
    {"KEY_HOLE1", {"KEYHOLE1", "KEYHOLE1", "KEYHOLE1", "KEYHOLE1", "KEY_HOLE1"}, true},
    {"SMALLMEDI_ITEM", {"SMALL_MED_ITEM", "SMALL_MED_ITEM", "SMALL_MED_ITEM", "SMALL_MED_ITEM", "SMALLMEDI_ITEM"}, true},
    {"SWITCH_TYPE1", {"WALL_SWITCH", "WALL_SWITCH", "WALL_SWITCH", "WALL_SWITCH", "SWITCH_TYPE1"}, true},
    {"SCORPION", {"", "", "", "", ""}, true},
    {"PUSHABLE_OBJECT1", {"PUSH_BLOCK1", "PUSH_BLOCK1", "PUSH_BLOCK1", "PUSHABLE_BLOCK1", "PUSHABLE_OBJECT1"}, true},
    {"CAMERA_TARGET", {"CAMERA_TARGET", "CAMERA_TARGET", "CAMERA_TARGET", "LOOK_AT_ITEM", "CAMERA_TARGET"}, true},
    // Counterparts the base does not hold: left out like objects without one.
    {"BRIDGE_FLAT", {"BRIDGE_FLAT", "BRIDGE_FLAT", "BRIDGE_FLAT", "BRIDGE_FLAT", "BRIDGE_FLAT"}, false},
    {"BAT", {"BAT", "BAT", "", "", "BAT"}, false},
};

bool Tr1Layout(LevelVersion v) { return v == LevelVersion::Tr1 || v == LevelVersion::Tub; }

// TR1 to TR3 draw their pick-ups as sprites.
bool DrawnAsSprite(LevelVersion v, const std::string& name) { return v != LevelVersion::Tr5 && name.ends_with("_ITEM"); }

// The base of the target, holding the counterparts the table marks held: a moveable, or a
// sprite object for a pick-up of TR1 to TR3, unless it holds that slot already.
gen::Level BaseWithCounterparts(const Target& t, std::uint32_t seed, const std::vector<std::string>& names) {
    gen::Level base = gen::Generate({.version = t.version, .seed = seed});
    for (const Expected& e : kExpected) {
        const std::string name = e.target[Column(t.version)];
        if (!e.held || name.empty()) continue;
        const std::int32_t slot = SlotNamed(names, name);
        EXPECT_GE(slot, 0) << name;
        const bool held = std::any_of(base.moveables.begin(), base.moveables.end(),
                                      [&](const gen::Moveable& m) { return m.objectId == static_cast<std::uint32_t>(slot); }) ||
                          std::any_of(base.spriteSequences.begin(), base.spriteSequences.end(),
                                      [&](const gen::SpriteSequence& s) { return s.objectId == slot; });
        if (held) continue;
        if (DrawnAsSprite(t.version, name))
            base.spriteSequences.push_back({slot, -1, 0});
        else
            base.moveables.push_back({static_cast<std::uint32_t>(slot), 1, 0, 0, 0, 0xFFFF});
    }
    return base;
}

struct GameItem {
    std::int16_t object;
    std::int32_t x, y, z;
};

// As the game's LoadItems reads them: object, room, X, Y, Z, angle, one shade (TR1) or two
// words, the flags.
std::vector<GameItem> GameItems(const WalkedLevel& out, LevelVersion v) {
    const std::size_t size = Tr1Layout(v) ? 22 : 24;
    const View records = out.records(sec::kItems);
    std::vector<GameItem> items;
    for (std::size_t at = 0; at + size <= records.size(); at += size) {
        const std::uint8_t* p = records.data() + at;
        items.push_back({static_cast<std::int16_t>(LoadU16(p)), static_cast<std::int32_t>(LoadU32(p + 4)),
                         static_cast<std::int32_t>(LoadU32(p + 8)), static_cast<std::int32_t>(LoadU32(p + 12))});
    }
    return items;
}

std::string LineStarting(const std::vector<std::string>& lines, const std::string& lead) {
    for (const std::string& l : lines)
        if (l.starts_with(lead)) return l;
    return "";
}

const char* ModeName(gen::ObjectSource s) {
    return s == gen::ObjectSource::Tr4 ? "TR4's own" : s == gen::ObjectSource::Base ? "the base's" : "both";
}

TEST(Counterparts, ItemsAreTheObjectsTheTargetGameKnowsThemAs) {
    const std::vector<std::string> tr4 = ShippedNames(LevelVersion::Tr4);
    ASSERT_FALSE(tr4.empty());
    for (const Target& t : kTargets) {
        const std::vector<std::string> names = ShippedNames(t.version);
        ASSERT_FALSE(names.empty());
        for (gen::ObjectSource mode : {gen::ObjectSource::Tr4, gen::ObjectSource::Base, gen::ObjectSource::Mix}) {
            SCOPED_TRACE(std::string(VersionName(t.version)) + ", objects: " + ModeName(mode));
            const std::uint32_t baseSeed = 61;
            const gen::Level base = BaseWithCounterparts(t, baseSeed, names);
            const gen::Level source = gen::Generate({.version = LevelVersion::Tr4, .seed = 62, .rooms = 4, .items = 40,
                                                     .objects = mode, .objectsBase = t.version,
                                                     .objectsBaseSeed = baseSeed});
            ScratchFolder dir("counterparts");
            WriteBytes(dir / "source.tr4", gen::Serialize(source));
            WriteBytes(dir / t.baseName, gen::Serialize(base));
            ConversionRun run;
            const fs::path newLevel = dir / ("new" + std::string(UsualExtension(t.version)));
            Convert(run, dir / "source.tr4", dir / t.baseName, newLevel, {});
            ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;
            const std::vector<std::string> lines = run.rec.messagesOnly();

            // What each source item should be, in order: the player stays the player; an item
            // of TR4's own object is its counterpart by name, or goes; an item of the base's
            // object keeps its number where the game has a slot for it.
            std::vector<std::string> expected;  // by name
            std::vector<const gen::Item*> kept;
            std::map<std::int16_t, int> leftOut;  // by TR4 object, as the line lists them
            std::map<std::string, int> turned;
            for (const gen::Item& i : source.items) {
                const std::string tr4Name = tr4.at(static_cast<std::size_t>(i.objectId));
                const auto e = std::find_if(std::begin(kExpected), std::end(kExpected),
                                            [&](const Expected& x) { return tr4Name == x.tr4; });
                const bool tr4Own = mode != gen::ObjectSource::Base && e != std::end(kExpected);
                if (i.objectId == 0) {
                    expected.push_back(names.at(0));
                } else if (tr4Own) {
                    const std::string name = e->target[Column(t.version)];
                    if (name.empty() || !e->held) {
                        ++leftOut[i.objectId];
                        continue;
                    }
                    expected.push_back(name);
                    ++turned[tr4Name];
                } else if (GameHasSlotFor(t.version, i.objectId)) {
                    expected.push_back(names.at(static_cast<std::size_t>(i.objectId)));
                } else {
                    continue;
                }
                kept.push_back(&i);
            }
            const std::vector<GameItem> items = GameItems(WalkBytes(ReadBytes(newLevel), newLevel.string()), t.version);
            ASSERT_EQ(items.size(), expected.size());
            for (std::size_t k = 0; k < items.size(); ++k) {
                ASSERT_GE(items[k].object, 0);
                ASSERT_LT(static_cast<std::size_t>(items[k].object), names.size());
                const std::string name = names[static_cast<std::size_t>(items[k].object)];
                EXPECT_EQ(name, expected[k]) << "item " << k;
                EXPECT_EQ(items[k].x, kept[k]->x);
                EXPECT_EQ(items[k].z, kept[k]->z);
            }
            // Pairs stay pairs: the keys TR4's keys became open the keyholes TR4's keyholes
            // became (the same number in the target's names), and so for the puzzle items.
            if (mode != gen::ObjectSource::Base) {
                std::map<std::string, std::set<char>> numbers;  // TR4 object -> the target's numbers
                for (std::size_t k = 0; k < items.size(); ++k) {
                    const std::string from = tr4.at(static_cast<std::size_t>(kept[k]->objectId));
                    const std::string to = names[static_cast<std::size_t>(items[k].object)];
                    const auto digit = std::find_if(to.begin(), to.end(), [](char ch) { return ch >= '1' && ch <= '4'; });
                    if (digit != to.end()) numbers[from].insert(*digit);
                }
                EXPECT_EQ(numbers["KEY_ITEM1"], std::set<char>{'1'});
                EXPECT_EQ(numbers["KEY_HOLE1"], numbers["KEY_ITEM1"]);
                EXPECT_EQ(numbers["PUZZLE_ITEM2"], std::set<char>{'2'});
                EXPECT_EQ(numbers["PUZZLE_HOLE2"], numbers["PUZZLE_ITEM2"]);
                EXPECT_EQ(numbers["PUZZLE_DONE2"], numbers["PUZZLE_ITEM2"]);
                EXPECT_FALSE(turned.empty());
                EXPECT_GT(leftOut[static_cast<std::int16_t>(SlotNamed(tr4, "SCORPION"))], 0);
            }

            // The log says what became what and what went.
            const std::string turnedLine = LineStarting(lines, "Objects turned into the ");
            const std::string leftLine = LineStarting(lines, "Items left out: ");
            if (turned.empty()) {
                EXPECT_EQ(turnedLine, "");
            } else {
                const std::string flame = "FLAME_EMITTER -> " + std::string(kExpected[0].target[Column(t.version)]) + " (" +
                                          std::to_string(SlotNamed(names, kExpected[0].target[Column(t.version)])) + ")";
                EXPECT_NE(turnedLine.find(flame), std::string::npos) << turnedLine;
            }
            int leftCount = 0;
            std::string leftList;
            for (const auto& [object, n] : leftOut) {
                leftCount += n;
                leftList += (leftList.empty() ? "" : ", ") + tr4.at(static_cast<std::size_t>(object)) + " x" + std::to_string(n);
            }
            if (leftCount > 0) {
                EXPECT_NE(std::find(lines.begin(), lines.end(),
                                    "Items left out: " + std::to_string(leftCount) +
                                        ", TR4 objects the base level has no counterpart for (" + leftList + ")"),
                          lines.end())
                    << leftLine;
            }
            // The check names the items left out so, by their TR4 object, and counts them.
            const std::string check = LineStarting(lines, "Warning: " + std::to_string(leftCount) + " item");
            if (leftCount > 0) {
                EXPECT_NE(check.find("TR4's own"), std::string::npos) << check;
                EXPECT_TRUE(std::any_of(leftOut.begin(), leftOut.end(), [&](const auto& o) {
                    return check.find(tr4.at(static_cast<std::size_t>(o.first))) != std::string::npos;
                })) << check;
            } else {
                for (const std::string& l : lines) EXPECT_EQ(l.find("TR4's own"), std::string::npos) << l;
            }
        }
    }
}

}  // namespace
