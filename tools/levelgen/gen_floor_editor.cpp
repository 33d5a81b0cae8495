// Floor data as the TR4 level editor writes it (GenOptions::editorFloorData): every inner sector
// of every room gets one kind in turn: triangle-split floors and ceilings with their corner
// heights, triangles open to the room below or above, kill, climb, monkey-swing,
// trigger-triggerer and beetle sectors, plain slopes, and triggers of every type 0 to 16 with
// object, camera, look-at, flyby, cut-scene and other actions.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "tools/levelgen/gen_parts.h"

namespace vosk::gen::detail {

namespace {

constexpr std::uint16_t kEnd = 0x8000;

// One triangle as TOMB4's GetHeight / GetCeiling reads it: the corner nibbles its two tilts
// subtract, and a corner of it (dx, dz in sectors) its height step is measured at.
struct TriangleRule {
    int zA, zB;  // tilt along z: nibble zA minus nibble zB
    int xA, xB;  // tilt along x
    int cornerX, cornerZ;
    int shift;   // where its height step sits in the function word
};

// Floors: the nibbles hold corner heights above the sector's floor, t1 at (0,0), t0 at (1,0),
// t3 at (1,1), t2 at (0,1). Ceilings: depths below the sector's ceiling, n2 at (0,0), n3 at
// (1,0), n0 at (1,1), n1 at (0,1) (GetCeiling negates them).
constexpr std::array<std::array<TriangleRule, 2>, 4> kRules{{
    {{{3, 0, 3, 2, 1, 1, 5}, {2, 1, 0, 1, 0, 0, 10}}},   // floors 7, 11, 12
    {{{3, 0, 0, 1, 1, 0, 5}, {2, 1, 3, 2, 0, 1, 10}}},   // floors 8, 13, 14
    {{{2, 1, 3, 2, 0, 0, 10}, {3, 0, 0, 1, 1, 1, 5}}},   // ceilings 9, 15, 16
    {{{2, 1, 0, 1, 0, 1, 10}, {3, 0, 3, 2, 1, 0, 5}}},   // ceilings 10, 17, 18
}};

int RuleOf(int function) {
    if (function == 7 || function == 11 || function == 12) return 0;
    if (function == 8 || function == 13 || function == 14) return 1;
    if (function == 9 || function == 15 || function == 16) return 2;
    return 3;
}

bool IsCeiling(int function) { return function == 9 || function == 10 || function >= 15; }

// A function word and its corner word for corner heights (floors: up; ceilings: down), in
// clicks, at (0,0), (1,0), (1,1), (0,1). The height steps put each triangle's plane through
// its corners, so the two triangles meet along the diagonal.
std::array<std::uint16_t, 2> Triangles(int function, std::array<int, 4> corner) {
    const bool ceiling = IsCeiling(function);
    std::array<int, 4> nibble{};  // the four corner values in nibble order
    if (ceiling) {
        nibble = {corner[2], corner[3], corner[0], corner[1]};
    } else {
        nibble = {corner[1], corner[0], corner[3], corner[2]};
    }
    const auto at = [&](int x, int z) { return corner[static_cast<std::size_t>(z == 0 ? x : 3 - x)]; };
    int word = function;
    for (const TriangleRule& r : kRules[static_cast<std::size_t>(RuleOf(function))]) {
        const int sign = ceiling ? -1 : 1;  // GetCeiling reads the nibbles negated
        const int alongZ = sign * (nibble[static_cast<std::size_t>(r.zA)] - nibble[static_cast<std::size_t>(r.zB)]);
        const int alongX = sign * (nibble[static_cast<std::size_t>(r.xA)] - nibble[static_cast<std::size_t>(r.xB)]);
        const int c = at(r.cornerX, r.cornerZ);
        // Floors: y = floor + step + max(0,z) + max(0,x) - z*dz - x*dx, the corner at floor - c.
        // Ceilings: y = ceiling + step - max(0,z) + min(0,x) + z*dz - x*dx, the corner at ceiling + c.
        const int step = ceiling ? c + std::max(0, alongZ) - std::min(0, alongX) - alongZ * r.cornerZ + alongX * r.cornerX
                                 : -c - std::max(0, alongZ) - std::max(0, alongX) + alongZ * r.cornerZ + alongX * r.cornerX;
        word |= (step & 0x1F) << r.shift;
    }
    const auto corners = static_cast<std::uint16_t>(nibble[0] | (nibble[1] << 4) | (nibble[2] << 8) | (nibble[3] << 12));
    return {static_cast<std::uint16_t>(word), corners};
}

// Corner heights the editor makes of a diagonal slope: one corner raised, or a plane of one or
// two clicks per sector.
std::array<int, 4> Corners(Rng& rng) {
    std::array<int, 4> c{};
    if (rng.chance(50)) {
        c[static_cast<std::size_t>(rng.irange(0, 3))] = rng.irange(1, 2);
    } else {
        const int x = rng.irange(0, 2), z = rng.irange(0, 2);
        c = {0, x, x + z, z};
    }
    return c;
}

// A room other than `r` holding a sector under the middle of sector (sx, sz) of room `r`, as the
// games index a room below, above or through a portal (TOMB4 GetFloor, TRX Room_GetSector);
// -1 when none does.
int CoveringRoom(const Level& level, int r, int sx, int sz) {
    const Room& from = level.rooms[static_cast<std::size_t>(r)];
    const std::int64_t x = std::int64_t{from.x} + sx * 1024 + 512, z = std::int64_t{from.z} + sz * 1024 + 512;
    for (std::size_t i = 0; i < level.rooms.size(); ++i) {
        const Room& room = level.rooms[i];
        if (static_cast<int>(i) == r || x < room.x || z < room.z) continue;
        if ((x - room.x) / 1024 < room.numXSectors && (z - room.z) / 1024 < room.numZSectors) return static_cast<int>(i);
    }
    return -1;
}

struct Writer {
    std::vector<std::uint16_t>& fd;
    Level& level;
    Rng& rng;
    std::vector<int> sequences;  // the flyby sequences the level's flyby cameras make

