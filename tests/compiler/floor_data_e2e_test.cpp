// Converted floor data read as each target game reads it. The readers here are written from the
// games' own code, not from the converter's: TRX src/tr1/game/room.c Room_PopulateSectorData and
// M_GetFloorTiltHeight (TR1), src/tr2/game/room.c Room_GetHeight / Room_GetCeiling /
// Room_TestTriggers (TR2), tomb3 game/control.cpp GetHeight / TestTriggers (TR3), TOMB4
// game/control.cpp GetHeight / GetCeiling / CheckNoColFloorTriangle (TR4, TR5). The source is a
// generated TR4 level carrying the floor data the level editor writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <tuple>

#include "checks/compatibility_check.h"
#include "convert_fixture.h"
#include "e2e_checks.h"
#include "formats/level_records.h"

using namespace vosk;
using namespace vosk::test;

namespace {

// ---- Each game's vocabulary, from its own code ----------------------------------------------

struct Game {
    std::uint16_t functionMask;  // TR1, TR2: the whole low byte (DATA_TYPE, FLOORDATA_TYPE 0xFF)
    int lastFunction;            // TR1 5 (kill), TR2 6 (climb), TR3 21 (mine-cart turns), TR4/5 21
    bool triangles;              // functions 7-18 (TR3 on)
    int lastType;                // TR1 8, TR2 and TR3 9 (ANTITRIGGER), TR4/5 16
    int lastAction;              // TR1 10, TR2 and TR3 11 (BODYBAG), TR4/5 13
};

Game GameOf(LevelVersion v) {
    switch (v) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub: return {0xFF, 5, false, 8, 10};
        case LevelVersion::Tr2: return {0xFF, 6, false, 9, 11};
        case LevelVersion::Tr3: return {0x1F, 21, true, 9, 11};
        default: return {0x1F, 21, true, 16, 13};
    }
}

struct Action {
    int action = 0;
    int value = 0;
};

struct Entry {
    bool whole = false;
    std::vector<int> functions;
    std::optional<std::uint16_t> floorWord, floorOperand;    // the first floor function: 2 or a triangle
    std::optional<std::uint16_t> ceilingWord, ceilingOperand;
    std::vector<int> triggerTypes;
    std::vector<Action> items;   // item indices triggers name, the switch's included, in order
    std::vector<Action> others;  // the other actions, in order
    int actions = 0;
};

bool IsFloorTriangle(int f) { return f == 7 || f == 8 || (f >= 11 && f <= 14); }
bool IsCeilingTriangle(int f) { return f == 9 || f == 10 || (f >= 15 && f <= 18); }

// One sector's entry, as the game walks it; `whole` is false where the game would misread it.
Entry ReadEntry(const Game& g, const std::vector<std::uint16_t>& fd, std::size_t at) {
    Entry e;
    if (at == 0) {
        e.whole = true;
        return e;
    }
    while (true) {
        if (at >= fd.size()) return e;
        const std::uint16_t head = fd[at++];
        const int f = head & g.functionMask;
        e.functions.push_back(f);
        if (f < 1 || f > g.lastFunction || (!g.triangles && f >= 7)) return e;
        if (f == 4) {
            const int type = (head >> 8) & 0x3F;
            e.triggerTypes.push_back(type);
            if (type > g.lastType || at >= fd.size()) return e;
            ++at;  // timer and mask
            bool first = type == 2 || type == 3 || type == 4;
            while (true) {
                if (at >= fd.size()) return e;
                std::uint16_t w = fd[at++];
                const int action = (w & 0x3C00) >> 10;
                if (first) {
                    e.items.push_back({0, w & 0x3FF});
                    first = false;
                } else {
                    if (action > g.lastAction) return e;
                    ++e.actions;
                    if (action == 0 || action == 6) e.items.push_back({action, w & 0x3FF});
                    else e.others.push_back({action, w & 0x3FF});
                    if (action == 1 || (action == 12 && g.lastAction >= 12)) {
                        if (at >= fd.size()) return e;
                        w = fd[at++];
                    }
                }
                if (w & 0x8000) break;
            }
        } else if (f == 1 || f == 2 || f == 3 || (f >= 7 && f <= 18)) {
            if (at >= fd.size()) return e;
            const std::uint16_t operand = fd[at++];
            if ((f == 2 || IsFloorTriangle(f)) && !e.floorWord) e.floorWord = head, e.floorOperand = operand;
            if ((f == 3 || IsCeilingTriangle(f)) && !e.ceilingWord) e.ceilingWord = head, e.ceilingOperand = operand;
        }
        if (head & 0x8000) break;
    }
    e.whole = true;
    return e;
}

