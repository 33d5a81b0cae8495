// The rules the games follow when they read a level's references, each decoded here from the
// bytes (the walker only locates sections and rooms), with the game function that reads it.

#include "test_support/level_consistency.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "formats/level_map.h"
#include "formats/section_names.h"

namespace vosk::test {

namespace {

using View = std::span<const std::uint8_t>;

std::uint32_t Le(View b, std::uint64_t at, int width) {
    if (at + static_cast<std::uint64_t>(width) > b.size()) throw std::out_of_range("level consistency: read past the end");
    std::uint32_t v = 0;
    for (int k = width - 1; k >= 0; --k) v = (v << 8) | b[static_cast<std::size_t>(at) + static_cast<std::size_t>(k)];
    return v;
}
std::uint16_t U16(View b, std::uint64_t at) { return static_cast<std::uint16_t>(Le(b, at, 2)); }
std::int16_t I16(View b, std::uint64_t at) { return static_cast<std::int16_t>(Le(b, at, 2)); }
std::int32_t I32(View b, std::uint64_t at) { return static_cast<std::int32_t>(Le(b, at, 4)); }

constexpr std::uint16_t kEnd = 0x8000;
constexpr std::uint8_t kNoRoom = 255;
constexpr std::int8_t kWall = -127;  // NO_HEIGHT / 256: a sector without floor

bool Tr1Family(LevelVersion v) { return v == LevelVersion::Tr1 || v == LevelVersion::Tub; }
bool Tr4Family(LevelVersion v) { return v == LevelVersion::Tr4 || v == LevelVersion::Tr5; }

struct Sector {
    std::uint16_t floorData = 0;
    std::uint16_t box = 0;
    std::uint8_t below = kNoRoom;
    std::int8_t floor = 0;
    std::uint8_t above = kNoRoom;
    std::int8_t ceiling = 0;
};

struct Room {
    std::int32_t x = 0, z = 0, yBottom = 0, yTop = 0;
    int nx = 0, nz = 0;
    std::vector<Sector> sectors;  // x * nz + z
    std::vector<std::uint16_t> portals;  // the visibility portals' rooms
    std::int16_t alternate = -1;
    const Sector* at(int sx, int sz) const {
        if (sx < 0 || sz < 0 || sx >= nx || sz >= nz) return nullptr;
        return &sectors[static_cast<std::size_t>(sx * nz + sz)];
    }
};

struct Item {
    std::int32_t object = 0, room = 0, x = 0, y = 0, z = 0;
    std::int16_t angle = 0;
};

// A floor data entry's meaning for these rules.
struct Entry {
    int function = 0;
    std::uint16_t head = 0;     // the function word: a split's height steps in bits 5-14
    std::uint16_t operand = 0;  // portal room, slope word, a split's corner nibbles
    std::vector<std::pair<int, int>> actions;  // trigger actions: (action, value), with the switch/key item as (0, n)
};

struct Level {
    LevelVersion version = LevelVersion::Tr1;
    std::vector<Room> rooms;
    std::vector<std::uint16_t> floorData;
    std::vector<Item> items;
    std::set<std::int32_t> moveables, sprites;
    std::size_t cameras = 0;
    std::set<int> flybySequences;
    std::size_t boxes = 0;
    std::vector<std::uint16_t> boxOverlapIndex;
    std::vector<std::uint16_t> overlaps;
    std::uint64_t zones = 0;
};

View Records(const LevelMap& map, View file, std::string_view name) {
    const SectionInfo* s = map.findAny(name);
    return s ? map.records(*s, file) : View{};
}
std::uint64_t Count(const LevelMap& map, std::string_view name) {
    const SectionInfo* s = map.findAny(name);
    return s ? s->count : 0;
}

Room ReadRoom(const LevelMap& map, const RoomInfo& info, View file, LevelVersion v) {
    const View b = map.stream(info.stream, file);
    Room r;
    // TR1-TR4: x, z, yBottom, yTop open the room (TRX src/tr1/game/level.c M_LoadRooms); TR5
    // keeps them 28 bytes after the "XELA" label, the sector counts after them (TOMB5
    // specific/file.cpp LoadRooms).
    const std::uint64_t head = v == LevelVersion::Tr5 ? info.offset + 28 : info.offset;
    r.x = I32(b, head);
    r.z = I32(b, head + (v == LevelVersion::Tr5 ? 8 : 4));
    r.yBottom = I32(b, head + (v == LevelVersion::Tr5 ? 12 : 8));
    r.yTop = I32(b, head + (v == LevelVersion::Tr5 ? 16 : 12));
    // The sector counts (z, then x) stand right before the sectors in the older layouts.
    const std::uint64_t counts = v == LevelVersion::Tr5 ? info.offset + 48 : info.sectorsOffset - 4;
    r.nz = U16(b, counts);
    r.nx = U16(b, counts + 2);
    for (int k = 0; k < r.nx * r.nz; ++k) {
        const std::uint64_t at = info.sectorsOffset + 8 * static_cast<std::uint64_t>(k);
        // Floor data index, box, room below, floor, room above, ceiling (8 bytes in every version).
        r.sectors.push_back({U16(b, at), U16(b, at + 2), static_cast<std::uint8_t>(Le(b, at + 4, 1)),
                             static_cast<std::int8_t>(Le(b, at + 5, 1)), static_cast<std::uint8_t>(Le(b, at + 6, 1)),
                             static_cast<std::int8_t>(Le(b, at + 7, 1))});
    }
    // The portals: a count, then 32-byte records whose first word is the room behind; TR5
    // keeps them right after its sectors.
    const std::uint64_t portalCount = v == LevelVersion::Tr5 ? info.sectorsOffset + 8 * r.sectors.size()
                                                             : info.portalsOffset - 2;
    const std::uint16_t portals = U16(b, portalCount);
    for (std::uint32_t k = 0; k < portals; ++k) r.portals.push_back(U16(b, portalCount + 2 + 32 * k));
    r.alternate = info.alternateRoom;
    return r;
}

Level Read(View file, const std::string& path) {
    const LevelMap map = WalkLevel(file, path, path);
    Level l;
    l.version = map.version;
    const LevelVersion v = map.version;
    for (const RoomInfo& info : map.rooms) l.rooms.push_back(ReadRoom(map, info, file, v));

    const View fd = Records(map, file, section::kFloorData);
    for (std::size_t k = 0; k + 1 < fd.size(); k += 2) l.floorData.push_back(U16(fd, k));

    const View items = Records(map, file, section::kItems);
    const std::uint64_t itemCount = Count(map, section::kItems);
    const std::size_t itemSize = itemCount ? items.size() / itemCount : 0;
    for (std::uint64_t k = 0; k < itemCount; ++k) {
        const std::uint64_t at = k * itemSize;
        l.items.push_back({I16(items, at), I16(items, at + 2), I32(items, at + 4), I32(items, at + 8), I32(items, at + 12),
                           I16(items, at + 16)});
    }
    const View moveables = Records(map, file, section::kMoveables);
    const std::uint64_t moveableCount = Count(map, section::kMoveables);
    for (std::uint64_t k = 0; k < moveableCount; ++k)
        l.moveables.insert(I32(moveables, k * (moveables.size() / moveableCount)));
    const View sprites = Records(map, file, section::kSpriteSequences);
    for (std::size_t k = 0; k + 8 <= sprites.size(); k += 8) l.sprites.insert(I32(sprites, k));
    l.cameras = Count(map, section::kCameras);
    const View flyby = Records(map, file, section::kFlybyCameras);
    for (std::size_t k = 0; k + 40 <= flyby.size(); k += 40) l.flybySequences.insert(flyby[k + 24]);

    l.boxes = Count(map, section::kBoxes);
    const View boxes = Records(map, file, section::kBoxes);
    // TR1 boxes bound themselves in world units (four 32-bit words), later ones in sectors
    // (four bytes); the true floor and the overlap index follow (TRX src/tr1/game/level.c
    // M_LoadBoxes, TR2Main specific/file.cpp LoadBoxes).
    const std::uint64_t overlapAt = Tr1Family(v) ? 18 : 6;
    for (std::size_t k = 0; k < l.boxes; ++k)
        l.boxOverlapIndex.push_back(U16(boxes, k * (boxes.size() / l.boxes) + overlapAt));
    const View overlaps = Records(map, file, section::kOverlaps);
    for (std::size_t k = 0; k + 1 < overlaps.size(); k += 2) l.overlaps.push_back(U16(overlaps, k));
    l.zones = Count(map, section::kZones);
    return l;
}

// Reads the entries of one sector's floor data as the games do: a function word (its low five
// bits the function, bit 15 the last entry), then its operands (TRX src/tr1/game/room.c and
// libtrx Room_PopulateSectorData; TOMB4 game/control.cpp GetHeight and TestTriggers). Returns
// false, with the reason, where the words run out or a function is not the version's.
bool ReadEntries(const Level& l, std::size_t at, std::vector<Entry>& out, std::string& why) {
    const auto& fd = l.floorData;
    const auto word = [&](std::size_t k) -> std::optional<std::uint16_t> {
        if (k >= fd.size()) return std::nullopt;
        return fd[k];
    };
    // TR1 ends at lava (5), TR2 adds climbable walls (6), TR3 and later split floors and
    // ceilings (7-18) and three more (19-21).
    const int lastFunction = Tr1Family(l.version) ? 5 : l.version == LevelVersion::Tr2 ? 6 : 21;
    for (;;) {
        const auto head = word(at++);
        if (!head) return why = "its floor data runs past the end", false;
        Entry e;
        e.function = *head & 0x1F;
        e.head = *head;
        if (e.function < 1 || e.function > lastFunction)
            return why = "its floor data holds function " + std::to_string(e.function), false;
        const bool withOperand = e.function <= 3 || (e.function >= 7 && e.function <= 18);
        if (withOperand) {
            const auto operand = word(at++);
            if (!operand) return why = "its floor data runs past the end", false;
            e.operand = *operand;
        } else if (e.function == 4) {
            // The trigger: a setup word; the switch, key or pick-up item for those types; then
            // actions, the camera and flyby ones with one more word, the last with bit 15.
            const int type = (*head >> 8) & 0x3F;
            if (!word(at++)) return why = "its floor data runs past the end", false;
            if (type == 2 || type == 3 || type == 4) {
                const auto item = word(at++);
                if (!item) return why = "its floor data runs past the end", false;
                e.actions.push_back({0, *item & 0x3FF});
            }
            for (;;) {
                auto action = word(at++);
                if (!action) return why = "its floor data runs past the end", false;
                const int kind = (*action >> 10) & 0x1F;
                e.actions.push_back({kind, *action & 0x3FF});
                if (kind == 1 || (Tr4Family(l.version) && kind == 12)) {
                    action = word(at++);
                    if (!action) return why = "its floor data runs past the end", false;
                }
                if (*action & kEnd) break;
            }
        }
        out.push_back(e);
        if (*head & kEnd) return true;
    }
}

bool IsSplitFloor(int f) { return f == 7 || f == 8 || (f >= 11 && f <= 14); }
bool IsSplitCeiling(int f) { return f == 9 || f == 10 || (f >= 15 && f <= 18); }

// A tilt along z and x at (dx, dz) inside the sector: TILT_TYPE for floors, ROOF_TYPE for
// ceilings (TOMB4 game/control.cpp GetHeight, GetCeiling; TRX Room_GetHeight FT_TILT).
int FloorTilt(int z, int x, int dx, int dz) {
    return (z < 0 ? -((z * dz) >> 2) : (z * ((1023 - dz) & 1023)) >> 2) +
           (x < 0 ? -((x * dx) >> 2) : (x * ((1023 - dx) & 1023)) >> 2);
}
int CeilingTilt(int z, int x, int dx, int dz) {
    return (z < 0 ? (dz * z) >> 2 : -((((1023 - dz) & 1023) * z) >> 2)) +
           (x < 0 ? (((1023 - dx) & 1023) * x) >> 2 : -((dx * x) >> 2));
}

// A split floor's or ceiling's offset from the sector's height at (dx, dz), as TOMB4's GetHeight
// and GetCeiling read functions 7-18: the diagonal picks the triangle, whose 5-bit signed step
// (bits 10-14 or 5-9) is in clicks and whose tilts are differences of the corner nibbles
// (negated for ceilings).
int SplitOffset(const Entry& e, int dx, int dz) {
    const int f = e.function;
    const bool ceiling = IsSplitCeiling(f);
    const auto nib = [&](int i) { return (ceiling ? -1 : 1) * ((e.operand >> (4 * i)) & 0xF); };
    const auto step = [&](int shift) { const int b = (e.head >> shift) & 0x1F; return (b & 0x10 ? b - 32 : b) * 256; };
    const int t0 = nib(0), t1 = nib(1), t2 = nib(2), t3 = nib(3);
    const bool first = f == 7 || f == 11 || f == 12 || f == 9 || f == 15 || f == 16;  // split along x + z = 1024
    const bool far = first ? dx > 1024 - dz : dx > dz;  // the triangle away from (0,0) or (0,1024)
    if (!ceiling) {
        if (far) return step(5) + FloorTilt(t3 - t0, first ? t3 - t2 : t0 - t1, dx, dz);
        return step(10) + FloorTilt(t2 - t1, first ? t0 - t1 : t3 - t2, dx, dz);
    }
    if (far) return step(5) + CeilingTilt(t3 - t0, first ? t0 - t1 : t3 - t2, dx, dz);
    return step(10) + CeilingTilt(t2 - t1, first ? t3 - t2 : t0 - t1, dx, dz);
}

struct Checker {
    const Level& l;
    const ConsistencyOptions& options;
    std::vector<ConsistencyFinding> found;

