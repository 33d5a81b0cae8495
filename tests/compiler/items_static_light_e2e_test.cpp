// Converts generated TR4 sources holding items of objects past an older game's object table and
// room statics of many colours, with generated bases of every target, and reads the new level
// the way the target game does: the game's LoadItems refuses an item whose object lies past its
// table, and TR1 and TR2 draw a room static with its shade word added, less 4096, to its mesh's
// shades.

#include <gtest/gtest.h>

#include <algorithm>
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

const char* Game(LevelVersion v) {
    switch (v) {
        case LevelVersion::Tr1: return "TR1";
        case LevelVersion::Tub: return "Unfinished Business";
        case LevelVersion::Tr2: return "TR2";
        case LevelVersion::Tr3: return "TR3";
        default: return "TR5";
    }
}

bool Tr1Layout(LevelVersion v) { return v == LevelVersion::Tr1 || v == LevelVersion::Tub; }

struct GameItem {
    std::int16_t object, room;
    std::int32_t x, y, z;
    bool operator==(const GameItem&) const = default;
};

// As LoadItems reads them: object, room, X, Y, Z, angle, then one shade (TR1) or two words
// (TR2 to TR5), then the flags.
std::vector<GameItem> GameItems(const WalkedLevel& out, LevelVersion v) {
    const std::size_t size = Tr1Layout(v) ? 22 : 24;
    const View records = out.records(sec::kItems);
    EXPECT_EQ(records.size(), out.count(sec::kItems) * size);
    std::vector<GameItem> items;
    for (std::size_t at = 0; at + size <= records.size(); at += size) {
        const std::uint8_t* p = records.data() + at;
        items.push_back({static_cast<std::int16_t>(LoadU16(p)), static_cast<std::int16_t>(LoadU16(p + 2)),
                         static_cast<std::int32_t>(LoadU32(p + 4)), static_cast<std::int32_t>(LoadU32(p + 8)),
                         static_cast<std::int32_t>(LoadU32(p + 12))});
    }
    return items;
}

GameItem ItemOf(const gen::Item& i) { return {i.objectId, i.room, i.x, i.y, i.z}; }

struct GameStatic {
    std::uint16_t shade1, shade2;  // TR1 and Unfinished Business have one shade: shade2 0
};

// A room's statics: X, Y, Z, rotation, the shade (TR2: two), the mesh slot.
std::vector<GameStatic> GameStatics(const WalkedLevel& out, const RoomInfo& room, LevelVersion v) {
    const std::size_t size = Tr1Layout(v) ? 18 : 20;
    const View stream = out.map.stream(room.stream, out.bytes);
    std::vector<GameStatic> statics;
    for (std::uint32_t k = 0; k < room.staticMeshes; ++k) {
        const std::uint8_t* p = stream.data() + room.staticMeshesOffset + k * size;
        statics.push_back({LoadU16(p + 14), Tr1Layout(v) ? std::uint16_t{0} : LoadU16(p + 16)});
    }
    return statics;
}

// How bright TR4 draws a static of this colour: its channels (red in bits 0 to 4, TOMB4
// specific/output.cpp) weighed as the eye weighs them.
double Brightness(std::uint16_t colour) {
    return 0.299 * (colour & 31) + 0.587 * ((colour >> 5) & 31) + 0.114 * ((colour >> 10) & 31);
}

constexpr std::int16_t kPastTables[] = {191, 351, 427, 445, 462};
// The editor's neutral grey first, white, black, each channel alone, darker and lighter greys.
constexpr std::uint16_t kColours[] = {0x4210, 0x7FFF, 0x0000, 0x001F, 0x03E0, 0x7C00, 0x2108, 0x6318, 0x0C63, 0x4631};

gen::Level Source(std::uint32_t seed, const gen::Level& base) {
    gen::Level source = gen::Generate({.version = LevelVersion::Tr4, .seed = seed, .rooms = 4, .items = 12,
                                       .extraItemObjects = {std::begin(kPastTables), std::end(kPastTables)}});
    std::size_t n = 0;
    for (auto& room : source.rooms) {
        room.staticMeshes.clear();
        for (int k = 0; k < 4; ++k, ++n) {
            gen::RoomStaticMesh m;
            m.x = room.x + 1024 + 512 * (k % 2);
            m.y = room.yBottom;
            m.z = room.z + 1024 + 512 * (k / 2);
            m.shade1 = kColours[n % std::size(kColours)];
            m.shade2 = static_cast<std::uint16_t>(n);
            room.staticMeshes.push_back(m);
        }
    }
    PlaceBaseStatics(source, base);
    return source;
}

struct Converted {
    gen::Level source;
    std::vector<std::string> lines;  // the log
    WalkedLevel out;
};

