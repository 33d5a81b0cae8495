#pragma once
// Field-by-field readers and writers of the records the loader, the set writer and the set
// reader share. Every record is moved exactly as its file fields, little-endian.

#include <cstdint>
#include <vector>

#include "formats/level_version.h"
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

MoveableRecord ReadMoveable(ByteReader& in);
void WriteMoveable(ByteWriter& out, const MoveableRecord& m);

StaticMeshRecord ReadStaticMesh(ByteReader& in);
void WriteStaticMesh(ByteWriter& out, const StaticMeshRecord& s);

// Reads an object texture in the record layout of `v` (20, 38 or 40 bytes).
ObjectTexture ReadObjectTexture(ByteReader& in, LevelVersion v);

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