    void add(std::string rule, std::string text) { found.push_back({std::move(rule), std::move(text)}); }

    static std::string Where(int room, int sx, int sz) {
        return "room " + std::to_string(room) + " sector (" + std::to_string(sx) + "," + std::to_string(sz) + ")";
    }

    // The sector of `room` under world (x, z) with no clamping, as Room_GetWorldSector indexes it.
    const Sector* WorldSector(int room, std::int32_t x, std::int32_t z) const {
        const Room& r = l.rooms[static_cast<std::size_t>(room)];
        return r.at((x - r.x) >> 10, (z - r.z) >> 10);
    }

    void rooms() {
        const int count = static_cast<int>(l.rooms.size());
        for (int ri = 0; ri < count; ++ri) {
            const Room& r = l.rooms[static_cast<std::size_t>(ri)];
            // The games draw through a visibility portal into its room (TRX src/tr1/game/room.c
            // M_SetRoomBounds, Room_Get(portal->room_num)) and swap a room with its alternate.
            for (std::uint16_t p : r.portals)
                if (p >= count) add("portal room", "room " + std::to_string(ri) + ": visibility portal to room " + std::to_string(p));
            if (r.alternate >= count)
                add("alternate room", "room " + std::to_string(ri) + ": alternate room " + std::to_string(r.alternate));
            for (int sx = 0; sx < r.nx; ++sx)
                for (int sz = 0; sz < r.nz; ++sz) sector(ri, sx, sz);
        }
    }

