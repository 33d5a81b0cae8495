// Floor data and the path-finding boxes, overlaps and zones.

#include <algorithm>

#include "formats/record_sizes.h"
#include "support/byte_writer.h"
#include "tools/levelgen/gen_parts.h"

namespace vosk::gen::detail {

void GenerateFloorData(Level& level, const GenOptions& o, Rng rng) {
    // Word 0 is the empty entry sectors without floor data point at; then a few entries of a
    // function word and one value, the last of each with the end bit: floor and ceiling slopes
    // (a portal would have to name a room the sector really opens to).
    level.floorData = {0};
    const int entries = 2 + 2 * std::max(0, o.rooms);
    for (int i = 0; i < entries; ++i) {
        level.floorData.push_back(static_cast<std::uint16_t>(0x8000 | rng.irange(2, 3)));
        level.floorData.push_back(static_cast<std::uint16_t>(rng.irange(0, 0x3FF)));
    }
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
