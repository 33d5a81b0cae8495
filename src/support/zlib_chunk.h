#pragma once
// zlib chunks as TR4 and TR5 levels store them: u32 inflated size, u32 packed size, then one
// zlib stream of exactly the packed size. Inflation is checked: a stream that fails or does
// not produce exactly the declared size is an error, never silently short data.

#include <cstdint>
#include <span>
#include <vector>

#include "support/byte_reader.h"
#include "support/byte_writer.h"

namespace vosk {

struct ZlibChunk {
    std::uint32_t inflatedSize = 0;
    std::uint64_t offset = 0;                 // absolute offset of the chunk's first size word
    std::span<const std::uint8_t> packed;     // view into the reader's bytes
};

// Largest inflated size a chunk may declare (512 MiB).
inline constexpr std::uint32_t kMaxInflatedChunk = 512u << 20;

// Reads a chunk's header and a view of its packed bytes; the reader moves past the chunk.
ZlibChunk ReadChunk(ByteReader& in, const char* section);

// Inflates into `out`, which must be exactly the declared inflated size. Errors name
// `place` (the chunk's file, section and offset).
void InflateInto(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out, const ErrorPlace& place);

// Inflates a chunk into a new buffer of its declared size.
std::vector<std::uint8_t> UncompressChunk(const ZlibChunk& chunk, const std::string& file, const char* section);

// Deflates raw bytes into one zlib stream (level 6 unless told otherwise).
std::vector<std::uint8_t> CompressZlib(std::span<const std::uint8_t> raw, int level = 6);

// Writes a chunk holding `raw`: the two sizes, then the stream.
void WriteChunk(ByteWriter& out, std::span<const std::uint8_t> raw, int level = 6);

}  // namespace vosk
