#include "compiler/tr5_page_merge.h"

#include <libdeflate.h>

#include <new>

#include "compiler/conversion.h"

namespace vosk {

namespace {

// The same plausibility test UncompressChunk makes before it allocates: deflate expands at most
// about 1032:1, and no level holds a chunk near the cap.
void CheckDeclaredSize(const ZlibChunk& chunk, const std::string& file, const char* section) {
    if (chunk.inflatedSize / 1032 > chunk.packed.size() + 1 || chunk.inflatedSize > kMaxInflatedChunk) {
        throw LevelError(ErrorKind::DamagedData,
                         "declared inflated size " + std::to_string(chunk.inflatedSize) + " cannot come from " +
                             std::to_string(chunk.packed.size()) + " packed bytes",
                         {file, section, chunk.offset});
    }
}

}  // namespace

PageChunkMerger::PageChunkMerger(int compressionLevel)
    : compressor_(libdeflate_alloc_compressor(compressionLevel)) {
    if (!compressor_) throw std::bad_alloc();
}

PageChunkMerger::~PageChunkMerger() { libdeflate_free_compressor(compressor_); }

std::uint8_t* PageChunkMerger::run(std::uint64_t size) {
    if (size > runCapacity_) {
        // Left uninitialised: every byte is written by an inflation before it is read.
        run_.reset(new std::uint8_t[size]);
        runCapacity_ = size;
    }
    return run_.get();
}

void PageChunkMerger::merge(ByteWriter& out, const ZlibChunk& base, const ZlibChunk& source,
                            std::uint64_t sourceBytes, const char* section) {
    CheckDeclaredSize(base, kBaseRole, section);
    CheckDeclaredSize(source, kSourceRole, section);
    if (source.inflatedSize < sourceBytes) {
        throw LevelError(ErrorKind::DamagedData,
                         "the chunk holds " + std::to_string(source.inflatedSize) + " bytes of pages, fewer than the " +
                             std::to_string(sourceBytes) + " bytes of the room pages",
                         {kSourceRole, section, source.offset});
    }
    const std::uint64_t merged = std::uint64_t{base.inflatedSize} + sourceBytes;
    if (merged > static_cast<std::uint64_t>(INT32_MAX)) {
        throw LevelError(ErrorKind::Overflow,
                         "the merged pages take " + std::to_string(merged) + " bytes, beyond the 32-bit signed range",
                         {kNewRole, section, out.pos()});
    }

    // The source's object and bump pages are inflated behind the room pages and then left out.
    std::uint8_t* pages = run(std::uint64_t{base.inflatedSize} + source.inflatedSize);
    InflateInto(base.packed, {pages, base.inflatedSize}, {kBaseRole, section, base.offset});
    InflateInto(source.packed, {pages + base.inflatedSize, source.inflatedSize}, {kSourceRole, section, source.offset});

    const std::size_t header = out.pos();
    out.u32(static_cast<std::uint32_t>(merged));
    out.u32(0);  // the packed size, known once packed
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor_, merged);
    std::uint8_t* packed = out.extend(bound);
    const std::size_t packedSize = libdeflate_zlib_compress(compressor_, pages, merged, packed, bound);
    if (packedSize == 0) throw LevelError(ErrorKind::DamagedData, "the merged pages could not be packed", {kNewRole, section});
    out.data().resize(header + 8 + packedSize);
    out.patchU32(header + 4, static_cast<std::uint32_t>(packedSize));
}

}  // namespace vosk