    void sector(int ri, int sx, int sz) {
        const Room& r = l.rooms[static_cast<std::size_t>(ri)];
        const Sector& s = *r.at(sx, sz);
        const std::int32_t wx = r.x + sx * 1024 + 512, wz = r.z + sz * 1024 + 512;
        const int count = static_cast<int>(l.rooms.size());
        // Rooms below and above: Room_GetPitSector and M_GetSkySector (TRX src/tr1/game/room.c)
        // take Room_Get(pit or sky) unchecked and index its sectors by world position unclamped.
        for (const auto& [link, name] : {std::pair{s.below, "room below"}, std::pair{s.above, "room above"}}) {
            if (link == kNoRoom) continue;
            if (link >= count)
                add(name, Where(ri, sx, sz) + ": " + name + " " + std::to_string(link) + ", which the level lacks");
            else if (!WorldSector(link, wx, wz))
                add(name, Where(ri, sx, sz) + ": " + name + " " + std::to_string(link) + " does not cover it");
        }
        // Boxes: the sector's box feeds the path finder's box table (TRX src/tr1/game/lot.c
        // LOT_EnableBaddieAI / Box_SearchLOT via g_Boxes[sector->box]); TR3 and later keep it in
        // bits 4-14 (tomb3 game/types.h FLOOR_INFO box:11, TOMB4 the same), 0x7FF none.
        const bool packed = l.version == LevelVersion::Tr3 || Tr4Family(l.version);
        const std::uint32_t box = packed ? (s.box >> 4) & 0x7FF : s.box;
        const std::uint32_t none = packed ? 0x7FF : 0xFFFF;
        if (box != none && box >= l.boxes)
            add("sector box", Where(ri, sx, sz) + ": box " + std::to_string(box) + " of " + std::to_string(l.boxes));

        if (s.floorData == 0) return;
        std::vector<Entry> entries;
        std::string why;
        if (!ReadEntries(l, s.floorData, entries, why)) {
            add("floor data", Where(ri, sx, sz) + ": " + why);
            return;
        }
        for (const Entry& e : entries) {
            if (e.function == 1) portal(ri, sx, sz, e.operand);
            if (e.function == 2 || e.function == 3) slope(ri, sx, sz, e);
            if (IsSplitFloor(e.function) || IsSplitCeiling(e.function)) split(ri, sx, sz, e);
            if (e.function == 4) trigger(ri, sx, sz, e);
        }
    }

