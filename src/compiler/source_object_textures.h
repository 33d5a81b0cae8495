#pragma once
// The source's object textures as the conversions to every target read them: past the UV value
// and the texture marker, 38-byte TR4 records after their count.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "support/byte_reader.h"

namespace vosk {

// The fields of a 38-byte TR4 object texture that the 20-byte TR1 to TR3 records keep.
struct SourceObjectTexture {
    std::uint16_t attribute = 0;
    std::uint16_t tile = 0;
    std::array<std::uint8_t, 16> corners{};  // Xcoordinate, Xpixel, Ycoordinate, Ypixel per corner
};

// Passes the source's UV value (no target takes it over) and checks the texture marker, then
// returns the object texture records whole, their count checked against the bytes left.
std::span<const std::uint8_t> ReadSourceObjectTextureRecords(ByteReader& src);

// The same records, each cut down to the fields the older targets keep.
std::vector<SourceObjectTexture> ReadSourceObjectTextures(ByteReader& src);

// A room texture table entry must name one of the source's `count` textures; any other number
// is the index error.
void CheckSourceTextureNumber(std::int32_t id, std::size_t count);

}  // namespace vosk