// ---- Heights, from the games' GetHeight / GetCeiling ----------------------------------------

// TRX NEG_TILT / POS_TILT and TOMB4's TILT_TYPE: a tilt along z (high byte) and x (low byte).
int FloorTilt(int z, int x, int dx, int dz) {
    int h = 0;
    h += z < 0 ? -((z * dz) >> 2) : (z * ((-1 - dz) & 1023)) >> 2;
    h += x < 0 ? -((x * dx) >> 2) : (x * ((-1 - dx) & 1023)) >> 2;
    return h;
}
int CeilingTilt(int z, int x, int dx, int dz) {
    int h = 0;
    h += z < 0 ? (dz * z) >> 2 : -((((-1 - dz) & 1023) * z) >> 2);
    h += x < 0 ? (((-1 - dx) & 1023) * x) >> 2 : -((dx * x) >> 2);
    return h;
}
int Signed5(int bits) { return bits & 0x10 ? bits - 32 : bits; }
int Nib(std::uint16_t w, int i) { return (w >> (4 * i)) & 0xF; }

// The floor's offset from the sector's own height at (dx, dz).
int FloorOffset(const Entry& e, int dx, int dz) {
    if (!e.floorWord) return 0;
    const std::uint16_t w = *e.floorWord, c = *e.floorOperand;
    const int f = w & 0x1F;
    if (f == 2) return FloorTilt(static_cast<std::int8_t>(c >> 8), static_cast<std::int8_t>(c & 0xFF), dx, dz);
    const int t0 = Nib(c, 0), t1 = Nib(c, 1), t2 = Nib(c, 2), t3 = Nib(c, 3);
    int step, z, x;
    if (f == 7 || f == 11 || f == 12) {
        if (dx > 1024 - dz) step = Signed5((w >> 5) & 0x1F), z = t3 - t0, x = t3 - t2;
        else step = Signed5((w >> 10) & 0x1F), z = t2 - t1, x = t0 - t1;
    } else {
        if (dx > dz) step = Signed5((w >> 5) & 0x1F), z = t3 - t0, x = t0 - t1;
        else step = Signed5((w >> 10) & 0x1F), z = t2 - t1, x = t3 - t2;
    }
    return step * 256 + FloorTilt(z, x, dx, dz);
}

int CeilingOffset(const Entry& e, int dx, int dz) {
    if (!e.ceilingWord) return 0;
    const std::uint16_t w = *e.ceilingWord, c = *e.ceilingOperand;
    const int f = w & 0x1F;
    if (f == 3) return CeilingTilt(static_cast<std::int8_t>(c >> 8), static_cast<std::int8_t>(c & 0xFF), dx, dz);
    const int t0 = -Nib(c, 0), t1 = -Nib(c, 1), t2 = -Nib(c, 2), t3 = -Nib(c, 3);
    int step, z, x;
    if (f == 9 || f == 15 || f == 16) {
        if (dx <= 1024 - dz) step = Signed5((w >> 10) & 0x1F), z = t2 - t1, x = t3 - t2;
        else step = Signed5((w >> 5) & 0x1F), z = t3 - t0, x = t0 - t1;
    } else {
        if (dx <= dz) step = Signed5((w >> 10) & 0x1F), z = t2 - t1, x = t0 - t1;
        else step = Signed5((w >> 5) & 0x1F), z = t3 - t0, x = t3 - t2;
    }
    return step * 256 + CeilingTilt(z, x, dx, dz);
}