    // Room_GetSector (TRX src/tr1/game/room.c) follows a wall portal into Room_Get(portal) with
    // no check, finds the sector at the same world position there, and goes on while that one
    // has a portal too: the room must exist, cover the position, and not lead on from it.
    void portal(int ri, int sx, int sz, std::uint16_t to) {
        const Room& r = l.rooms[static_cast<std::size_t>(ri)];
        const std::string where = Where(ri, sx, sz) + ": floor data portal to room " + std::to_string(to);
        if (to >= l.rooms.size()) return add("portal room", where + ", which the level lacks");
        if (to == ri) return add("portal room", where + ", its own room");
        const Sector* there = WorldSector(to, r.x + sx * 1024 + 512, r.z + sz * 1024 + 512);
        if (!there) return add("portal room", where + ", which does not cover the sector");
        std::vector<Entry> entries;
        std::string why;
        if (there->floorData != 0 && ReadEntries(l, there->floorData, entries, why))
            for (const Entry& e : entries)
                if (e.function == 1) add("portal room", where + ", whose sector there has a portal again");
    }

    // A slope only lowers the floor from the sector's height and raises the ceiling, by the
    // tilt's clicks across the sector (TRX src/tr1/game/room.c Room_GetHeight FT_TILT,
    // Room_GetCeiling FT_ROOF). The surfaces must stay inside the room's heights: the games
    // take the room's bottom and top as its lowest floor and highest ceiling, and find which
    // room holds a point by them (TRX src/libtrx/game/rooms/common.c Room_GetIndexFromPos).
    void slope(int ri, int sx, int sz, const Entry& e) {
        const Room& r = l.rooms[static_cast<std::size_t>(ri)];
        const Sector& s = *r.at(sx, sz);
        const int clicks = std::abs(static_cast<std::int8_t>(e.operand >> 8)) + std::abs(static_cast<std::int8_t>(e.operand & 0xFF));
        if (s.floor == kWall) return add("slope", Where(ri, sx, sz) + ": a slope on a wall");
        if (e.function == 2 && (s.floor + clicks) * 256 > r.yBottom)
            add("slope", Where(ri, sx, sz) + ": its floor slopes down to " + std::to_string((s.floor + clicks) * 256) +
                             ", below the room's bottom " + std::to_string(r.yBottom));
        if (e.function == 3 && (s.ceiling - clicks) * 256 < r.yTop)
            add("slope", Where(ri, sx, sz) + ": its ceiling slopes up to " + std::to_string((s.ceiling - clicks) * 256) +
                             ", above the room's top " + std::to_string(r.yTop));
    }

