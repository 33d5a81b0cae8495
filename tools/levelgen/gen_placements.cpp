// What stands in the rooms: items (the player first), AI objects, cameras, flyby camera
// sequences and sound sources.

#include <algorithm>
#include <vector>

#include "formats/record_sizes.h"
#include "support/byte_writer.h"
#include "tools/levelgen/gen_parts.h"

namespace vosk::gen::detail {

namespace {

struct Spot {
    std::int16_t room = 0;
    std::int32_t x = 0, y = 0, z = 0;
};

// The middle of a floor sector of a random room (or of `room`), on its floor.
Spot SpotIn(const Level& level, Rng& rng, int room = -1) {
    Spot s;
    if (level.rooms.empty()) return s;
    if (room < 0) room = rng.irange(0, static_cast<int>(level.rooms.size()) - 1);
    const Room& r = level.rooms[static_cast<std::size_t>(room)];
    std::vector<int> floors;  // sector numbers (x * z count + z)
    for (int k = 0; k < static_cast<int>(r.sectors.size()); ++k)
        if (r.sectors[static_cast<std::size_t>(k)].floor != -127) floors.push_back(k);
    s.room = static_cast<std::int16_t>(room);
    if (floors.empty()) {  // a room of walls only: its middle, at its bottom
        s.x = r.x + r.numXSectors / 2 * 1024 + 512;
        s.y = r.yBottom;
        s.z = r.z + r.numZSectors / 2 * 1024 + 512;
        return s;
    }
    const int k = floors[static_cast<std::size_t>(rng.irange(0, static_cast<int>(floors.size()) - 1))];
    s.x = r.x + k / r.numZSectors * 1024 + 512;
    s.z = r.z + k % r.numZSectors * 1024 + 512;
    s.y = FloorHeightAt(level, room, s.x, s.z);
    return s;
}

// A door blocks the sector in front of it (by its angle: 0 north -z, 0x4000 -x, 0x8000 +z,
// 0xC000 +x), which the game indexes unchecked (TRX src/tr1/game/objects/general/door.c
// Door_Initialise): turn an item, from the angle drawn, to face a floor sector of its room.
std::int16_t FacingFloor(const Level& level, const Item& it) {
    const Room& r = level.rooms[static_cast<std::size_t>(it.room)];
    constexpr int kDx[4] = {0, -1, 0, 1}, kDz[4] = {-1, 0, 1, 0};
    const int first = static_cast<std::uint16_t>(it.angle) / 0x4000;
    for (int k = 0; k < 4; ++k) {
        const int q = (first + k) % 4;
        const int sx = ((it.x - r.x) >> 10) + kDx[q], sz = ((it.z - r.z) >> 10) + kDz[q];
        if (sx < 0 || sz < 0 || sx >= r.numXSectors || sz >= r.numZSectors) continue;
        if (r.sectors[static_cast<std::size_t>(sx * r.numZSectors + sz)].floor != -127)
            return static_cast<std::int16_t>(q * 0x4000);
    }
    return it.angle;
}

}  // namespace

void GenerateItems(Level& level, const GenOptions& o, Rng rng) {
    const LevelVersion v = level.version;
    // Other items show objects the level holds: its moveables with animations (an item starts
    // in its object's first one), else its sprite objects.
    std::vector<std::int16_t> ids;
    for (const auto& m : level.moveables)
        if (m.objectId != 0 && m.animation != 0xFFFF) ids.push_back(static_cast<std::int16_t>(m.objectId));
    if (ids.empty())
        for (const auto& q : level.spriteSequences) ids.push_back(static_cast<std::int16_t>(q.objectId));
    level.items.clear();
    for (int i = 0; i < std::max(0, o.items); ++i) {
        Item it;
        const bool player = i == 0 && o.withPlayer;
        const Spot s = SpotIn(level, rng, player && !level.rooms.empty() ? 0 : -1);
        if (!player)
            it.objectId = ids.empty() ? static_cast<std::int16_t>(rng.irange(1, 150))
                                      : ids[static_cast<std::size_t>(rng.irange(0, static_cast<int>(ids.size()) - 1))];
        it.room = s.room;
        it.x = s.x;
        it.y = s.y;
        it.z = s.z;
        it.angle = static_cast<std::int16_t>(rng.irange(0, 3) * 0x4000);
        // Every item faces floor: in a target game its number may be a door's.
        if (!level.rooms.empty()) it.angle = FacingFloor(level, it);
        it.intensity1 = static_cast<std::int16_t>(rng.chance(50) ? -1 : rng.irange(0, 8191));
        if (sizes::IsTr4Family(v))
            it.intensity2 = static_cast<std::int16_t>(rng.chance(50) ? 0 : rng.irange(1, 16));  // object code bits
        else if (!sizes::IsTr1Family(v))
            it.intensity2 = it.intensity1;
        it.flags = static_cast<std::uint16_t>(rng.chance(70) ? 0x3E00 : 0x0100);
        level.items.push_back(it);
    }

    level.aiObjects.clear();
    if (sizes::IsTr4Family(v)) {
        ByteWriter w;
        for (int i = 0; i < 2; ++i) {
            const Spot s = SpotIn(level, rng);
            w.u16(static_cast<std::uint16_t>(rng.irange(398, 410)));  // an AI object slot
            w.i16(s.room);
            w.i32(s.x);
            w.i32(s.y);
            w.i32(s.z);
            w.u16(static_cast<std::uint16_t>(rng.irange(0, 5)));  // object code bits
            w.u16(0x3E00);
            w.i32(rng.irange(0, 3) * 0x4000);
        }
        level.aiObjects = w.take();
    }

    // Drawn after everything else, so that levels without them stay as they were.
    for (std::size_t k = 0; k < o.extraItemObjects.size(); ++k) {
        Item it;
        const Spot s = SpotIn(level, rng);
        it.objectId = o.extraItemObjects[k];
        it.room = s.room;
        it.x = s.x;
        it.y = s.y;
        it.z = s.z;
        it.flags = 0x3E00;
        const std::size_t at = std::min(level.items.size(), 1 + 2 * k);  // every other place after the player
        level.items.insert(level.items.begin() + static_cast<std::ptrdiff_t>(at), it);
    }
}

void GenerateCameras(Level& level, const GenOptions& o, Rng rng) {
    level.cameras.clear();
    for (int i = 0; i < 3; ++i) {
        const Spot s = SpotIn(level, rng);
        level.cameras.push_back({s.x, s.y - 1024, s.z, s.room, static_cast<std::uint16_t>(i == 0 ? 0 : 1)});
    }

    level.flybyCameras.clear();
    if (sizes::IsTr4Family(level.version)) {
        const int count = std::max(0, o.flybyCameras);
        const int sequences = std::clamp(count / 2, 1, 3);
        std::vector<int> next(static_cast<std::size_t>(sequences), 0);  // index within each sequence
        // Cinematic frames hold camera and target relative to the player (room 0) in 16-bit
        // words, so the cameras stay in the first three rooms, well within that reach.
        const int nearRooms = std::min(3, static_cast<int>(level.rooms.size()));
        for (int i = 0; i < count; ++i) {
            FlybyCamera c;
            const Spot s = SpotIn(level, rng, nearRooms > 0 ? rng.irange(0, nearRooms - 1) : -1);
            c.x = s.x;
            c.y = s.y - rng.irange(2, 6) * 256;
            c.z = s.z;
            c.targetX = c.x + rng.irange(-4, 4) * 512 + 256;
            c.targetY = rng.chance(25) ? c.y : c.y + rng.irange(1, 4) * 128;  // some level (dy = 0)
            c.targetZ = c.z + (rng.chance(50) ? 1 : -1) * rng.irange(1, 8) * 512;  // never dz = 0
            c.sequence = static_cast<std::uint8_t>(i * sequences / std::max(1, count));
            c.index = static_cast<std::uint8_t>(next[c.sequence]++);
            c.view = static_cast<std::uint16_t>(0x2000 + rng.irange(0, 8) * 0x400);
            c.roll = static_cast<std::int16_t>(rng.chance(30) ? rng.irange(-512, 512) : 0);
            c.timer = static_cast<std::int16_t>(rng.irange(1, 8));
            c.speed = static_cast<std::int16_t>(rng.chance(20) ? 0 : rng.irange(1, 40) * 100);
            c.flags = static_cast<std::uint16_t>(i % 4);  // 0, bit 0, bit 1, both
            c.room = s.room;
            level.flybyCameras.push_back(c);
        }
    }

    level.soundSources.clear();
    const int details = static_cast<int>(level.soundDetails.size() / sizes::kSoundDetail);
    for (int i = 0; i < 3; ++i) {
        const Spot s = SpotIn(level, rng);
        level.soundSources.push_back(
            {s.x, s.y - 512, s.z, static_cast<std::uint16_t>(details > 0 ? rng.irange(0, details - 1) : 0),
             static_cast<std::uint16_t>(rng.chance(50) ? 0x0080 : 0x0040)});
    }
}

}  // namespace vosk::gen::detail