// TOMB4 CheckNoColFloorTriangle / CheckNoColCeilingTriangle: the point lies on the triangle
// that opens to the next room (the function must open its entry, or follow the floor's).
bool OnOpenTriangle(std::optional<std::uint16_t> word, int first, int dx, int dz) {
    if (!word) return false;
    const int f = *word & 0x1F;
    if (f < first || f > first + 3) return false;
    switch (f - first) {
        case 0: return dx <= 1024 - dz;
        case 1: return dx > 1024 - dz;
        case 2: return dx <= dz;
        default: return dx > dz;
    }
}

// Where the game goes at (dx, dz): into the next room, or to this height.
struct Surface {
    bool through = false;
    int height = 0;
};

Surface FloorAt(const Game& g, const RoomSector& s, const Entry& e, int dx, int dz) {
    if (s.RoomBelow != 255) {
        // TR1, TR2 follow pit_room whatever the floor data; TR3 on stay over a closed triangle.
        const bool solid = g.triangles && e.floorWord && (*e.floorWord & 0x1F) >= 11 && (*e.floorWord & 0x1F) <= 14 &&
                           !OnOpenTriangle(e.floorWord, 11, dx, dz);
        if (!solid) return {true, 0};
    }
    return {false, s.Floor * 256 + FloorOffset(e, dx, dz)};
}

Surface CeilingAt(const Game& g, const RoomSector& s, const Entry& e, int dx, int dz) {
    if (s.RoomAbove != 255) {
        const bool solid = g.triangles && e.ceilingWord && (*e.ceilingWord & 0x1F) >= 15 &&
                           (*e.ceilingWord & 0x1F) <= 18 && !OnOpenTriangle(e.ceilingWord, 15, dx, dz);
        if (!solid) return {true, 0};
    }
    return {false, s.Ceiling * 256 + CeilingOffset(e, dx, dz)};
}

// ---- The conversion ---------------------------------------------------------------------------

struct Level {
    std::vector<std::uint8_t> bytes;
    LevelMap map;
    std::vector<std::uint16_t> fd;
    std::vector<PlacedSector> sectors;
    std::vector<ItemRecord> items;
};

Level Read(test::WalkedLevel walked) {
    Level l{std::move(walked.bytes), std::move(walked.map), {}, {}, {}};
    l.fd = ReadFloorData(l.map, l.bytes);
    l.sectors = ReadSectors(l.map, l.bytes);
    l.items = ReadItems(l.map, l.bytes);
    return l;
}

// A source, damaged on purpose or not: walked only.
Level Read(std::vector<std::uint8_t> bytes, const std::string& name) {
    test::WalkedLevel walked{std::move(bytes), {}};
    walked.map = WalkLevel(walked.bytes, name);
    return Read(std::move(walked));
}

using ItemPlace = std::tuple<int, int, int, int>;  // object, X, Y, Z

ItemPlace PlaceOf(const ItemRecord& item) { return {item.objectId, item.x, item.y, item.z}; }

// 8 rooms of the level editor's floor data; three items of decorative animating objects, which
// become scenery, so that the items the triggers name shift.
gen::Level EditorSource(bool damaged = false) {
    return gen::Generate({.version = LevelVersion::Tr4, .seed = 33, .rooms = 8, .pages = 1, .compressionLevel = 1,
                          .editorFloorData = true, .damagedFloorData = damaged, .animatingItems = 3});
}

constexpr int kPoints[] = {0, 1, 100, 200, 300, 400, 500, 511, 512, 513, 600, 700, 800, 900, 1000, 1023};

std::string Place(const PlacedSector& s) {
    return "room " + std::to_string(s.room) + " sector " + std::to_string(s.x) + "," + std::to_string(s.z);
}

// The one-word flybys of the source: a flyby action word with the end bit ending its trigger,
// and the sector whose entry begins with the word TOMB4 takes as its second word.
struct SharedFlyby {
    std::size_t trigger;  // the sector whose trigger holds the flyby
    std::size_t next;     // the sector whose entry begins with the word after it
};