    // A split floor or ceiling stays inside the room's heights too, over the whole sector (its
    // triangles' corners sampled within a few units).
    void split(int ri, int sx, int sz, const Entry& e) {
        const Room& r = l.rooms[static_cast<std::size_t>(ri)];
        const Sector& s = *r.at(sx, sz);
        if (s.floor == kWall) return add("slope", Where(ri, sx, sz) + ": a split on a wall");
        const bool ceiling = IsSplitCeiling(e.function);
        int reach = 0;
        for (int dx = 0; dx <= 1024; dx += 64)
            for (int dz = 0; dz <= 1024; dz += 64) {
                const int at = SplitOffset(e, std::min(dx, 1023), std::min(dz, 1023));
                reach = (dx == 0 && dz == 0) ? at : ceiling ? std::min(reach, at) : std::max(reach, at);
            }
        if (!ceiling && s.floor * 256 + reach > r.yBottom)
            add("slope", Where(ri, sx, sz) + ": its split floor reaches down to " + std::to_string(s.floor * 256 + reach) +
                             ", below the room's bottom " + std::to_string(r.yBottom));
        if (ceiling && s.ceiling * 256 + reach < r.yTop)
            add("slope", Where(ri, sx, sz) + ": its split ceiling reaches up to " + std::to_string(s.ceiling * 256 + reach) +
                             ", above the room's top " + std::to_string(r.yTop));
    }

