// TR1 and Unfinished Business path-finding data from the source's TR4 boxes and zones.

#include <array>

#include "compiler/tr12_phases.h"
#include "formats/record_sizes.h"

namespace vosk {

namespace {

constexpr std::int32_t kSectorSize = 1024;  // world units per sector
constexpr int kSourceZoneWords = 10;
// Of the source's ten words per box (ground zones 1 to 4 and the fly zone, then the same for
// the alternate state), counting from 0: ground zones 1 and 2 and the fly zone, both states.
constexpr int kTr1ZoneWords[] = {0, 1, 4, 5, 6, 9};

}  // namespace

std::uint32_t WriteTr1Boxes(ByteReader& src, ByteWriter& out) {
    src.setSection("boxes");
    std::uint32_t count = src.u32();
    SectionBytes(src, count, sizes::Box(LevelVersion::Tr4), "boxes");
    out.u32(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t zMin = src.u8(), zMax = src.u8(), xMin = src.u8(), xMax = src.u8();
        out.i32(zMin * kSectorSize);  // at most 255 x 1024: no overflow
        out.i32(zMax * kSectorSize);
        out.i32(xMin * kSectorSize);
        out.i32(xMax * kSectorSize);
        out.i16(src.i16());  // true floor
        out.i16(src.i16());  // overlap index
    }
    return count;
}

void WriteTr1Zones(ByteReader& src, ByteWriter& out, std::uint32_t boxes, Reporter& report) {
    src.setSection("zones");
    SectionBytes(src, boxes, sizes::Zone(LevelVersion::Tr4), "zones");
    report.WriteLog("Rebuilding TR1 box data");
    for (std::uint32_t i = 0; i < boxes; ++i) {
        std::array<std::uint16_t, kSourceZoneWords> words{};
        for (auto& w : words) w = src.u16();
        for (int k : kTr1ZoneWords) out.u16(words[static_cast<std::size_t>(k)]);
    }
}

}  // namespace vosk
