#pragma once
// Field-by-field writers of the level records the set writer and reader share (their readers
// are with the records in formats/), and the object set's own texture sample. Every record is
// moved exactly as its file fields, little-endian.

#include <cstdint>
#include <vector>

#include "formats/level_version.h"
#include "formats/object_records.h"
#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "wad/level_tables.h"

namespace vosk {

// A texture sample of the object set: an axis-aligned rectangle on one page of the map.
struct TextureSample {
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    std::uint16_t page = 0;
    std::uint8_t flipX = 0;  // 255: mirrored left to right
    std::uint8_t width = 0;
    std::uint8_t flipY = 0;  // 255: mirrored top to bottom
    std::uint8_t height = 0;

    friend bool operator==(const TextureSample&, const TextureSample&) = default;
};

inline constexpr std::uint32_t kMoveableBytes = 18;
inline constexpr std::uint32_t kStaticMeshBytes = 32;
inline constexpr std::uint32_t kTextureSampleBytes = 8;

void WriteMoveable(ByteWriter& out, const MoveableRecord& m);

void WriteStaticMesh(ByteWriter& out, const StaticMeshRecord& s);

TextureSample ReadTextureSample(ByteReader& in);
void WriteTextureSample(ByteWriter& out, const TextureSample& s);

// A u32 count and that many records of `recordSize` bytes, kept as they are.
RawRecords ReadRawRecords(ByteReader& in, const char* section, std::uint64_t recordSize);

// A u32 count and that many records of `recordSize` bytes, each taken by `read`. The count is
// checked against the bytes left before the table is sized.
template <class Read>
auto ReadCountedRecords(ByteReader& in, const char* section, std::uint64_t recordSize, Read read) {
    in.setSection(section);
    const std::uint32_t count = in.u32();
    in.requireRecords(count, recordSize);
    std::vector<decltype(read(in))> records(count);
    for (auto& r : records) r = read(in);
    return records;
}

}  // namespace vosk