    // TestTriggers (TOMB4 game/control.cpp; TRX src/tr1/game/room.c Room_TestTriggers) acts on
    // items[value] for objects and look-at targets, camera.fixed[value] for cameras and sinks,
    // and the flyby sequence numbered value, none of them checked.
    void trigger(int ri, int sx, int sz, const Entry& e) {
        for (const auto& [action, value] : e.actions) {
            const std::string where = Where(ri, sx, sz) + ": trigger action " + std::to_string(action) + " names ";
            if ((action == 0 || action == 6) && static_cast<std::size_t>(value) >= l.items.size())
                add("trigger item", where + "item " + std::to_string(value) + " of " + std::to_string(l.items.size()));
            if ((action == 1 || action == 2) && static_cast<std::size_t>(value) >= l.cameras)
                add("trigger camera", where + "camera " + std::to_string(value) + " of " + std::to_string(l.cameras));
            if (Tr4Family(l.version) && action == 12 && !l.flybySequences.contains(value))
                add("trigger flyby", where + "flyby sequence " + std::to_string(value) + ", which the level lacks");
        }
    }

    void items() {
        const std::set<std::int32_t> deliberate(options.deliberateObjects.begin(), options.deliberateObjects.end());
        for (std::size_t k = 0; k < l.items.size(); ++k) {
            const Item& it = l.items[k];
            const std::string where = "item " + std::to_string(k) + " (object " + std::to_string(it.object) + ")";
            if (it.room < 0 || static_cast<std::size_t>(it.room) >= l.rooms.size()) {
                add("item room", where + ": room " + std::to_string(it.room) + ", which the level lacks");
                continue;
            }
            if (deliberate.contains(it.object)) continue;
            // M_LoadItems stops the game on "Bad Object number" (see GameObjectTable); an object the
            // level loads neither as a moveable nor as sprites (M_LoadObjects, M_LoadSprites) has
            // no meshes, animations or sprites to show the item with.
            if (it.object < 0 || it.object >= GameObjectTable(l.version))
                add("item object", where + ": past the game's " + std::to_string(GameObjectTable(l.version)) + " object types");
            else if (!l.moveables.contains(it.object) && !l.sprites.contains(it.object))
                add("item object", where + ": the level holds no moveable or sprite sequence for it");
            if (it.object == 0) player(where, it);
            if (Door(l.version, it.object)) door(where, it);
        }
    }