std::vector<SharedFlyby> SharedFlybys(const Level& src) {
    std::map<std::size_t, std::size_t> startsAt;  // word -> a sector whose entry begins there
    for (std::size_t k = 0; k < src.sectors.size(); ++k)
        if (src.sectors[k].sector.FloorDataIndex != 0) startsAt.emplace(src.sectors[k].sector.FloorDataIndex, k);
    std::vector<SharedFlyby> found;
    for (std::size_t k = 0; k < src.sectors.size(); ++k) {
        const std::size_t start = src.sectors[k].sector.FloorDataIndex;
        if (start == 0 || (src.fd[start] & 0x1F) != 4) continue;
        for (std::size_t at = start + 2; at + 1 < src.fd.size(); ++at) {
            const std::uint16_t w = src.fd[at];
            if (((w >> 10) & 0xF) == 12 && (w & 0x8000)) {
                auto next = startsAt.find(at + 1);
                if (next != startsAt.end()) found.push_back({k, next->second});
                break;
            }
            if ((w & 0x8000) || ((w >> 10) & 0xF) == 1) break;
        }
    }
    return found;
}

TEST(FloorDataConversion, TheGeneratedSourceCarriesWhatTheEditorWrites) {
    const Level src = Read(gen::Serialize(EditorSource()), "source.tr4");
    const Game tr4 = GameOf(LevelVersion::Tr4);
    std::map<int, int> functions, types;
    std::map<std::uint16_t, int> sharers;  // entries by how many sectors read them
    for (const PlacedSector& s : src.sectors) {
        const Entry e = ReadEntry(tr4, src.fd, s.sector.FloorDataIndex);
        ASSERT_TRUE(e.whole) << Place(s);
        for (int f : e.functions) ++functions[f];
        for (int t : e.triggerTypes) ++types[t];
        if (s.sector.FloorDataIndex != 0) ++sharers[s.sector.FloorDataIndex];
    }
    for (int f = 2; f <= 21; ++f) EXPECT_GT(functions[f], 0) << "function " << f;
    for (int t = 0; t <= 16; ++t) EXPECT_GT(types[t], 0) << "trigger type " << t;
    EXPECT_TRUE(std::any_of(sharers.begin(), sharers.end(), [](const auto& e) { return e.second > 1; }));
    // One-word flybys whose second word begins a trigger, and a row of them, as the editor writes.
    const std::vector<SharedFlyby> flybys = SharedFlybys(src);
    EXPECT_GE(flybys.size(), 3u);
    const bool row = std::any_of(flybys.begin(), flybys.end(), [&](const SharedFlyby& a) {
        return std::any_of(flybys.begin(), flybys.end(), [&](const SharedFlyby& b) { return b.trigger == a.next; });
    });
    EXPECT_TRUE(row);
}

// What the trigger actions the game acts on name, the items aside: camera, flip effect, flyby,
// cut scene and the rest, with their parameters.
// `lastAction`: the last the target knows.
std::vector<std::pair<int, int>> OtherActions(const Entry& e, int lastAction) {
    std::vector<std::pair<int, int>> out;
    for (const Action& a : e.others)
        if (a.action <= lastAction) out.push_back({a.action, a.value});
    return out;
}