    int item() { return rng.irange(0, std::max(1, static_cast<int>(level.items.size())) - 1); }
    std::uint16_t action(int type, int value) { return static_cast<std::uint16_t>((type << 10) | (value & 0x3FF)); }
    int sequence() { return sequences[static_cast<std::size_t>(rng.irange(0, static_cast<int>(sequences.size()) - 1))]; }

    // A trigger of `type` with a few actions, the end bit on the last word. With `oneWordFlyby`,
    // it ends in a flyby action written as one word with the end bit, as the level editor writes
    // it: the game takes the next word, the first of the next entry, as its second word.
    void trigger(int type, bool last, bool oneWordFlyby = false) {
        fd.push_back(static_cast<std::uint16_t>(4 | (type << 8) | (last ? kEnd : 0)));
        fd.push_back(static_cast<std::uint16_t>(0x3E00 | rng.irange(0, 5)));  // mask, timer
        if (type == 2 || type == 3 || type == 4) fd.push_back(action(0, item()));  // the switch, keyhole, pick-up
        std::vector<std::uint16_t> words;
        if (!oneWordFlyby || rng.chance(50)) words.push_back(action(0, item()));
        switch (oneWordFlyby ? -1 : type % 4) {
            case -1: break;
            case 0:
                if (!level.cameras.empty()) {
                    words.push_back(action(1, rng.irange(0, static_cast<int>(level.cameras.size()) - 1)));
                    words.push_back(static_cast<std::uint16_t>(rng.irange(0, 8)));  // camera timer, once, glide
                }
                words.push_back(action(6, item()));
                break;
            case 1:
                if (sequences.empty()) break;
                words.push_back(action(12, sequence()));  // flyby sequence, then its word
                words.push_back(static_cast<std::uint16_t>(rng.chance(50) ? 0x0100 : 0));
                break;
            case 2: words.push_back(action(13, rng.irange(1, 30))); break;  // a cut scene
            default:
                words.push_back(action(9, rng.irange(0, 40)));  // a flip effect
                words.push_back(action(11, 0));                 // TR2's body bag
                break;
        }
        if (oneWordFlyby) {
            words.push_back(static_cast<std::uint16_t>(kEnd | action(12, sequence())));
        } else {
            words.back() |= kEnd;
        }
        fd.insert(fd.end(), words.begin(), words.end());
    }
};

// A plain slope only lowers a floor and raises a ceiling from the sector's height, by its
// clicks (TOMB4 game/control.cpp GetHeight TILT_TYPE, GetCeiling ROOF_TYPE): the sector's height moves in by them, so that the surface stays between the room's
// bottom and top, as GenerateFloorData does. Floors tilt along x, ceilings along z.
std::uint16_t FloorSlope(RoomSector& s, int alongX) {
    s.floor = static_cast<std::int8_t>(s.floor - std::abs(alongX));
    return static_cast<std::uint16_t>(alongX & 0xFF);
}
std::uint16_t CeilingSlope(RoomSector& s, int alongZ) {
    s.ceiling = static_cast<std::int8_t>(s.ceiling + std::abs(alongZ));
    return static_cast<std::uint16_t>((alongZ & 0xFF) << 8);
}

struct InnerSector {
    int room, x, z;
};

}  // namespace

void AddEditorFloorData(Level& level, bool damaged, Rng rng) {
    if (level.version != LevelVersion::Tr4 || level.rooms.empty()) return;
    Writer w{level.floorData, level, rng, {}};
    for (const FlybyCamera& c : level.flybyCameras)
        if (std::find(w.sequences.begin(), w.sequences.end(), c.sequence) == w.sequences.end())
            w.sequences.push_back(c.sequence);
    // The player's sectors keep the floor she was placed on (GenerateItems puts her feet on it);
    // every other inner sector takes the editor's floor data.
    const auto underPlayer = [&](int r, int sx, int sz) {
        const Room& room = level.rooms[static_cast<std::size_t>(r)];
        return std::any_of(level.items.begin(), level.items.end(), [&](const Item& it) {
            return it.objectId == 0 && it.room == r && ((it.x - room.x) >> 10) == sx && ((it.z - room.z) >> 10) == sz;
        });
    };
    std::vector<InnerSector> inner;
    for (int r = 0; r < static_cast<int>(level.rooms.size()); ++r) {
        const Room& room = level.rooms[static_cast<std::size_t>(r)];
        for (int sx = 1; sx + 1 < room.numXSectors; ++sx)
            for (int sz = 1; sz + 1 < room.numZSectors; ++sz)
                if (!underPlayer(r, sx, sz)) inner.push_back({r, sx, sz});
    }
    auto& fd = level.floorData;
    // The doorways: border sectors whose entry is a portal alone. Such an entry follows some
    // one-word flybys, as the editor writes a row's portal after the trigger before it.
    std::vector<RoomSector*> doorways;
    for (Room& room : level.rooms)
        for (std::size_t k = 0; k < room.sectors.size(); ++k) {
            const int sx = static_cast<int>(k / room.numZSectors), sz = static_cast<int>(k % room.numZSectors);
            RoomSector& s = room.sectors[k];
            const bool border = sx == 0 || sz == 0 || sx + 1 == room.numXSectors || sz + 1 == room.numZSectors;
            if (border && s.floorDataIndex != 0 && s.floorDataIndex + 1u < fd.size() &&
                fd[s.floorDataIndex] == (kEnd | 1) && fd[s.floorDataIndex + 1u] < level.rooms.size())
                doorways.push_back(&s);
        }
    // A one-word flyby's second word is the first word of the next entry: these entries follow
    // it, and the first word of each ends the trigger (end bit). `flybysToCome` more entries
    // end in one themselves, as the editor writes a row of flyby triggers.
    bool afterFlyby = false;
    int flybysToCome = 0;
    std::uint16_t shared = 0;  // an entry the next sector shares; 0 none
    int damagedKinds = damaged ? 3 : 0;
    int kinds = 0;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const auto [r, sx, sz] = inner[i];
        Room& room = level.rooms[static_cast<std::size_t>(r)];
        RoomSector& s = room.sectors[static_cast<std::size_t>(sx * room.numZSectors + sz)];
        s.floor = static_cast<std::int8_t>(room.yBottom / 256);
        s.ceiling = static_cast<std::int8_t>(room.yTop / 256);
        if (shared != 0) {  // the sector before's trigger, read from the same words
            s.floorDataIndex = shared;
            shared = 0;
            continue;
        }
        s.floorDataIndex = static_cast<std::uint16_t>(fd.size());
        const int covering = CoveringRoom(level, r, sx, sz);
        const std::size_t left = inner.size() - i - 1;
        if (afterFlyby) {
            afterFlyby = flybysToCome > 0;
            if (flybysToCome > 0) {
                --flybysToCome;
                w.trigger(0, true, true);
                continue;
            }
            if (!doorways.empty()) {  // a doorway's portal, moved here, and then the sector's own entry
                RoomSector* door = doorways.back();
                doorways.pop_back();
                const std::uint16_t room = fd[door->floorDataIndex + 1u];
                door->floorDataIndex = static_cast<std::uint16_t>(fd.size());
                fd.insert(fd.end(), {static_cast<std::uint16_t>(kEnd | 1), room});
                s.floorDataIndex = static_cast<std::uint16_t>(fd.size());
            } else {
                w.trigger(0, true);
                continue;
            }
        }
        const int k = kinds++ % 37;  // the sectors following a flyby or sharing an entry take none
        if (k < 5) {  // split floor, split ceiling, or both
            if (k != 2 && k != 3) {
                const auto t = Triangles(k == 1 ? 8 : 7, Corners(rng));
                fd.insert(fd.end(), {t[0], t[1]});
            }
            if (k >= 2) {
                const auto t = Triangles(k == 2 ? 9 : 10, Corners(rng));
                fd.insert(fd.end(), {t[0], t[1]});
            }
            w.trigger(0, true);  // the trigger ends the entry
            continue;
        }
        if (k >= 5 && k <= 12) {  // a triangle open to the room below (11-14) or above (15-18)
            const int f = 6 + k;
            const bool below = f <= 14;
            const auto t = Triangles(f, Corners(rng));
            fd.insert(fd.end(), {static_cast<std::uint16_t>(t[0] | kEnd), t[1]});
            // Only a room covering the sector may lie through it; with none the triangle is solid.
            (below ? s.roomBelow : s.roomAbove) = static_cast<std::uint8_t>(covering >= 0 ? covering : 255);
            continue;
        }
        if (k == 13) {  // a deadly floor by climbable walls on two sides, and a trigger
            fd.push_back(5);
            fd.push_back(static_cast<std::uint16_t>(6 | 0x0300));
            w.trigger(16, true);
            continue;
        }
        if (k == 14) {  // monkey swing and its trigger
            fd.push_back(19);
            w.trigger(12, true);
            continue;
        }
        if (k == 15) {  // a trigger triggerer's trigger, then a beetle floor
            fd.push_back(20);
            w.trigger(0, false);
            fd.push_back(static_cast<std::uint16_t>(21 | kEnd));
            continue;
        }
        if ((k == 16 || k == 33) && damagedKinds > 1) {  // a slope, then a function TR4 does not know
            fd.insert(fd.end(), {2, FloorSlope(s, rng.irange(-2, 2)),
                                 static_cast<std::uint16_t>(kEnd | (damagedKinds == 3 ? 30 : 23))});
            --damagedKinds;
            continue;
        }
        if (k == 16) {  // plain floor and ceiling slopes
            const std::uint16_t floorTilt = FloorSlope(s, rng.irange(-2, 2));
            const std::uint16_t ceilingTilt = CeilingSlope(s, rng.irange(-2, 2));
            fd.insert(fd.end(), {2, floorTilt, static_cast<std::uint16_t>(3 | kEnd), ceilingTilt});
            continue;
        }
        if ((k == 34 || k == 35) && left >= 4 && !w.sequences.empty()) {  // a one-word flyby, the next entries after it
            w.trigger(0, true, true);
            afterFlyby = true;
            flybysToCome = k == 34 ? 0 : 2;
            continue;
        }
        if (k == 36 && left >= 2) {  // a trigger the next sector shares
            shared = s.floorDataIndex;
            w.trigger(0, true);
            continue;
        }
        w.trigger(std::min(k - 17, 16), true);  // types 0 to 16
    }
    // The last entry runs past the end of the floor data: a split floor missing its corner word.
    if (damagedKinds > 0 && !inner.empty()) {
        const auto [r, sx, sz] = inner.back();
        Room& room = level.rooms[static_cast<std::size_t>(r)];
        RoomSector& s = room.sectors[static_cast<std::size_t>(sx * room.numZSectors + sz)];
        s.floorDataIndex = static_cast<std::uint16_t>(fd.size());
        fd.insert(fd.end(), {2, FloorSlope(s, rng.irange(-2, 2)), 7});
    }
}

}  // namespace vosk::gen::detail