    // TR1 and TR2 doors (TRX ids_tr1.def O_DOOR_TYPE_1..8 57-64, ids_tr2.def 106-113).
    static bool Door(LevelVersion v, std::int32_t object) {
        if (v == LevelVersion::Tr1 || v == LevelVersion::Tub) return object >= 57 && object <= 64;
        if (v == LevelVersion::Tr2) return object >= 106 && object <= 113;
        return false;
    }

    // A door blocks the sector in front of it, by its angle: TRX src/tr1/game/objects/general/door.c
    // Door_Initialise and M_Initialise (src/tr2 the same) take that sector of its room, or, where
    // the sector's portal opens to another room, that room's sector at the same place, both by
    // M_GetRoomRelSector unchecked, and read g_Boxes with its box, unchecked too. The game taught
    // this: a door facing out of its room crashed TR1X in Door_Initialise.
    void door(const std::string& where, const Item& it) {
        int dx = 0, dz = 0;
        if (it.angle == 0) dz = -1;
        else if (it.angle == -0x8000) dz = 1;
        else if (it.angle == 0x4000) dx = -1;
        else dx = 1;
        int room = it.room;
        const Room* r = &l.rooms[static_cast<std::size_t>(room)];
        const Sector* s = r->at(((it.x - r->x) >> 10) + dx, ((it.z - r->z) >> 10) + dz);
        std::vector<Entry> entries;
        std::string why;
        if (s && s->floorData != 0 && ReadEntries(l, s->floorData, entries, why)) {
            for (const Entry& e : entries) {
                if (e.function != 1 || e.operand >= l.rooms.size()) continue;
                room = e.operand;
                r = &l.rooms[e.operand];
                s = r->at(((it.x - r->x) >> 10) + dx, ((it.z - r->z) >> 10) + dz);
            }
        }
        const std::string front = ": the sector in front of it, " + Where(room, ((it.x - r->x) >> 10) + dx, ((it.z - r->z) >> 10) + dz);
        if (!s) return add("door sector", where + front + ", lies outside room " + std::to_string(room));
        const bool packed = l.version == LevelVersion::Tr3 || Tr4Family(l.version);
        const std::uint32_t none = packed ? 0x7FF : 0xFFFF;
        const std::uint32_t box = packed ? (s->box >> 4) & 0x7FF : s->box;
        if (box == none) add("door sector", where + front + ", has no box");
    }