// The source made from `seed` converted with a generated base of the target; nothing when the
// conversion did not finish.
std::optional<Converted> ConvertWithBase(const Target& t, std::uint32_t seed, const ConvertOptions& options) {
    ScratchFolder dir("items_light");
    gen::Level base = gen::Generate({.version = t.version, .seed = seed + 1});
    gen::Level source = Source(seed, base);
    HoldSourceObjects(base, source);
    WriteBytes(dir / "source.tr4", gen::Serialize(source));
    WriteBytes(dir / t.baseName, gen::Serialize(base));
    ConversionRun run;
    const fs::path newLevel = dir / ("new" + std::string(UsualExtension(t.version)));
    Convert(run, dir / "source.tr4", dir / t.baseName, newLevel, options);
    if (run.result.outcome != ConvertOutcome::Done) {
        ADD_FAILURE() << run.result.message;
        return std::nullopt;
    }
    return Converted{std::move(source), run.rec.messagesOnly(), WalkBytes(ReadBytes(newLevel), newLevel.string())};
}

TEST(ItemsAndStaticLight, TheNewLevelHoldsOnlyItemsTheGameHasASlotFor) {
    for (const Target& t : kTargets) {
        for (bool erase : {false, true}) {
            SCOPED_TRACE(std::string(Game(t.version)) + (erase ? ", erase items" : ""));
            const std::optional<Converted> c = ConvertWithBase(t, 30, {.eraseItems = erase});
            ASSERT_TRUE(c);
            const gen::Level& source = c->source;
            const WalkedLevel& out = c->out;
            const std::vector<std::string>& lines = c->lines;

            std::vector<GameItem> expected;
            std::set<std::int16_t> leftOut;
            std::size_t leftOutCount = 0;
            for (const gen::Item& i : source.items) {
                if (erase) {
                    if (i.objectId != 0) continue;
                    expected.push_back(ItemOf(i));
                    break;
                }
                if (GameHasSlotFor(t.version, i.objectId)) {
                    expected.push_back(ItemOf(i));
                } else {
                    leftOut.insert(i.objectId);
                    ++leftOutCount;
                }
            }
            const std::vector<GameItem> items = GameItems(out, t.version);
            for (const GameItem& i : items) EXPECT_TRUE(GameHasSlotFor(t.version, i.object)) << i.object;
            EXPECT_EQ(items, expected);
            if (erase) { EXPECT_EQ(items.size(), 1u); }

            std::string line;
            for (const std::string& l : lines)
                if (l.starts_with("Items left out: ")) line = l;
            if (leftOut.empty()) {
                EXPECT_EQ(line, "");
            } else {
                std::string objects;
                for (std::int16_t o : leftOut) objects += (objects.empty() ? "" : ", ") + std::to_string(o);
                EXPECT_EQ(line, "Items left out: " + std::to_string(leftOutCount) + ", objects the " +
                                    Game(t.version) + " game has no slot for (" + objects + ")");
            }
            if (!erase) { EXPECT_FALSE(leftOut.empty()); }  // 462 is past every table
            // The check names no item the new level does not hold.
            for (const std::string& l : lines) {
                if (!l.starts_with("Warning: ") || l.find("moveable or sprite") == std::string::npos) continue;
                for (std::size_t at = l.find("(object "); at != std::string::npos; at = l.find("(object ", at + 1))
                    EXPECT_TRUE(GameHasSlotFor(t.version, std::stoi(l.substr(at + 8)))) << l;
            }
        }
    }
}

TEST(ItemsAndStaticLight, TheOlderGamesDrawRoomStaticsAsBrightAsTheSourceDoes) {
    for (const Target& t : kTargets) {
        if (t.version == LevelVersion::Tr3 || t.version == LevelVersion::Tr5) continue;
        SCOPED_TRACE(Game(t.version));
        const std::optional<Converted> c = ConvertWithBase(t, 40, {});
        ASSERT_TRUE(c);
        const gen::Level& source = c->source;
        const WalkedLevel& out = c->out;

        // Source colour and the shade the game reads, for every static.
        std::vector<std::pair<std::uint16_t, std::uint16_t>> shades;
        ASSERT_EQ(out.map.rooms.size(), source.rooms.size());
        for (std::size_t r = 0; r < source.rooms.size(); ++r) {
            const std::vector<GameStatic> statics = GameStatics(out, out.map.rooms[r], t.version);
            ASSERT_EQ(statics.size(), source.rooms[r].staticMeshes.size());
            for (std::size_t k = 0; k < statics.size(); ++k) {
                // The games hold the shade they compute at 0x1FFF, black.
                EXPECT_LE(statics[k].shade1, 0x1FFF);
                // TR2 moves a flickering room's statics between the two words: the same light.
                if (t.version == LevelVersion::Tr2) { EXPECT_EQ(statics[k].shade2, statics[k].shade1); }
                shades.emplace_back(source.rooms[r].staticMeshes[k].shade1, statics[k].shade1);
            }
        }
        ASSERT_GE(shades.size(), std::size(kColours));
        for (const auto& [colour, shade] : shades) {
            // A channel of 16 draws the texture as it is in TR4; a shade of 4096 does so in TR1/TR2.
            if (colour == 0x4210) { EXPECT_EQ(shade, 4096); }
            for (const auto& [other, otherShade] : shades) {
                // Brighter in the source (by a quarter step of a channel or more): a lower shade.
                if (Brightness(colour) + 0.25 <= Brightness(other)) { EXPECT_GT(shade, otherShade) << colour << " " << other; }
            }
        }
    }
}

}  // namespace