// Converts `model` for every target and reads the new floor data as that game reads it: no
// sector the game stops on or misreads, each sector reading what its source sector read, less
// what the target lacks; an entry TOMB4 cannot read whole keeping what it read before.
void ConvertsAsTheGameReadsIt(const gen::Level& model, const std::string& name) {
    for (const Target& t : kTargets) {
        SCOPED_TRACE(VersionName(t.version));
        ScratchFolder dir(name + "_" + VersionName(t.version));
        WriteBytes(dir / "source.tr4", gen::Serialize(model));
        WriteBytes(dir / t.baseName,
                   gen::GenerateLevel({.version = t.version, .seed = 8, .pages = 1, .compressionLevel = 1}));
        const fs::path out = dir / (std::string("new") + UsualExtension(t.version));
        ConversionRun run;
        Convert(run, dir / "source.tr4", dir / t.baseName, out, {});
        ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;

        const Level src = Read(ReadBytes(dir / "source.tr4"), "source.tr4");
        // The new level holds what it names as its game reads it (WalkBytes runs the checker).
        const Level got = Read(WalkBytes(ReadBytes(out), out.filename().string()));
        ASSERT_EQ(got.sectors.size(), src.sectors.size());
        const Game g = GameOf(t.version), tr4 = GameOf(LevelVersion::Tr4);
        std::vector<ItemPlace> heldItems;
        for (const ItemRecord& item : got.items) heldItems.push_back(PlaceOf(item));
        int worst = 0, triggers = 0, opened = 0, dropped = 0;
        std::vector<std::string> damaged;
        std::map<int, int> worstBySplit;  // by the source's triangle function
        for (std::size_t k = 0; k < src.sectors.size(); ++k) {
            const RoomSector& a = src.sectors[k].sector;
            const RoomSector& b = got.sectors[k].sector;
            SCOPED_TRACE(Place(src.sectors[k]));
            const Entry was = ReadEntry(tr4, src.fd, a.FloorDataIndex);
            const Entry is = ReadEntry(g, got.fd, b.FloorDataIndex);
            ASSERT_TRUE(is.whole);
            EXPECT_EQ(b.RoomBelow, a.RoomBelow);
            EXPECT_EQ(b.RoomAbove, a.RoomAbove);
            // A damaged entry keeps the functions before the one TOMB4 cannot read: those it read.
            if (!was.whole) {
                damaged.push_back(Place(src.sectors[k]));
                std::vector<int> whole(was.functions.begin(), was.functions.end() - 1);
                EXPECT_EQ(is.functions, whole);
            }

            // Where the source lets the player through, the target does; elsewhere the surfaces
            // stay within a click, save over the closed triangle of a sector TR1 and TR2 open whole.
            if (a.Floor != -127)
                for (int dx : kPoints)
                    for (int dz : kPoints) {
                        const Surface s0 = FloorAt(tr4, a, was, dx, dz), s1 = FloorAt(g, b, is, dx, dz);
                        const Surface c0 = CeilingAt(tr4, a, was, dx, dz), c1 = CeilingAt(g, b, is, dx, dz);
                        EXPECT_TRUE(!s0.through || s1.through) << dx << "," << dz;
                        EXPECT_TRUE(!c0.through || c1.through) << dx << "," << dz;
                        if (s1.through != s0.through || c1.through != c0.through) {
                            EXPECT_FALSE(g.triangles);
                            ++opened;
                        }
                        if (!s0.through && !s1.through && was.floorWord) {
                            int& w = worstBySplit[*was.floorWord & 0x1F];
                            w = std::max(w, std::abs(s1.height - s0.height));
                        }
                        if (!c0.through && !c1.through && was.ceilingWord) {
                            int& w = worstBySplit[*was.ceilingWord & 0x1F];
                            w = std::max(w, std::abs(c1.height - c0.height));
                        }
                        if (!s0.through && !s1.through) worst = std::max(worst, std::abs(s1.height - s0.height));
                        if (!c0.through && !c1.through) worst = std::max(worst, std::abs(c1.height - c0.height));
                    }

            // A trigger the target keeps names the same items, found by object and place: every
            // one the new level holds, in the same order, and none it does not hold; and the
            // same other actions, less those the target lacks.
            if (!is.triggerTypes.empty()) {
                ++triggers;
                std::vector<ItemPlace> expected, named;
                for (const Action& a : was.items) {
                    const ItemPlace from = PlaceOf(src.items.at(static_cast<std::size_t>(a.value)));
                    if (std::find(heldItems.begin(), heldItems.end(), from) != heldItems.end()) expected.push_back(from);
                    else ++dropped;
                }
                for (const Action& a : is.items) {
                    ASSERT_LT(static_cast<std::size_t>(a.value), got.items.size());
                    named.push_back(PlaceOf(got.items[static_cast<std::size_t>(a.value)]));
                }
                EXPECT_EQ(named, expected);
                EXPECT_EQ(OtherActions(is, g.lastAction), OtherActions(was, g.lastAction));
            }
        }
        EXPECT_LE(worst, 256);
        EXPECT_GT(triggers, 17);
        EXPECT_GT(dropped, 0);  // the items kept as scenery
        std::cout << VersionName(t.version) << ": worst height difference " << worst << " units (";
        for (const auto& [f, w] : worstBySplit) std::cout << " function " << f << ": " << w;
        std::cout << " ); " << opened << " sample points opened over a closed triangle\n";

        // The entry beginning with a one-word flyby's second word still begins with it: the
        // same function, the portal to the same room; unless it held nothing the target keeps (a
        // trigger left with none of its actions, in TR1 to TR3).
        for (const SharedFlyby& f : SharedFlybys(src)) {
            const std::size_t from = src.sectors[f.next].sector.FloorDataIndex, to = got.sectors[f.next].sector.FloorDataIndex;
            const Entry was = ReadEntry(tr4, src.fd, from);
            const bool itemsHeld = std::any_of(was.items.begin(), was.items.end(), [&](const Action& a) {
                const ItemPlace p = PlaceOf(src.items.at(static_cast<std::size_t>(a.value)));
                return std::find(heldItems.begin(), heldItems.end(), p) != heldItems.end();
            });
            if (to == 0 && was.functions == std::vector<int>{4} && !itemsHeld && OtherActions(was, g.lastAction).empty())
                continue;
            ASSERT_NE(to, 0u) << Place(src.sectors[f.next]);
            EXPECT_EQ(got.fd[to] & 0x1F, src.fd[from] & 0x1F) << Place(src.sectors[f.next]);
            if ((src.fd[from] & 0x1F) == 1) {
                EXPECT_EQ(got.fd[to + 1], src.fd[from + 1]);
            }
        }

        // The check, reading the level as the conversion writes it, names no floor data it mended
        // but the entries it cut; the log names the sectors cut.
        const auto lines = run.rec.messagesOnly();
        for (const std::string& line : lines) {
            if (line.rfind("Warning: ", 0) != 0) continue;
            if (!damaged.empty() && line.find(" end past the floor data") != std::string::npos) continue;
            EXPECT_EQ(line.find("floor data"), std::string::npos) << line;
            EXPECT_EQ(line.find("trigger type"), std::string::npos) << line;
            EXPECT_EQ(line.find("trigger action"), std::string::npos) << line;
            EXPECT_EQ(line.find("flyby"), std::string::npos) << line;
        }
        const auto logged = [&](const std::string& text) {
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.rfind("Floor data: ", 0) == 0 && l.find(text) != std::string::npos;
            });
        };
        if (!damaged.empty()) {
            EXPECT_TRUE(logged(std::to_string(damaged.size()) +
                               " sectors whose entries cannot be read whole cut after their last whole entry (" +
                               damaged[0]));
        }
        EXPECT_FALSE(logged("kept as it stands"));
        // Every game but TR3 (which keeps its triangles) logs the split sectors it made slopes.
        EXPECT_EQ(logged(" split sectors turned into slopes ("), !g.triangles);
    }
}

TEST(FloorDataConversion, EveryTargetReadsWhatTheSourceMeant) { ConvertsAsTheGameReadsIt(EditorSource(), "fd"); }

// Entries TOMB4 cannot read whole (an unknown function, one running past the end) cost their
// own sectors only: cut after their last whole function, every other sector rewritten.
TEST(FloorDataConversion, ADamagedEntryCostsOnlyItsSector) {
    const Level src = Read(gen::Serialize(EditorSource(true)), "source.tr4");
    int damaged = 0;
    for (const PlacedSector& s : src.sectors) damaged += ReadEntry(GameOf(LevelVersion::Tr4), src.fd, s.sector.FloorDataIndex).whole ? 0 : 1;
    EXPECT_EQ(damaged, 3);
    ConvertsAsTheGameReadsIt(EditorSource(true), "fd_damaged");
}

}  // namespace