    // Lara starts where her item stands: the sector under her in her room must be floor of
    // that room (no wall, no portal leading on, no pit below), her feet on its floor as
    // Room_GetHeight reads it.
    void player(const std::string& where, const Item& it) {
        const Room& r = l.rooms[static_cast<std::size_t>(it.room)];
        const int sx = (it.x - r.x) >> 10, sz = (it.z - r.z) >> 10;
        const Sector* s = r.at(sx, sz);
        if (!s || sx == 0 || sz == 0 || sx + 1 >= r.nx || sz + 1 >= r.nz)
            return add("player floor", where + ": outside the inner sectors of room " + std::to_string(it.room));
        const std::string at = where + " at " + Where(it.room, sx, sz);
        if (s->floor == kWall) return add("player floor", at + ": a wall");
        if (s->below != kNoRoom) return add("player floor", at + ": open to the room below");
        std::vector<Entry> entries;
        std::string why;
        if (s->floorData != 0 && !ReadEntries(l, s->floorData, entries, why)) return;  // reported with the sector
        // The floor under her feet, as TOMB4's GetHeight reads a slope or a split floor.
        const int dx = it.x & 1023, dz = it.z & 1023;
        std::int32_t floor = s->floor * 256;
        for (const Entry& e : entries) {
            if (e.function == 1) return add("player floor", at + ": a portal to another room");
            if (e.function == 2)
                floor += FloorTilt(static_cast<std::int8_t>(e.operand >> 8), static_cast<std::int8_t>(e.operand & 0xFF), dx, dz);
            if (IsSplitFloor(e.function)) floor += SplitOffset(e, dx, dz);
        }
        if (it.y != floor)
            add("player floor", at + ": her feet at " + std::to_string(it.y) + ", the floor at " + std::to_string(floor));
    }

    // The path finder walks a box's overlap list from its overlap index to the entry with bit 15,
    // each entry a box number (TRX src/tr1/game/lot.c Box_SearchLOT, 0x7FFF; tomb3 and TOMB4
    // game/box.cpp search_lot, 0x7FF), and reads each box's zone words (zones per box).
    void boxes() {
        const bool narrow = l.version == LevelVersion::Tr3 || Tr4Family(l.version);
        for (std::size_t b = 0; b < l.boxes; ++b) {
            const std::size_t first = l.boxOverlapIndex[b] & 0x3FFF;  // above: the blocked bits
            for (std::size_t k = first;; ++k) {
                if (k >= l.overlaps.size()) {
                    add("overlap", "box " + std::to_string(b) + ": its overlap list runs past the " +
                                       std::to_string(l.overlaps.size()) + " overlaps");
                    break;
                }
                const std::uint32_t to = l.overlaps[k] & (narrow ? 0x7FF : 0x7FFF);
                if (to >= l.boxes)
                    add("overlap", "box " + std::to_string(b) + ": overlaps box " + std::to_string(to) + " of " + std::to_string(l.boxes));
                if (l.overlaps[k] & kEnd) break;
            }
        }
        if (l.zones != l.boxes)
            add("zones", "zones for " + std::to_string(l.zones) + " boxes, the level has " + std::to_string(l.boxes));
    }
};

}  // namespace

// The object table each game's item loader holds an item's object number against: TRX
// src/tr1/game/level.c M_LoadItems ("Bad Object number", O_NUMBER_OF 191), TRX src/tr2/game/level.c
// and TR2Main specific/file.cpp LoadItems (265), tomb3 specific/file.cpp LoadItems (376), TOMB4
// game/objects.h NUMBER_OBJECTS (465), TOMB5 game/objects.h NUMBER_OBJECTS (460).
std::int32_t GameObjectTable(LevelVersion v) {
    switch (v) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub: return 191;
        case LevelVersion::Tr2: return 265;
        case LevelVersion::Tr3: return 376;
        case LevelVersion::Tr4: return 465;
        case LevelVersion::Tr5: return 460;
    }
    return 0;
}

std::vector<ConsistencyFinding> ConsistencyFindings(std::span<const std::uint8_t> level, const std::string& path,
                                                    const ConsistencyOptions& options) {
    const Level l = Read(level, path);
    Checker c{l, options, {}};
    c.rooms();
    c.items();
    c.boxes();
    return c.found;
}

std::string Describe(const std::vector<ConsistencyFinding>& findings) {
    std::ostringstream out;
    for (const auto& f : findings) out << f.rule << ": " << f.text << "\n";
    return out.str();
}

}  // namespace vosk::test
