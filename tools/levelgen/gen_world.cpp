// Floor data and the path-finding boxes, overlaps and zones.

#include <algorithm>
#include <cstdlib>

#include "formats/record_sizes.h"
#include "support/byte_writer.h"
#include "tools/levelgen/gen_parts.h"

namespace vosk::gen::detail {

namespace {

constexpr std::uint16_t kEnd = 0x8000;
constexpr std::uint16_t kPortal = 1, kFloorSlope = 2, kCeilingSlope = 3;

// A slope word: the high byte tilts along z, the low byte along x, in clicks per sector
// (TRX src/tr1/game/room.c Room_GetHeight, FT_TILT).
std::uint16_t SlopeWord(int alongZ, int alongX) {
    return static_cast<std::uint16_t>(((alongZ & 0xFF) << 8) | (alongX & 0xFF));
}

int Clicks(std::uint16_t slope) {
    return std::abs(static_cast<std::int8_t>(slope >> 8)) + std::abs(static_cast<std::int8_t>(slope & 0xFF));
}

}  // namespace

void GenerateFloorData(Level& level, Rng rng) {
    // Word 0 is the empty entry sectors without floor data point at.
    level.floorData = {0};
    auto& fd = level.floorData;
    const int count = static_cast<int>(level.rooms.size());
    for (int r = 0; r < count; ++r) {
        Room& room = level.rooms[static_cast<std::size_t>(r)];
        const int nx = room.numXSectors, nz = room.numZSectors;
        for (int sx = 0; sx < nx; ++sx)
            for (int sz = 0; sz < nz; ++sz) {
                RoomSector& s = room.sectors[static_cast<std::size_t>(sx * nz + sz)];
                // The doorways: the wall column over the neighbour's first floor column opens
                // onto it (see GenerateRooms), as a room's visibility portal there does.
                const int through = sz != kDoorRow ? -1 : sx == 0 ? r - 1 : sx == nx - 1 ? r + 1 : -1;
                if (through >= 0 && through < count) {
                    s.floorDataIndex = static_cast<std::uint16_t>(fd.size());
                    fd.insert(fd.end(), {static_cast<std::uint16_t>(kPortal | kEnd), static_cast<std::uint16_t>(through)});
                    continue;
                }
                const bool inner = sx > 0 && sz > 0 && sx + 1 < nx && sz + 1 < nz;
                if (!inner || s.floor == -127 || !rng.chance(35)) continue;
                // A floor slope, a ceiling slope or both. A slope only lowers a floor and raises a
                // ceiling from the sector's height, so the sector's heights move in by its clicks
                // and the surfaces stay between the room's bottom and top.
                const int kind = rng.irange(0, 2);
                s.floorDataIndex = static_cast<std::uint16_t>(fd.size());
                if (kind != 1) {
                    const std::uint16_t slope = SlopeWord(rng.irange(-2, 2), rng.irange(-2, 2));
                    fd.insert(fd.end(), {static_cast<std::uint16_t>(kFloorSlope | (kind == 0 ? kEnd : 0)), slope});
                    s.floor = static_cast<std::int8_t>(s.floor - Clicks(slope));
                }
                if (kind != 0) {
                    const std::uint16_t slope = SlopeWord(rng.irange(-1, 1), rng.irange(-1, 1));
                    fd.insert(fd.end(), {static_cast<std::uint16_t>(kCeilingSlope | kEnd), slope});
                    s.ceiling = static_cast<std::int8_t>(s.ceiling + Clicks(slope));
                }
            }
    }
}

std::int32_t FloorHeightAt(const Level& level, int room, std::int32_t x, std::int32_t z) {
    const Room& r = level.rooms.at(static_cast<std::size_t>(room));
    const int sx = (x - r.x) >> 10, sz = (z - r.z) >> 10;
    const RoomSector& s = r.sectors.at(static_cast<std::size_t>(sx * r.numZSectors + sz));
    std::int32_t height = s.floor * 256;
    // The plain floor data: entries of a function word and one operand.
    for (std::size_t at = s.floorDataIndex; at != 0 && at + 1 < level.floorData.size(); at += 2) {
        const std::uint16_t word = level.floorData[at];
        if ((word & 0x1F) == kFloorSlope) {
            // TRX src/tr1/game/room.c Room_GetHeight, FT_TILT.
            const int alongZ = static_cast<std::int8_t>(level.floorData[at + 1] >> 8);
            const int alongX = static_cast<std::int8_t>(level.floorData[at + 1] & 0xFF);
            const int dx = x & 1023, dz = z & 1023;
            height += alongZ < 0 ? -((alongZ * dz) >> 2) : (alongZ * ((1023 - dz) & 1023)) >> 2;
            height += alongX < 0 ? -((alongX * dx) >> 2) : (alongX * ((1023 - dx) & 1023)) >> 2;
        }
        if ((word & kEnd) != 0) break;
    }
    return height;
}

void GenerateBoxes(Level& level, const GenOptions& o, Rng rng) {
    const LevelVersion v = level.version;
    const bool tr1 = sizes::IsTr1Family(v);
    const int boxes = std::max(0, o.boxes);
    ByteWriter b, z;
    level.overlaps.clear();
    for (int i = 0; i < boxes; ++i) {
        const int zmin = rng.irange(0, 8), xmin = rng.irange(0, 8);
        const int zmax = zmin + rng.irange(1, 4), xmax = xmin + rng.irange(1, 4);
        const auto overlapIndex = static_cast<std::uint16_t>(level.overlaps.size());
        if (tr1) {  // bounds in world units
            b.i32(zmin * 1024);
            b.i32(zmax * 1024 - 1);
            b.i32(xmin * 1024);
            b.i32(xmax * 1024 - 1);
        } else {  // bounds in sectors
            b.u8(static_cast<std::uint8_t>(zmin));
            b.u8(static_cast<std::uint8_t>(zmax));
            b.u8(static_cast<std::uint8_t>(xmin));
            b.u8(static_cast<std::uint8_t>(xmax));
        }
        b.i16(static_cast<std::int16_t>(-rng.irange(0, 8) * 256));  // true floor
        b.u16(overlapIndex);
        // Each box overlaps its neighbours; the last entry of a list carries the end bit.
        std::vector<std::uint16_t> list;
        if (i > 0) list.push_back(static_cast<std::uint16_t>(i - 1));
        if (i + 1 < boxes) list.push_back(static_cast<std::uint16_t>(i + 1));
        if (list.empty()) list.push_back(static_cast<std::uint16_t>(i));
        list.back() |= 0x8000;
        level.overlaps.insert(level.overlaps.end(), list.begin(), list.end());
    }
    // Zones: ground zones for each kind of walker and a fly zone, normal then flipped.
    const int words = static_cast<int>(sizes::Zone(v) / 2);
    for (int i = 0; i < boxes; ++i)
        for (int w = 0; w < words; ++w) z.u16(static_cast<std::uint16_t>(1 + (i + w) % 3));
    level.boxes = b.take();
    level.zones = z.take();
}

}  // namespace vosk::gen::detail
