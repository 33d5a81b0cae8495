#include "support/zlib_chunk.h"

#include <libdeflate.h>

#include <memory>

namespace vosk {

namespace {

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

ZlibChunk ReadChunk(ByteReader& in, const char* section) {
    in.setSection(section);
    ZlibChunk chunk;
    chunk.offset = in.absolutePos();
    chunk.inflatedSize = in.u32();
    std::uint32_t packedSize = in.u32();
    in.requireRecords(packedSize, 1);
    chunk.packed = in.bytes(packedSize);
    return chunk;
}

void InflateInto(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out, const ErrorPlace& place) {
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
    if (!d) throw std::bad_alloc();
    std::size_t actual = 0;
    libdeflate_result r =
        libdeflate_zlib_decompress(d.get(), packed.data(), packed.size(), out.data(), out.size(), &actual);
    if (r == LIBDEFLATE_SUCCESS && actual == out.size()) return;
    std::string why;
    switch (r) {
        case LIBDEFLATE_BAD_DATA: why = "the zlib stream is damaged"; break;
        case LIBDEFLATE_INSUFFICIENT_SPACE:
            why = "the zlib stream inflates to more than the declared " + std::to_string(out.size()) + " bytes";
            break;
        case LIBDEFLATE_SHORT_OUTPUT:
        case LIBDEFLATE_SUCCESS:
            why = "the zlib stream inflates to " + std::to_string(actual) + " bytes, not the declared " +
                  std::to_string(out.size());
            break;
    }
    throw LevelError(ErrorKind::DamagedData, why, place);
}

std::vector<std::uint8_t> UncompressChunk(const ZlibChunk& chunk, const std::string& file, const char* section) {
    // The declared size must be plausible before it is allocated: deflate cannot expand data
    // by more than about 1032:1, and no level holds a chunk near the cap (the largest real
    // chunks are tens of megabytes), so either means a damaged header.
    if (chunk.inflatedSize / 1032 > chunk.packed.size() + 1 || chunk.inflatedSize > kMaxInflatedChunk) {
        throw LevelError(ErrorKind::DamagedData,
                         "declared inflated size " + std::to_string(chunk.inflatedSize) + " cannot come from " +
                             std::to_string(chunk.packed.size()) + " packed bytes",
                         {file, section, chunk.offset});
    }
    std::vector<std::uint8_t> out(chunk.inflatedSize);
    InflateInto(chunk.packed, out, {file, section, chunk.offset});
    return out;
}

std::vector<std::uint8_t> CompressZlib(std::span<const std::uint8_t> raw, int level) {
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> c(libdeflate_alloc_compressor(level));
    if (!c) throw std::bad_alloc();
    std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(c.get(), raw.size()));
    std::size_t n = libdeflate_zlib_compress(c.get(), raw.data(), raw.size(), out.data(), out.size());
    if (n == 0) throw std::runtime_error("zlib compression failed");
    out.resize(n);
    return out;
}

void WriteChunk(ByteWriter& out, std::span<const std::uint8_t> raw, int level) {
    std::vector<std::uint8_t> packed = CompressZlib(raw, level);
    out.u32(static_cast<std::uint32_t>(raw.size()));
    out.u32(static_cast<std::uint32_t>(packed.size()));
    out.bytes(packed);
}

}  // namespace vosk
